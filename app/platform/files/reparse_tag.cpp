#include "platform/files/reparse_tag.h"

namespace tolvarin::platform {

bool entersReparseTag(std::uint32_t tag) {
    // Windows' IsReparseTagNameSurrogate tests this bit.
    constexpr std::uint32_t nameSurrogate = 0x20000000;
    return tag != kUnknownReparseTag && (tag & nameSurrogate) == 0;
}

} // namespace tolvarin::platform

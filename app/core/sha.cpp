/*
 * Hashes the whole content in one call and keeps no state.
 */
#include "core/sha.h"

#include "platform/trust/sha256.h"

namespace tolvarin::core {

std::string sha(std::string_view bytes) {
    platform::Sha256 hash;
    hash.update(bytes);
    return hash.finishHex();
}

} // namespace tolvarin::core

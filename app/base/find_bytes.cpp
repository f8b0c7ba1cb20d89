#include "base/find_bytes.h"

#include <cstring>

namespace tolvarin::base {

namespace {
// A rough rank of how often a byte turns up in text and Lua tables: lower is rarer.
int commonness(unsigned char c) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        return 5;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return 4;
    switch (c) {
    case '"':
    case '[':
    case ']':
    case '=':
    case ',':
    case '{':
    case '}':
    case '.':
    case '_':
    case '-':
        return 4;
    default:
        break;
    }
    if (c >= 'A' && c <= 'Z')
        return 1;
    return 2;
}

// The first of the needle's least common bytes.
std::size_t rarestIndex(std::string_view needle) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (commonness(static_cast<unsigned char>(needle[i])) <
            commonness(static_cast<unsigned char>(needle[best])))
            best = i;
    return best;
}
} // namespace

std::size_t findBytes(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (from > haystack.size() || haystack.size() - from < needle.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    const std::size_t anchor = rarestIndex(needle);
    const char* const begin = haystack.data();
    // Every place where the anchor byte may stand, the last one included.
    const char* at = begin + from + anchor;
    const char* const last = begin + (haystack.size() - needle.size()) + anchor;
    while (at <= last) {
        const void* hit = std::memchr(at, needle[anchor], static_cast<std::size_t>(last - at) + 1);
        if (hit == nullptr)
            return std::string_view::npos;
        const char* const start = static_cast<const char*>(hit) - anchor;
        if (std::memcmp(start, needle.data(), needle.size()) == 0)
            return static_cast<std::size_t>(start - begin);
        at = static_cast<const char*>(hit) + 1;
    }
    return std::string_view::npos;
}

} // namespace tolvarin::base

#include "platform/shell/web_address.h"

#include "base/text.h"

namespace tolvarin::platform {

bool isHttpsAddress(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size() || base::asciiLower(address.substr(0, scheme.size())) != scheme)
        return false;
    const char first = address[scheme.size()];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':')
        return false; // no host
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f)
            return false;
        if (std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace tolvarin::platform

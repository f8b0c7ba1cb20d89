/*
 * Matches the flag by hand: finds the literal key, steps over white space, an equals sign and more
 * white space, then compares the value. A candidate that fails sends the search on from one byte
 * further.
 */
#include "sync/share_data.h"

#include "base/find_bytes.h"

namespace tolvarin::sync {

namespace {
bool isPatternSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
} // namespace

std::optional<std::string_view> shareDataValue(std::string_view content) {
    static constexpr std::string_view kKey = R"(["shareData"])";
    for (std::size_t at = base::findBytes(content, kKey); at != std::string_view::npos;
         at = base::findBytes(content, kKey, at + 1)) {
        std::size_t i = at + kKey.size();
        while (i < content.size() && isPatternSpace(content[i]))
            ++i;
        if (i == content.size() || content[i] != '=')
            continue;
        ++i;
        while (i < content.size() && isPatternSpace(content[i]))
            ++i;
        // At the end of the text substr gives an empty view, which equals neither word. The result
        // points to a literal, so it does not depend on the lifetime of content.
        for (std::string_view value : {std::string_view("true"), std::string_view("false")})
            if (content.substr(i, value.size()) == value)
                return value;
    }
    return std::nullopt;
}

} // namespace tolvarin::sync

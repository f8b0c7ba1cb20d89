#include "platform/long_path.h"

#include "base/path_clean.h"
#include "base/text.h"

namespace tolvarin::platform {

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
} // namespace

std::string longPathForm(std::string_view path) {
    if (path.size() >= 3 && base::isAsciiLetter(path[0]) && path[1] == ':' && isSeparator(path[2]))
        return "\\\\?\\" + base::cleanPath(path, base::PathRules::Windows);
    // A UNC path: two separators, then a host name ("\\?\", "\\.\" and "\\\" are something else).
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]) &&
        path[2] != '?' && path[2] != '.') {
        const std::string cleaned = base::cleanPath(path, base::PathRules::Windows);
        // Cleaning keeps the "\\host\share" prefix only when the text holds both names.
        if (cleaned.starts_with("\\\\") && cleaned.size() > 2 && cleaned[2] != '\\')
            return "\\\\?\\UNC\\" + cleaned.substr(2);
    }
    return std::string(path);
}

} // namespace tolvarin::platform

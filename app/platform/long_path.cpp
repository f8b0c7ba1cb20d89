#include "platform/long_path.h"

#include "platform/path_clean.h"

namespace tolvarin::platform {

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

std::string longPathForm(std::string_view path) {
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSeparator(path[2]))
        return "\\\\?\\" + cleanPath(path, PathRules::Windows);
    // A UNC path: two separators, then a host name ("\\?\", "\\.\" and "\\\" are something else).
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]) &&
        path[2] != '?' && path[2] != '.') {
        const std::string cleaned = cleanPath(path, PathRules::Windows);
        // Cleaning keeps the "\\host\share" prefix only when the text holds both names.
        if (cleaned.starts_with("\\\\") && cleaned.size() > 2 && cleaned[2] != '\\')
            return "\\\\?\\UNC\\" + cleaned.substr(2);
    }
    return std::string(path);
}

} // namespace tolvarin::platform

/*
 * Applies path rules to archive entry names as text, without touching the disk. The two public
 * functions complement each other: joinClean resolves "..", so its result can lie outside `base`,
 * and windowsWritesAsNamed accepts "..", so a caller also compares the joined path with its
 * folder.
 */
#include "install/entry_paths.h"

#include "base/path_clean.h"
#include "platform/os/paths.h"

#include <array>

namespace tolvarin::install {

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "con .txt" is cut to "con ", trimmed to "con" and raised to "CON", which matches; "console" does
// not.
bool isDeviceName(std::string_view element) {
    // Windows reads the part before the first dot, trailing spaces dropped, as a possible device.
    std::string_view base = element.substr(0, element.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    std::string name;
    for (char c : base)
        name += upper(c);
    static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : plain)
        if (name == device)
            return true;
    if (name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")))
        return name[3] >= '1' && name[3] <= '9';
    // COM and LPT with a superscript digit one, two or three (U+00B9, U+00B2, U+00B3) are devices too.
    if (name.size() == 5 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] == '\xC2')
        return name[4] == '\xB9' || name[4] == '\xB2' || name[4] == '\xB3';
    return false;
}
} // namespace

std::string joinClean(std::string_view base, std::string_view name) {
    std::string joined(base);
    joined += platform::kPathSeparator;
    // Separators are unified before cleaning, so that "a\..\b" resolves its ".." even where the
    // host separates with '/'.
    for (char c : name)
        joined += isSeparator(c) ? platform::kPathSeparator : c;
    return base::cleanPath(joined, platform::hostPathRules());
}

bool windowsWritesAsNamed(std::string_view name) {
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    if (!name.empty() && isSeparator(name.front()))
        return false; // absolute, or a share when doubled
    std::size_t i = 0;
    // For "a/b" the start index goes 0, 2, then 4, past the size of 3. An empty name gets one
    // pass, whose empty element is skipped.
    while (i <= name.size()) {
        std::size_t j = i;
        while (j < name.size() && !isSeparator(name[j]))
            ++j;
        const std::string_view element = name.substr(i, j - i);
        if (!element.empty() && element != "." && element != "..") {
            if (element.back() == '.' || element.back() == ' ')
                return false;
            if (isDeviceName(element))
                return false;
        }
        i = j + 1;
    }
    return true;
}

} // namespace tolvarin::install

#include "install/entry_paths.h"

#include <array>
#include <vector>

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length of a drive ("C:") or share ("\\server\share") prefix.
std::size_t volumeLength(std::string_view path) {
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':')
        return 2;
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        std::size_t i = 2;
        while (i < path.size() && !isSeparator(path[i]))
            ++i; // server
        if (i < path.size()) {
            ++i;
            while (i < path.size() && !isSeparator(path[i]))
                ++i; // share
        }
        return i;
    }
    return 0;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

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

std::string cleanPath(std::string_view path, char separator) {
    const std::size_t volume = volumeLength(path);
    std::string out;
    for (std::size_t i = 0; i < volume; ++i)
        out += isSeparator(path[i]) ? separator : path[i];
    path.remove_prefix(volume);
    const bool rooted = !path.empty() && isSeparator(path.front());

    std::vector<std::string_view> elements;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && !isSeparator(path[j]))
            ++j;
        const std::string_view element = path.substr(i, j - i);
        if (element.empty() || element == ".") {
        } else if (element == "..") {
            if (!elements.empty() && elements.back() != "..")
                elements.pop_back();
            else if (!rooted)
                elements.push_back(element);
        } else {
            elements.push_back(element);
        }
        i = j + 1;
    }

    if (rooted)
        out += separator;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (k > 0)
            out += separator;
        out += elements[k];
    }
    if (out.empty())
        out = ".";
    return out;
}

std::string joinClean(std::string_view base, std::string_view name, char separator) {
    std::string joined(base);
    joined += separator;
    joined += name;
    return cleanPath(joined, separator);
}

bool windowsWritesAsNamed(std::string_view name) {
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    if (!name.empty() && isSeparator(name.front()))
        return false; // absolute, or a share when doubled
    std::size_t i = 0;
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

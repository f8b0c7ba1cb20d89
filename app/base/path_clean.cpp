/*
 * Cleans and splits paths as plain text, without asking the file system whether anything exists.
 * The volume prefix is measured first and kept apart, so that ".." and the search for separators
 * cannot eat into a drive or share name. cleanPath rebuilds the rest element by element, and
 * parentPath cuts off the last element and passes what is left through it. lastElement only cuts,
 * so its result is a piece of the input or a lone separator.
 */
#include "base/path_clean.h"

#include "base/text.h"

#include <cstddef>

namespace tolvarin::base {

namespace {
bool isSeparator(char c, PathRules rules) {
    return c == '/' || (rules == PathRules::Windows && c == '\\');
}

// Length of the volume prefix; zero under the POSIX rules.
std::size_t volumeLength(std::string_view path, PathRules rules) {
    return rules == PathRules::Windows ? windowsVolume(path).length : 0;
}

char separatorOf(PathRules rules) {
    return rules == PathRules::Windows ? '\\' : '/';
}

std::string withSeparators(std::string text, PathRules rules) {
    if (rules == PathRules::Windows)
        for (char& c : text)
            if (c == '/')
                c = '\\';
    return text;
}
} // namespace

WindowsVolume windowsVolume(std::string_view path) {
    constexpr PathRules rules = PathRules::Windows;
    const std::size_t n = path.size();
    if (n >= 2 && path[1] == ':' && isAsciiLetter(path[0]))
        return {WindowsVolume::Kind::Drive, 2};
    // Five characters is the shortest share, as in "\\h\s". The third character must begin a host
    // name, which rules out "\\\x" and the device form "\\.\".
    if (n >= 5 && isSeparator(path[0], rules) && isSeparator(path[1], rules) &&
        !isSeparator(path[2], rules) && path[2] != '.') {
        // Stopping one short of the end guarantees a character after the separator, so the share
        // name can be tested without reading past the text. "\\host" and "\\host\" therefore run
        // out of the loop and give no volume.
        for (std::size_t i = 3; i + 1 < n; ++i) {
            if (!isSeparator(path[i], rules))
                continue;
            ++i; // the separator after the host name
            if (isSeparator(path[i], rules) || path[i] == '.')
                return {};
            while (i < n && !isSeparator(path[i], rules))
                ++i;
            return {WindowsVolume::Kind::Share, i};
        }
    }
    return {};
}

// Under the Windows rules "C:/a/./b/../c" grows as "\", "\a", "\a\b", back to "\a", then "\a\c",
// and returns as "C:\a\c".
std::string cleanPath(std::string_view original, PathRules rules) {
    const std::size_t volLen = volumeLength(original, rules);
    const std::string volume = withSeparators(std::string(original.substr(0, volLen)), rules);
    const std::string_view path = original.substr(volLen);
    const char sep = separatorOf(rules);
    if (path.empty()) {
        // A bare UNC share stays as it is; a bare drive or nothing at all means the current folder.
        if (volLen > 1 && isSeparator(original[0], rules) && isSeparator(original[1], rules))
            return volume;
        return volume + ".";
    }

    const bool rooted = isSeparator(path[0], rules);
    const std::size_t n = path.size();
    std::string out;
    std::size_t r = 0;
    std::size_t dotdot = 0; // out[:dotdot] is a prefix that ".." cannot remove
    if (rooted) {
        out += sep;
        r = 1;
        dotdot = 1;
    }
    while (r < n) {
        if (isSeparator(path[r], rules)) {
            ++r;
        } else if (path[r] == '.' && (r + 1 == n || isSeparator(path[r + 1], rules))) {
            // Taking a lone "." here, the end of the path included, also lets the next test read
            // path[r + 1] without a bound check.
            ++r;
        } else if (path[r] == '.' && path[r + 1] == '.' && (r + 2 == n || isSeparator(path[r + 2], rules))) {
            r += 2;
            // Removes the last element together with the separator before it: "a\b" shrinks to
            // "a", while "\a" stops at dotdot and keeps its root.
            if (out.size() > dotdot) {
                std::size_t w = out.size() - 1;
                while (w > dotdot && out[w] != sep)
                    --w;
                out.resize(w);
            } else if (!rooted) {
                // A relative path with nothing left to remove must keep its "..". Moving dotdot
                // past it protects it from the next one, so "../.." stays whole instead of
                // cancelling itself out.
                if (!out.empty())
                    out += sep;
                out += "..";
                dotdot = out.size();
            }
        } else {
            // A rooted result of size 1 is just the root separator, which already divides; a
            // second one would give "//a".
            if ((rooted && out.size() != 1) || (!rooted && !out.empty()))
                out += sep;
            for (; r < n && !isSeparator(path[r], rules); ++r)
                out += path[r] == '/' ? sep : path[r];
        }
    }
    if (out.empty())
        out.push_back('.'); // (not `out = "."`: GCC 12 warns wrongly about that assignment at -O3)
    return volume + out;
}

std::string lastElement(std::string_view path, PathRules rules) {
    if (path.empty())
        return ".";
    while (!path.empty() && isSeparator(path.back(), rules))
        path.remove_suffix(1);
    // The volume is measured after the trailing separators are gone, so "C:\" and "\\host\share\"
    // both come out empty here and yield the separator alone.
    path.remove_prefix(volumeLength(path, rules));
    std::size_t i = path.size();
    while (i > 0 && !isSeparator(path[i - 1], rules))
        --i;
    path.remove_prefix(i);
    if (path.empty())
        return std::string(1, separatorOf(rules));
    return std::string(path);
}

// For "C:\a\b" the scan stops after the second backslash, "\a\" is cleaned to "\a", and the result
// is "C:\a".
std::string parentPath(std::string_view path, PathRules rules) {
    const std::size_t volLen = volumeLength(path, rules);
    std::size_t i = path.size();
    while (i > volLen && !isSeparator(path[i - 1], rules))
        --i;
    const std::string dir = cleanPath(path.substr(volLen, i - volLen), rules);
    const std::string volume = withSeparators(std::string(path.substr(0, volLen)), rules);
    if (dir == "." && volLen > 2)
        return volume; // a UNC share is its own parent
    return volume + dir;
}

} // namespace tolvarin::base

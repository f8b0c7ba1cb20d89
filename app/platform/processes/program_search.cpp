#include "platform/processes/program_search.h"

namespace tolvarin::platform {
namespace {
bool isWindowsSeparator(char c) {
    return c == '\\' || c == '/';
}

// "C:\..." or "C:/..." or a UNC path "\\host\share...".
bool isWindowsAbsolute(std::string_view folder) {
    const base::WindowsVolume volume = base::windowsVolume(folder);
    if (volume.kind == base::WindowsVolume::Kind::Drive)
        return folder.size() >= 3 && isWindowsSeparator(folder[2]);
    return volume.kind == base::WindowsVolume::Kind::Share;
}

std::vector<std::string_view> splitList(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}
} // namespace

bool isAbsoluteProgramPath(std::string_view path, base::PathRules rules) {
    return rules == base::PathRules::Windows ? isWindowsAbsolute(path) : !path.empty() && path.front() == '/';
}

bool isBareProgramName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

std::vector<std::string> programCandidates(std::string_view pathValue, std::string_view name,
                                           base::PathRules rules) {
    std::vector<std::string> candidates;
    if (!isBareProgramName(name) ||
        (rules == base::PathRules::Windows && name.find(':') != std::string_view::npos))
        return candidates;
    const bool windows = rules == base::PathRules::Windows;
    std::string file(name);
    if (windows && file.find('.') == std::string::npos)
        file += ".exe";
    for (std::string_view folder : splitList(pathValue, windows ? ';' : ':')) {
        if (windows) {
            // An entry may be quoted as a whole ("C:\Program Files\x"); the quotes are not part of the name.
            if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
                folder = folder.substr(1, folder.size() - 2);
        }
        if (!isAbsoluteProgramPath(folder, rules))
            continue;
        std::string candidate(folder);
        const char separator = windows ? '\\' : '/';
        if (!(candidate.back() == separator || (windows && candidate.back() == '/')))
            candidate += separator;
        candidate += file;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}
} // namespace tolvarin::platform

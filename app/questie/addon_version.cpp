/*
 * Finds an addon's version by collecting its TOC names in order of preference and reading them
 * until one has a version line.
 */
#include "questie/addon_version.h"

#include "platform/files/folders.h"
#include "platform/os/paths.h"
#include "wow/toc_version.h"

#include <string_view>
#include <vector>

namespace tolvarin::questie {

std::string addonVersion(const std::string& addonFolder) {
    const auto entries = platform::listFolder(addonFolder);
    if (!entries)
        return {};
    std::vector<std::string> candidates;
    // A "_Camelot.toc" name also ends in ".toc" and is listed twice, which leaves the order of
    // preference unchanged.
    for (const std::string_view suffix : {std::string_view("_Camelot.toc"), std::string_view(".toc")})
        for (const auto& entry : *entries)
            if (std::string_view(entry.name).ends_with(suffix))
                candidates.push_back(entry.name);
    for (const std::string& name : candidates)
        if (auto version = wow::fileVersionLine(platform::joinPath(addonFolder, name)))
            return *version;
    return {};
}

} // namespace tolvarin::questie

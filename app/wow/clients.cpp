#include "wow/clients.h"

#include "platform/files/folders.h"
#include "platform/os/paths.h"
#include "wow/install_roots.h"

#include <optional>

namespace tolvarin::wow {

namespace {
// The full path of the entry of `folder` whose listed name is exactly `name`, when the listing has one.
std::optional<std::string> exactEntry(const std::string& folder, const std::string& name) {
    const auto entries = platform::listFolder(folder);
    if (!entries)
        return std::nullopt;
    for (const auto& entry : *entries)
        if (entry.name == name)
            return platform::joinPath(folder, entry.name);
    return std::nullopt;
}
} // namespace

std::vector<std::string> clientFolders(const std::string& root) {
    std::vector<std::string> folders;
    const auto entries = platform::listFolder(root);
    if (!entries)
        return folders;
    for (const auto& entry : *entries)
        if (entry.isFolder && entry.name.starts_with('_'))
            folders.push_back(platform::joinPath(root, entry.name));
    return folders;
}

std::vector<Client> findClients(const std::string& wowDir) {
    std::vector<Client> clients;
    for (const std::string& root : wowRoots(wowDir)) {
        for (std::string& dir : clientFolders(root)) {
            std::string addon = platform::joinPath(dir, "Interface", "AddOns", "Tolvarin");
            if (platform::statusFollowingLinks(platform::joinPath(addon, "Tolvarin.toc")))
                clients.push_back({std::move(dir), std::move(addon)});
        }
    }
    return clients;
}

std::vector<std::string> savedFiles(const Client& client) {
    std::vector<std::string> files;
    // WTF and Account are opened as named; below them only exact listed names count.
    const std::string accounts = platform::joinPath(client.Dir, "WTF", "Account");
    const auto entries = platform::listFolder(accounts);
    if (!entries)
        return files;
    for (const auto& account : *entries) {
        // An account entry that is not a folder (or a link to one) cannot be listed and yields nothing.
        const auto saved = exactEntry(platform::joinPath(accounts, account.name), "SavedVariables");
        if (!saved)
            continue;
        const auto file = exactEntry(*saved, "Tolvarin.lua");
        if (file && platform::statusFollowingLinks(*file) == platform::EntryKind::Other)
            files.push_back(*file);
    }
    return files;
}

} // namespace tolvarin::wow

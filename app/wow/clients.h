#pragma once
// The client folders of the install roots that carry the guide addon, and their saved-variables files.
#include <string>
#include <vector>

namespace tolvarin::wow {

// One client folder that carries the guide addon.
struct Client {
    std::string Dir;   // the client folder: a root joined with the folder's name
    std::string Addon; // Dir joined with Interface, AddOns, Tolvarin
};

// The client folders of one root: entries that are real folders (links not followed) whose names begin
// with "_", as full paths in ascending byte order of the names. Nothing when the root cannot be listed.
std::vector<std::string> clientFolders(const std::string& root);

// The clients whose Addon folder holds Tolvarin.toc (links followed), in root order and, within a root, in
// byte order of the folder names. Never fails.
std::vector<Client> findClients(const std::string& wowDir);

// Dir\WTF\Account\*\SavedVariables\Tolvarin.lua for every account entry, in byte order of the account names.
// "SavedVariables" and "Tolvarin.lua" are compared with the listed names exactly, letter case included.
std::vector<std::string> savedFiles(const Client& client);

} // namespace tolvarin::wow

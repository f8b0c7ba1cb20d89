#pragma once
// A game install root in a temporary folder, with forever clients for the installer tests, and a data
// folder for the App that works on it.
#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace tolvarin::test {

class GameTree {
public:
    GameTree();

    // Adds a client folder (such as "_classic_era_") whose game version is 1.60.0, so a forever client.
    std::string addClient(const std::string& name);
    // The client's Interface/AddOns folder joined with `relative` ('/' separators).
    std::string addons(const std::string& client, const std::string& relative = "") const;
    // Writes `Folder/Folder.toc` with a "## Version:" line under the client's AddOns folder.
    void installAddon(const std::string& client, const std::string& folder, const std::string& version) const;
    // Makes the client's AddOns/<folder> a symbolic link to a folder elsewhere; false when the system
    // refuses to create links.
    bool linkAddon(const std::string& client, const std::string& folder) const;

    TempDir dir{"game"};
    std::string root; // the WowDir to put in the state
    std::vector<std::string> clients;
};

} // namespace tolvarin::test

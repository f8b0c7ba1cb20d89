/*
 * Lays out a game install on disk: addClient() makes a client folder and returns its path,
 * addons() turns that path into one under Interface/AddOns, and installAddon() and linkAddon()
 * fill such paths.
 */
#include "support/game_tree.h"

#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <system_error>

namespace tolvarin::test {

// Built from dir, so dir has to stay declared before root in the class.
GameTree::GameTree() : root(dir.mkdir("World of Warcraft")) {}

std::string GameTree::addClient(const std::string& name) {
    clients.push_back(name);
    std::string buildInfo = "Branch!STRING:0|Product!STRING:0|Version!STRING:0\n";
    // Rebuilt from all clients so far, so a second client keeps the first one's row;
    // "_classic_era_" gives "eu|wow_classic_era_|1.60.0.60000".
    for (const std::string& client : clients)
        buildInfo += "eu|wow" + client + "|1.60.0.60000\n";
    dir.write("World of Warcraft/.build.info", buildInfo);
    dir.write("World of Warcraft/" + name + "/.flavor.info", "[Flavor]\nwow" + name + "\n");
    dir.mkdir("World of Warcraft/" + name + "/Interface/AddOns");
    return dir.sub("World of Warcraft/" + name);
}

std::string GameTree::addons(const std::string& client, const std::string& relative) const {
    const std::string base = platform::joinPath(client, "Interface", "AddOns");
    // Joining an empty path would add a trailing separator, hence the separate case.
    return relative.empty()
               ? base
               : platform::pathText(platform::u8path(base) / platform::u8path(relative).make_preferred());
}

void GameTree::installAddon(const std::string& client, const std::string& folder,
                            const std::string& version) const {
    const std::string toc = addons(client, folder + "/" + folder + ".toc");
    std::error_code ec;
    fs::create_directories(platform::u8path(toc).parent_path(), ec);
    (void)platform::writeFile(toc, "## Interface: 11507\n## Version: " + version + "\n");
}

bool GameTree::linkAddon(const std::string& client, const std::string& folder) const {
    const std::string target = dir.mkdir("dev/" + folder);
    std::error_code ec;
    fs::create_directory_symlink(platform::u8path(target), platform::u8path(addons(client, folder)), ec);
    return !ec;
}

} // namespace tolvarin::test

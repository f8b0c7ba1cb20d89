#include "wow/install_roots.h"

#include "base/path_clean.h"
#include "base/text.h"
#include "platform/env/env.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"
#include "platform/registry/registry.h"

namespace tolvarin::wow {

namespace {
const char* const kRegistryKeys[] = {
    "SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\World of Warcraft",
    "SOFTWARE\\Blizzard Entertainment\\World of Warcraft",
};
const char* const kProgramFilesVariables[] = {"ProgramFiles(x86)", "ProgramFiles"};
const char kDriveLetters[] = {'C', 'D', 'E', 'F'};

// The drives whose folders are looked at: the others stall or spin up when touched.
bool probedDrive(platform::DriveType type) {
    return type == platform::DriveType::Fixed || type == platform::DriveType::Removable;
}
} // namespace

void addRoot(RootList& list, const std::string& path) {
    if (path.empty())
        return;
    const base::PathRules rules = platform::hostPathRules();
    std::string root = base::cleanPath(path, rules);
    // The launcher's client folders begin with "_"; a path naming one means the root above it.
    if (base::lastElement(root, rules).starts_with('_'))
        root = base::parentPath(root, rules);
    std::string key = base::lowerText(root);
    // Tested before the folder check, so a repeat of a kept root costs no further disk query.
    if (list.taken.contains(key))
        return;
    // A candidate that is not a folder now is not remembered, so a later candidate may test it again.
    if (platform::statusFollowingLinks(root) != platform::EntryKind::Folder)
        return;
    // Both members change together, so `taken` holds a key for each root in the list.
    list.taken.insert(std::move(key));
    list.roots.push_back(std::move(root));
}

std::vector<std::string> wowRoots(const std::string& wowDir, const RootProbes& probes) {
    RootList list;
    addRoot(list, wowDir);
    for (const char* key : kRegistryKeys)
        if (auto installPath =
                platform::readRegistryString(platform::RegistryHive::LocalMachine, key, "InstallPath"))
            addRoot(list, *installPath);
    for (const char* variable : kProgramFilesVariables)
        if (const std::string folder = platform::getEnv(variable); !folder.empty())
            addRoot(list, folder + platform::kPathSeparator + "World of Warcraft");
    for (const char drive : kDriveLetters) {
        if (!probedDrive(probes.driveType(drive)))
            continue;
        addRoot(list, std::string(1, drive) + ":\\World of Warcraft");
        addRoot(list, std::string(1, drive) + ":\\Games\\World of Warcraft");
    }
    return list.roots;
}

} // namespace tolvarin::wow

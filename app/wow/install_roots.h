#pragma once
// Install roots: the folders that hold the game's client folders, gathered afresh from a fixed list of
// candidate places on every call.
#include "platform/files/drive_type.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tolvarin::wow {

// The roots in candidate order: the given folder (the state's WowDir), the two InstallPath registry values,
// ProgramFiles(x86) and ProgramFiles joined with "World of Warcraft", then the usual folders of drives C to
// F that are fixed or removable drives (a network drive that is away would stall the search, a DVD drive
// would spin up). Each is cleaned, a client folder (last element beginning with "_") gives its parent,
// repeats are dropped without regard to letter case, and only existing folders (links followed) are kept.
// Never fails.
struct RootProbes {
    std::function<platform::DriveType(char letter)> driveType = platform::driveType;
};
std::vector<std::string> wowRoots(const std::string& wowDir, const RootProbes& probes = {});

// The list being built by one wowRoots call.
struct RootList {
    std::vector<std::string> roots; // in the letter case of the first candidate that reached each
    std::set<std::string> taken;    // lower-cased roots already in the list
};

// Offers one candidate to the list.
void addRoot(RootList& list, const std::string& path);

} // namespace tolvarin::wow

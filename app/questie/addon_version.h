#pragma once
// The installed version of any addon folder (Questie, QuestieDB).
#include <string>

namespace tolvarin::questie {

// The version line of the folder's TOC files: first the "*_Camelot.toc" entries, then all "*.toc" entries,
// each list in byte order of the listed names (names compared exactly, letter case included). The first
// file with a version line decides, even when its version is empty. Empty text when none has one.
std::string addonVersion(const std::string& addonFolder);

} // namespace tolvarin::questie

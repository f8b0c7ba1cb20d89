#pragma once
// The crash dumps in %APPDATA%\Tolvarin\crashes: their names, which of them are kept, and the start-up's
// note of the dumps a previous run left. The crash handler itself (platform/crash/crash_dump.h) formats
// and prunes on its own, without allocating; tests hold both to these rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/timestamp.h"

namespace tolvarin::core {
struct App;

// The program's part of every dump name: "TolvarinApp-<version>-<yyyymmdd-hhmmss>[-<n>].dmp".
inline constexpr std::string_view kDumpProgram = "TolvarinApp";
// How many of the program's dumps stay in the folder, the newest by the time in their names.
inline constexpr std::size_t kKeptDumps = 3;

// The crashes folder inside the data folder.
std::string crashFolder(const std::string& dataDir);

// The dump name for a crash at `utc` (the time is UTC, so that names sort as the crashes happened across
// changes of the local clock). `sequence` 1 has no suffix; a second crash in the same second is "-2", etc.
std::string dumpFileName(std::string_view version, const base::CivilTime& utc, unsigned sequence);

// What a dump's name says; nullopt for any file that is not one of the program's dumps.
struct DumpName {
    std::string stamp;     // "yyyymmdd-hhmmss"
    unsigned sequence = 1; // 1 without a suffix
    bool logged = false;   // "<name>.logged.dmp": the start-up has already noted it
};
std::optional<DumpName> parseDumpName(std::string_view fileName);

// The program's dumps of a listing to remove so that only the kKeptDumps newest stay, by the time in their
// names, then their sequence (file times are not used: a copied or restored folder changes them). Logged
// dumps count like the others; other files are never named.
std::vector<std::string> dumpsToRemove(const std::vector<std::string>& fileNames);

// A dump that no start has noted yet, and the name it is given once noted.
struct NewDump {
    std::string name;
    std::string loggedName;
};
std::vector<NewDump> newDumps(const std::vector<std::string>& fileNames);

// At start: logs "plantage précédent : <file>" for each new dump of the crashes folder and renames it to its
// logged name, so that the next start does not log it again.
void notePreviousCrashes(App& app);

} // namespace tolvarin::core

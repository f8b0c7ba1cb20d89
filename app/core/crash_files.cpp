/*
 * Works out from file names alone which crash dumps belong to the program, which are too old to
 * keep and which have not been logged yet. parseDumpName is the gate: both selections pass each
 * name through it, so foreign files are left out. It must therefore accept the names that
 * dumpFileName builds and the logged names that newDumps gives. Only notePreviousCrashes touches
 * the disk, listing the folder and renaming what it has logged; dumpsToRemove just returns names
 * for its caller.
 */
#include "core/crash_files.h"

#include "base/text.h"
#include "core/app.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"

#include <algorithm>
#include <cstdio>

namespace tolvarin::core {
namespace {

constexpr std::string_view kDumpEnd = ".dmp";
constexpr std::string_view kLoggedEnd = ".logged.dmp";

// "yyyymmdd-hhmmss" at the end of `text`, right after a dash.
bool endsWithStamp(std::string_view text) {
    // Eight date digits, a dash and six time digits.
    constexpr std::size_t kStamp = 15;
    if (text.size() < kStamp + 1 || text[text.size() - kStamp - 1] != '-')
        return false;
    const std::string_view stamp = text.substr(text.size() - kStamp);
    return base::isAsciiDigits(stamp.substr(0, 8)) && stamp[8] == '-' && base::isAsciiDigits(stamp.substr(9));
}

} // namespace

std::string crashFolder(const std::string& dataDir) {
    return platform::joinPath(dataDir, "crashes");
}

std::string dumpFileName(std::string_view version, const base::CivilTime& utc, unsigned sequence) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", static_cast<int>(utc.year), utc.month,
                  utc.day, utc.hour, utc.minute, utc.second);
    std::string name = std::string(kDumpProgram) + "-" + std::string(version) + "-" + stamp;
    // Sequences 0 and 1 both give the plain name; the parser accepts suffixes only from 2 on.
    if (sequence > 1)
        name += "-" + std::to_string(sequence);
    return name + std::string(kDumpEnd);
}

std::optional<DumpName> parseDumpName(std::string_view fileName) {
    DumpName dump;
    std::string_view rest = fileName;
    // Tested first, because a logged name also ends in .dmp and would otherwise keep .logged in
    // the rest and be refused.
    if (rest.ends_with(kLoggedEnd)) {
        dump.logged = true;
        rest.remove_suffix(kLoggedEnd.size());
    } else if (rest.ends_with(kDumpEnd)) {
        rest.remove_suffix(kDumpEnd.size());
    } else {
        return std::nullopt;
    }
    // The stamp is looked for before a suffix, since its own time part follows a dash and would
    // pass for a number. In TolvarinApp-1.2-20240102-030405-2 the stamp test fails, the 2 is taken
    // as the sequence, and the shortened rest is tested again.
    if (!endsWithStamp(rest)) {
        // A suffix "-<n>" after the stamp, n from 2 on, without leading zeros.
        const std::size_t dash = rest.rfind('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        const std::string_view number = rest.substr(dash + 1);
        // Four digits at most, so that std::stoul cannot go out of range and throw.
        if (!base::isAsciiDigits(number) || number.size() > 4 || number[0] == '0')
            return std::nullopt;
        dump.sequence = static_cast<unsigned>(std::stoul(std::string(number)));
        if (dump.sequence < 2)
            return std::nullopt;
        rest = rest.substr(0, dash);
        if (!endsWithStamp(rest))
            return std::nullopt;
    }
    // endsWithStamp has held for `rest` on both paths, so it has at least the 16 characters cut
    // here.
    dump.stamp = std::string(rest.substr(rest.size() - 15));
    rest.remove_suffix(16); // the stamp and its dash
    // What is left is "TolvarinApp-<version>", with a version of one character at least.
    const std::string prefix = std::string(kDumpProgram) + "-";
    if (rest.size() <= prefix.size() || !rest.starts_with(prefix))
        return std::nullopt;
    return dump;
}

std::vector<std::string> dumpsToRemove(const std::vector<std::string>& fileNames) {
    struct Dump {
        DumpName parsed;
        std::string name;
    };
    std::vector<Dump> dumps;
    for (const std::string& name : fileNames)
        if (std::optional<DumpName> parsed = parseDumpName(name))
            dumps.push_back({std::move(*parsed), name});
    // Newest first. Stamps have a fixed width, so text order is time order; sequences compare as
    // numbers, which puts 10 after 9 in time. The name settles ties, such as two versions with one
    // stamp, so the result does not depend on the listing's order.
    std::sort(dumps.begin(), dumps.end(), [](const Dump& a, const Dump& b) {
        if (a.parsed.stamp != b.parsed.stamp)
            return a.parsed.stamp > b.parsed.stamp;
        if (a.parsed.sequence != b.parsed.sequence)
            return a.parsed.sequence > b.parsed.sequence;
        return a.name > b.name;
    });
    std::vector<std::string> remove;
    // The first kKeptDumps entries are skipped; with three dumps or fewer nothing is returned.
    for (std::size_t i = kKeptDumps; i < dumps.size(); ++i)
        remove.push_back(dumps[i].name);
    return remove;
}

std::vector<NewDump> newDumps(const std::vector<std::string>& fileNames) {
    std::vector<NewDump> found;
    for (const std::string& name : fileNames) {
        const std::optional<DumpName> parsed = parseDumpName(name);
        if (!parsed || parsed->logged)
            continue;
        // Only the ending changes, so a sequence suffix stays: x-2.dmp becomes x-2.logged.dmp.
        found.push_back({name, name.substr(0, name.size() - kDumpEnd.size()) + std::string(kLoggedEnd)});
    }
    return found;
}

void notePreviousCrashes(App& app) {
    const std::string folder = crashFolder(app.dir);
    const std::optional<std::vector<platform::FolderEntry>> entries = platform::listFolder(folder);
    if (!entries)
        return;
    std::vector<std::string> names;
    for (const platform::FolderEntry& entry : *entries)
        if (!entry.isFolder)
            names.push_back(entry.name);
    // Logging comes before the rename: a stop between the two repeats a note at the next start
    // instead of losing it.
    for (const NewDump& dump : newDumps(names)) {
        app.logf("plantage précédent : %s", dump.name);
        // Not renamed (held by a reader): noted again at the next start, which is better than never.
        (void)platform::renameReplace(platform::joinPath(folder, dump.name),
                                      platform::joinPath(folder, dump.loggedName));
    }
}

} // namespace tolvarin::core

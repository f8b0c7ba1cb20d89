/*
 * Checks how crash dumps are named, recognised, pruned and reported. The tests of names and lists
 * work on plain strings and touch no folder, while the last two run notePreviousCrashes on a
 * temporary directory and judge it by the lines it logs and the files it leaves. What carries over
 * from one start to the next is the ".logged" part of a file name: newDumps passes over names that
 * have it, and reporting a dump adds it, so the same crash is not logged twice.
 */
#include "core/crash_files.h"

#include "core/app.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tolvarin::core {
namespace {

// The first dump of a second carries no number, and the suffix starts at "-2" for the next one.
// Date and time fields are padded with zeros, so January 2nd gives "20270102" and stamps keep a
// fixed width.
TEST(DumpFileName, VersionUtcTimeAndSequence) {
    const base::CivilTime time{2027, 1, 2, 3, 4, 5};
    EXPECT_EQ(dumpFileName("1.2.3", time, 1), "TolvarinApp-1.2.3-20270102-030405.dmp");
    EXPECT_EQ(dumpFileName("1.2.3", time, 2), "TolvarinApp-1.2.3-20270102-030405-2.dmp");
    EXPECT_EQ(dumpFileName("0.4.4", {2027, 12, 31, 23, 59, 59}, 12),
              "TolvarinApp-0.4.4-20271231-235959-12.dmp");
}

// A name without a suffix parses as sequence 1, which is why an explicit "-1" is refused, as are
// "-02" and anything above 9999. The version may itself hold hyphens: in "1.0-rc-20270101-101500"
// the stamp is the last two groups, not the first two after the version number. The prefix is
// compared with its case.
TEST(ParseDumpName, ProgramDumpsAndOthers) {
    struct Case {
        const char* name;
        bool dump;
        const char* stamp;
        unsigned sequence;
        bool logged;
    };
    const Case cases[] = {
        {"TolvarinApp-1.2.3-20270101-101500.dmp", true, "20270101-101500", 1, false},
        {"TolvarinApp-1.2.3-20270101-101500-2.dmp", true, "20270101-101500", 2, false},
        {"TolvarinApp-1.2.3-20270101-101500.logged.dmp", true, "20270101-101500", 1, true},
        {"TolvarinApp-1.2.3-20270101-101500-9999.logged.dmp", true, "20270101-101500", 9999, true},
        {"TolvarinApp-1.0-rc-20270101-101500.dmp", true, "20270101-101500", 1, false},
        {"TolvarinApp-20270101-101500.dmp", false, "", 0, false},         // no version
        {"TolvarinApp--20270101-101500.dmp", false, "", 0, false},        // empty version
        {"TolvarinApp-1.2.3-20270101-101500-1.dmp", false, "", 0, false}, // "-1" is never written
        {"TolvarinApp-1.2.3-20270101-101500-02.dmp", false, "", 0, false},
        {"TolvarinApp-1.2.3-20270101-101500-10000.dmp", false, "", 0, false},
        {"TolvarinApp-1.2.3-2027011-101500.dmp", false, "", 0, false},
        {"TolvarinApp-1.2.3-20270101-1015x0.dmp", false, "", 0, false},
        {"TolvarinApp-1.2.3-20270101-101500.dmp.txt", false, "", 0, false},
        {"Other-1.2.3-20270101-101500.dmp", false, "", 0, false},
        {"tolvarinapp-1.2.3-20270101-101500.dmp", false, "", 0, false},
        {"notes.txt", false, "", 0, false},
        {".dmp", false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DumpName> parsed = parseDumpName(c.name);
        ASSERT_EQ(parsed.has_value(), c.dump);
        // A refused name has no fields to compare, so the empty stamp and zero sequence in its row
        // are never read.
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->stamp, c.stamp);
        EXPECT_EQ(parsed->sequence, c.sequence);
        EXPECT_EQ(parsed->logged, c.logged);
    }
}

// Puts both sides of a comparison in one order, so the tests do not fix the order in which
// dumpsToRemove returns names.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Age is decided by the stamp and then the sequence, not by version or by the logged mark.
// Comparing whole names would go wrong: '-' sorts before '.', so d2 ("-100000-2.dmp") would come
// before d1 ("-100000.dmp") and be removed in its place. The listing of d4, d1, d3 and d2 catches
// that, as only d1 may go.
TEST(DumpsToRemove, KeepsTheThreeNewestByTheTimeInTheirNames) {
    const std::string d1 = "TolvarinApp-0.4.4-20270101-100000.dmp";
    const std::string d2 = "TolvarinApp-0.4.4-20270101-100000-2.dmp"; // same second, later
    const std::string d3 = "TolvarinApp-0.4.3-20270102-090000.logged.dmp";
    const std::string d4 = "TolvarinApp-0.4.4-20270103-080000.logged.dmp";
    const std::string d5 = "TolvarinApp-0.4.5-20270104-070000.dmp";
    // Added to each listing to show that other files are neither removed nor counted among the
    // three kept. "Other-1.0-20200101-000000.dmp" has the oldest stamp of all, so a choice made by
    // stamp alone would pick it.
    const std::vector<std::string> foreign = {"notes.txt", "Other-1.0-20200101-000000.dmp",
                                              "TolvarinApp.dmp"};
    struct Case {
        std::vector<std::string> listing;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {{}, {}},
        {{d1}, {}},
        {{d1, d2}, {}},
        {{d3, d1, d2}, {}},
        {{d4, d1, d3, d2}, {d1}},
        {{d5, d4, d3, d2, d1}, {d1, d2}},
        {{d2, d1, d5, d3, d4}, {d1, d2}}, // order of the listing does not matter
    };
    for (const Case& c : cases) {
        std::vector<std::string> listing = c.listing;
        listing.insert(listing.end(), foreign.begin(), foreign.end());
        SCOPED_TRACE(testing::PrintToString(listing));
        EXPECT_EQ(sorted(dumpsToRemove(listing)), sorted(c.removed));
    }
}

// The logged mark goes between the sequence and the extension, giving "-2.logged.dmp", the form
// parseDumpName accepts. "notes.dmp" shows that the extension alone does not make a file a program
// dump.
TEST(NewDumps, OnlyDumpsNotYetLogged) {
    const std::vector<NewDump> found =
        newDumps({"TolvarinApp-1.2.3-20270101-101500.dmp", "TolvarinApp-1.2.3-20270101-101500-2.dmp",
                  "TolvarinApp-1.2.3-20270101-090000.logged.dmp", "notes.dmp"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "TolvarinApp-1.2.3-20270101-101500.dmp");
    EXPECT_EQ(found[0].loggedName, "TolvarinApp-1.2.3-20270101-101500.logged.dmp");
    EXPECT_EQ(found[1].name, "TolvarinApp-1.2.3-20270101-101500-2.dmp");
    EXPECT_EQ(found[1].loggedName, "TolvarinApp-1.2.3-20270101-101500-2.logged.dmp");
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::optional<std::vector<platform::FolderEntry>> entries = platform::listFolder(folder);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper must
    // return one. On failure the loop runs over an empty list.
    EXPECT_TRUE(entries.has_value()) << folder;
    for (const platform::FolderEntry& entry : entries.value_or(std::vector<platform::FolderEntry>{}))
        names.push_back(entry.name);
    return names;
}

TEST(NotePreviousCrashes, LogsEachNewDumpOnceAndRenamesIt) {
    test::TempDir tmp;
    const std::string dir = tmp.mkdir("Tolvarin");
    // These paths have to lie in the folder that crashFolder(dir) names, or the dumps would not be
    // found. One dump is new and one already logged, so exactly one line is due.
    tmp.write("Tolvarin/crashes/TolvarinApp-1.2.3-20270101-101500.dmp", "MDMP");
    tmp.write("Tolvarin/crashes/TolvarinApp-1.2.3-20270101-090000.logged.dmp", "MDMP");
    tmp.write("Tolvarin/crashes/notes.txt", "x");
    std::unique_ptr<App> app = newAppInDir("http://127.0.0.1:1/", dir);
    std::vector<std::string> lines;
    app->log = std::make_unique<Logger>([&lines](std::string_view line) { lines.emplace_back(line); });

    notePreviousCrashes(*app);
    ASSERT_EQ(lines.size(), 1u);
    // This Logger is given no clock, so the time at the front of the line varies and only its end
    // can be compared.
    EXPECT_TRUE(lines[0].ends_with(" plantage précédent : TolvarinApp-1.2.3-20270101-101500.dmp\n"))
        << lines[0];
    EXPECT_EQ(folderNames(crashFolder(dir)),
              (std::vector<std::string>{"TolvarinApp-1.2.3-20270101-090000.logged.dmp",
                                        "TolvarinApp-1.2.3-20270101-101500.logged.dmp", "notes.txt"}));

    // The next start: nothing new.
    notePreviousCrashes(*app);
    EXPECT_EQ(lines.size(), 1u);
}

// The application's directory exists here but has no crashes folder, as before any crash. That is
// not an error to log, and looking for dumps must not create the folder.
TEST(NotePreviousCrashes, NoFolderNoLine) {
    test::TempDir tmp;
    std::unique_ptr<App> app = newAppInDir("http://127.0.0.1:1/", tmp.mkdir("Tolvarin"));
    std::vector<std::string> lines;
    app->log = std::make_unique<Logger>([&lines](std::string_view line) { lines.emplace_back(line); });
    notePreviousCrashes(*app);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(test::exists(crashFolder(app->dir)));
}

} // namespace
} // namespace tolvarin::core

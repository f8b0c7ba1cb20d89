// The crash handler formats names and prunes the folder without allocating, on its own; these tests hold it
// to the core's rules (core/crash_files.h), which the native tests pin.
#include "platform/crash/crash_dump_win32.h"

#include "core/crash_files.h"
#include "platform/files/folders.h"
#include "platform/os/text_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tolvarin::platform::crash {
namespace {

std::wstring dumpPath(const std::wstring& start, const SYSTEMTIME& time, unsigned sequence,
                      std::size_t capacity = 512) {
    wchar_t stamp[kStampLength];
    formatStamp(stamp, time);
    std::vector<wchar_t> out(capacity, L'#');
    if (!formatDumpPath(out.data(), capacity, start.data(), start.size(), stamp, sequence))
        return L"(no room)";
    return out.data();
}

TEST(CrashDumpName, AsTheCoreNamesIt) {
    struct Case {
        const char* version;
        base::CivilTime time;
        unsigned sequence;
    };
    const Case cases[] = {
        {"0.4.4", {2027, 1, 2, 3, 4, 5}, 1},
        {"1.2.3", {2027, 12, 31, 23, 59, 59}, 2},
        {"10.0.1", {1999, 9, 9, 0, 0, 0}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SYSTEMTIME time{};
        time.wYear = static_cast<WORD>(c.time.year);
        time.wMonth = static_cast<WORD>(c.time.month);
        time.wDay = static_cast<WORD>(c.time.day);
        time.wHour = static_cast<WORD>(c.time.hour);
        time.wMinute = static_cast<WORD>(c.time.minute);
        time.wSecond = static_cast<WORD>(c.time.second);
        const std::wstring start = L"C:\\Users\\Hélène\\crashes\\TolvarinApp-" + widen(c.version) + L"-";
        EXPECT_EQ(narrow(dumpPath(start, time, c.sequence)),
                  "C:\\Users\\Hélène\\crashes\\" + core::dumpFileName(c.version, c.time, c.sequence));
    }
}

TEST(CrashDumpName, FixedBufferLimit) {
    const std::wstring start = L"C:\\c\\TolvarinApp-1-";
    SYSTEMTIME time{};
    time.wYear = 2027;
    time.wMonth = time.wDay = 1;
    // 19 characters of start, 15 of stamp, 4 of ".dmp": 38, and the terminating zero.
    EXPECT_EQ(dumpPath(start, time, 1, 39), L"C:\\c\\TolvarinApp-1-20270101-000000.dmp");
    EXPECT_EQ(dumpPath(start, time, 1, 38), L"(no room)");
}

std::vector<std::string> listed(const std::string& folder) {
    std::vector<std::string> names;
    const std::optional<std::vector<FolderEntry>> entries = listFolder(folder);
    EXPECT_TRUE(entries.has_value()) << folder;
    for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>{}))
        names.push_back(entry.name);
    return names;
}

TEST(CrashDumpFile, TwoCrashesInOneSecondKeepBothFiles) {
    test::TempDir tmp;
    const std::wstring start = widePath(tmp.path()) + L"\\TolvarinApp-1.2.3-";
    SYSTEMTIME time{};
    time.wYear = 2027;
    time.wMonth = time.wDay = 1;
    wchar_t stamp[kStampLength];
    formatStamp(stamp, time);
    const char* expected[] = {"TolvarinApp-1.2.3-20270101-000000.dmp",
                              "TolvarinApp-1.2.3-20270101-000000-2.dmp",
                              "TolvarinApp-1.2.3-20270101-000000-3.dmp"};
    for (const char* name : expected) {
        wchar_t path[1024];
        HANDLE file = createDumpFile(path, 1024, start.data(), start.size(), stamp);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        CloseHandle(file);
        EXPECT_EQ(narrow(path), narrow(widePath(tmp.path())) + "\\" + name);
    }
    EXPECT_EQ(listed(tmp.path()).size(), 3u);

    // No folder: no file, and no endless search for a free name.
    const std::wstring missing = widePath(tmp.sub("missing")) + L"\\TolvarinApp-1.2.3-";
    wchar_t path[1024];
    EXPECT_EQ(createDumpFile(path, 1024, missing.data(), missing.size(), stamp), INVALID_HANDLE_VALUE);
}

TEST(CrashDumpName, ParsedAsTheCoreParsesIt) {
    const char* names[] = {
        "TolvarinApp-1.2.3-20270101-101500.dmp",
        "TolvarinApp-1.2.3-20270101-101500-2.dmp",
        "TolvarinApp-1.2.3-20270101-101500.logged.dmp",
        "TolvarinApp-1.0-rc-20270101-101500-9999.logged.dmp",
        "TolvarinApp-20270101-101500.dmp",
        "TolvarinApp--20270101-101500.dmp",
        "TolvarinApp-1.2.3-20270101-101500-1.dmp",
        "TolvarinApp-1.2.3-20270101-101500-02.dmp",
        "TolvarinApp-1.2.3-20270101-101500-10000.dmp",
        "TolvarinApp-1.2.3-2027011-101500.dmp",
        "TolvarinApp-1.2.3-20270101-101500.dmp.txt",
        "Other-1.2.3-20270101-101500.dmp",
        "tolvarinapp-1.2.3-20270101-101500.dmp",
        "notes.txt",
        ".dmp",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        DumpKey key;
        const std::optional<core::DumpName> expected = core::parseDumpName(name);
        ASSERT_EQ(parseDumpName(widen(name).c_str(), L"TolvarinApp", key), expected.has_value());
        if (expected) {
            EXPECT_EQ(narrow(std::wstring_view(key.stamp, kStampLength)), expected->stamp);
            EXPECT_EQ(key.sequence, expected->sequence);
        }
    }
}

TEST(CrashDumpPrune, KeepsWhatTheCoreKeeps) {
    const std::string d1 = "TolvarinApp-0.4.4-20270101-100000.dmp";
    const std::string d2 = "TolvarinApp-0.4.4-20270101-100000-2.dmp";
    const std::string d3 = "TolvarinApp-0.4.3-20270102-090000.logged.dmp";
    const std::string d4 = "TolvarinApp-0.4.4-20270103-080000.logged.dmp";
    const std::string d5 = "TolvarinApp-0.4.5-20270104-070000.dmp";
    const std::string d6 = "TolvarinApp-0.4.6-20270104-070000.dmp"; // same time as d5, another version
    const std::vector<std::vector<std::string>> listings = {
        {}, {d1}, {d1, d2}, {d1, d2, d3}, {d1, d2, d3, d4}, {d1, d2, d3, d4, d5}, {d5, d6, d4, d1},
    };
    for (const std::vector<std::string>& dumps : listings) {
        SCOPED_TRACE(testing::PrintToString(dumps));
        test::TempDir tmp;
        for (const std::string& name : dumps)
            tmp.write(name, "MDMP");
        tmp.write("notes.txt", "x");
        tmp.write("Other-1.0-20200101-000000.dmp", "x");
        const std::vector<std::string> files = listed(tmp.path());
        tmp.mkdir("TolvarinApp-0.0.1-20200101-000000.dmp"); // a folder is not a dump

        std::vector<std::string> expected = listed(tmp.path());
        for (const std::string& removed : core::dumpsToRemove(files))
            expected.erase(std::find(expected.begin(), expected.end(), removed));

        std::wstring folder = widePath(tmp.path()) + L"\\";
        wchar_t scratch[1024];
        pruneDumps(folder.c_str(), folder.size(), L"TolvarinApp", scratch, 1024);
        EXPECT_EQ(listed(tmp.path()), expected);
    }
}

} // namespace
} // namespace tolvarin::platform::crash

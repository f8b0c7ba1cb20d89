// Where programs started by name are looked for: the PATH's absolute folders, nothing else.
#include "platform/processes/program_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::platform {

using Paths = std::vector<std::string>;

TEST(ProgramCandidates, WindowsTakesAbsoluteFoldersInOrderAndAddsExe) {
    // Dropped are the empty entry, ".", "bin", "..\tools", "\rooted", which lacks a drive, and
    // "C:relative", which depends on that drive's current folder. The quotes around "C:\Program
    // Files\Tools" are removed, the trailing backslash of "C:\Trailing\" is not doubled, and
    // "D:/forward" keeps its slash but is joined with a backslash.
    const std::string path = "C:\\Windows\\system32;C:\\Windows;;.;bin;..\\tools;\\rooted;C:relative;"
                             "\"C:\\Program Files\\Tools\";C:\\Trailing\\;D:/forward;\\\\srv\\share\\bin";
    EXPECT_EQ(platform::programCandidates(path, "powershell", base::PathRules::Windows),
              (Paths{"C:\\Windows\\system32\\powershell.exe", "C:\\Windows\\powershell.exe",
                     "C:\\Program Files\\Tools\\powershell.exe", "C:\\Trailing\\powershell.exe",
                     "D:/forward\\powershell.exe", "\\\\srv\\share\\bin\\powershell.exe"}));
    // A name that already ends in .exe gets no second one.
    EXPECT_EQ(platform::programCandidates("C:\\Windows", "rundll32.exe", base::PathRules::Windows),
              Paths{"C:\\Windows\\rundll32.exe"});
    EXPECT_EQ(platform::programCandidates("", "notepad", base::PathRules::Windows), Paths{});
}

// An empty POSIX entry traditionally means the current folder, so "::" must yield nothing, just
// like "." and "bin". No extension is added.
TEST(ProgramCandidates, PosixTakesAbsoluteFoldersOnly) {
    EXPECT_EQ(platform::programCandidates("/usr/bin::.:bin:/opt/x/", "sh", base::PathRules::Posix),
              (Paths{"/usr/bin/sh", "/opt/x/sh"}));
}

// A name with a separator or drive gives no candidates, even when it is a full path such as
// "C:\x.exe".
TEST(ProgramCandidates, OnlyBareNamesAreSearched) {
    for (const char* name : {"", ".", "..", "sub\\powershell", "sub/powershell", "C:powershell", "C:\\x.exe"})
        EXPECT_EQ(platform::programCandidates("C:\\Windows", name, base::PathRules::Windows), Paths{})
            << name;
    for (const char* name : {"", "..", "bin/sh", "/bin/sh"})
        EXPECT_EQ(platform::programCandidates("/bin", name, base::PathRules::Posix), Paths{}) << name;
}

// The rules are a parameter, so both sets are tested on whichever system runs the test.
TEST(ProgramCandidates, AbsolutePathsByRules) {
    struct Case {
        const char* path;
        base::PathRules rules;
        bool absolute;
    };
    // A network path needs host and share, so "\\host" alone is refused, as is the device form
    // "\\.\". "/usr/bin/sh" is absolute under POSIX rules only.
    const Case cases[] = {
        {"C:\\x\\a.exe", base::PathRules::Windows, true},
        {"c:/x/a.exe", base::PathRules::Windows, true},
        {"\\\\host\\share\\a.exe", base::PathRules::Windows, true},
        {"\\\\host", base::PathRules::Windows, false},
        {"\\\\.\\pipe\\x", base::PathRules::Windows, false},
        {"C:a.exe", base::PathRules::Windows, false},
        {"\\x\\a.exe", base::PathRules::Windows, false},
        {"a.exe", base::PathRules::Windows, false},
        {"/usr/bin/sh", base::PathRules::Windows, false},
        {"/usr/bin/sh", base::PathRules::Posix, true},
        {"bin/sh", base::PathRules::Posix, false},
        {"", base::PathRules::Posix, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isAbsoluteProgramPath(c.path, c.rules), c.absolute) << c.path;
}

} // namespace tolvarin::platform

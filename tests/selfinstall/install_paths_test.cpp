// Install paths and the identity test of two paths.
#include "selfinstall/install_paths.h"

#include "support/env_override.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

// Checks how the install location is built and when two paths count as the same file. installDir()
// and installedExe() follow LOCALAPPDATA, sameFile compares cleaned spellings under the path rules
// it is given, and isInstalledCopy adds a callback that resolves the installed path, so a link
// does not hide the match. The paths are plain strings; none of the files needs to exist.
TEST(InstallPaths, FollowLocalAppDataAndSkipAnEmptyOne) {
    test::EnvOverride env;
    const char sep = platform::hostPathRules() == base::PathRules::Windows ? '\\' : '/';
    const std::string tail = std::string("Programs") + sep + "Tolvarin";
    env.set("LOCALAPPDATA", "");
    EXPECT_EQ(installDir(), tail);
    EXPECT_EQ(installedExe(), tail + sep + "TolvarinApp.exe");
    env.set("LOCALAPPDATA", std::string("base") + sep);
    EXPECT_EQ(installDir(), std::string("base") + sep + tail);
}

TEST(SameFile, CleansAndFoldsCaseUnderTheWindowsRules) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The rules are passed in, so the Windows spellings are tested on any host. Case folding
    // reaches beyond ASCII, as the É and Greek rows show, and an empty path does not match a real
    // one.
    const Case cases[] = {
        {"C:\\Users\\x\\AppData\\Local\\Programs\\Tolvarin\\TolvarinApp.exe",
         "c:\\users\\X\\appdata\\local\\programs\\tolvarin\\tolvarinapp.EXE", true},
        {"C:\\P\\Tolvarin\\", "C:\\P\\Tolvarin", true},
        {"C:/P//Tolvarin/./x.exe", "C:\\P\\Tolvarin\\x.exe", true},
        {"C:\\P\\Other\\..\\Tolvarin\\x.exe", "C:\\P\\Tolvarin\\x.exe", true},
        {"C:\\Users\\HÉLÈNE\\x.exe", "C:\\Users\\hélène\\x.exe", true},
        {"C:\\Users\\ΑΘΗΝΑ\\x.exe", "C:\\Users\\αθηνα\\x.exe", true},
        {"C:\\P\\Tolvarin\\x.exe", "D:\\P\\Tolvarin\\x.exe", false},
        {"C:\\P\\Tolvarin\\x.exe", "C:\\P\\Tolvarin\\x.exe.old", false},
        {"", "C:\\x.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(c.a, c.b, base::PathRules::Windows), c.same) << c.a << " | " << c.b;
}

TEST(IsInstalledCopy, ComparesTheResolvedInstalledPathWhenItExists) {
    // An empty result stands for a path that cannot be resolved, such as a missing file.
    const auto resolve = [](const std::string& p) {
        return p == "C:\\Link\\Tolvarin\\TolvarinApp.exe" ? std::string("C:\\Real\\Tolvarin\\TolvarinApp.exe")
                                                          : std::string();
    };
    if (platform::hostPathRules() != base::PathRules::Windows) {
        // The host rules are POSIX: the same test with POSIX paths.
        const auto posixResolve = [](const std::string& p) {
            return p == "/link/TolvarinApp.exe" ? std::string("/real/TolvarinApp.exe") : std::string();
        };
        EXPECT_TRUE(isInstalledCopy("/real/TolvarinApp.exe", "/link/TolvarinApp.exe", posixResolve));
        // The callback returns nothing for this path, so the installed path is compared as
        // written.
        EXPECT_TRUE(isInstalledCopy("/missing/TolvarinApp.exe", "/missing/TolvarinApp.exe", posixResolve));
        EXPECT_FALSE(isInstalledCopy("/dl/TolvarinApp.exe", "/link/TolvarinApp.exe", posixResolve));
        EXPECT_FALSE(isInstalledCopy("", "/missing/TolvarinApp.exe", posixResolve));
        return;
    }
    EXPECT_TRUE(isInstalledCopy("C:\\Real\\Tolvarin\\TolvarinApp.exe", "C:\\Link\\Tolvarin\\TolvarinApp.exe",
                                resolve));
    EXPECT_FALSE(isInstalledCopy("C:\\Dl\\TolvarinApp.exe", "C:\\Link\\Tolvarin\\TolvarinApp.exe", resolve));
    // An unknown running path is not taken for the installed copy, even though the installed path
    // resolves.
    EXPECT_FALSE(isInstalledCopy("", "C:\\Link\\Tolvarin\\TolvarinApp.exe", resolve));
}

} // namespace tolvarin::selfinstall

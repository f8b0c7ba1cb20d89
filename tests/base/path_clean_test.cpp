/*
 * Pins down how paths are normalized, split and given a volume, purely as text. The rule set is an
 * argument, so Windows and POSIX expectations run on either platform. Each test walks a table and
 * prints the input path on a mismatch, which identifies the failing row.
 */
#include "base/path_clean.h"

#include <gtest/gtest.h>

namespace tolvarin::base {

TEST(PathClean, WindowsRules) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Forward slashes become backslashes, and a trailing separator goes unless it is the root's
    // own. A \"..\" at a root is dropped, while in a relative path it stays once nothing is left
    // to cancel: in relative\\..\\..\\x the first removes \"relative\" and the second remains,
    // giving ..\\x. A bare C: means the drive's current folder, hence C:. and not C:\\.
    const Case cases[] = {
        {"C:\\World of Warcraft", "C:\\World of Warcraft"},
        {"C:/Games/World of Warcraft/", "C:\\Games\\World of Warcraft"},
        {"C:\\Games\\\\World of Warcraft\\\\", "C:\\Games\\World of Warcraft"},
        {"C:\\Games\\.\\World of Warcraft\\.", "C:\\Games\\World of Warcraft"},
        {"C:\\Games\\Old\\..\\World of Warcraft", "C:\\Games\\World of Warcraft"},
        {"C:\\..\\World of Warcraft", "C:\\World of Warcraft"},
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {"C:\\Games\\..", "C:\\"},
        {"C:", "C:."},
        {"c:\\WoW", "c:\\WoW"},
        {"D:\\WoW\\_classic_\\", "D:\\WoW\\_classic_"},
        {"\\\\server\\share\\WoW\\", "\\\\server\\share\\WoW"},
        {"//server/share/WoW/../x", "\\\\server\\share\\x"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"relative\\..\\..\\x", "..\\x"},
        {"a/./b/", "a\\b"},
        {"", "."},
        {".", "."},
        {"\\", "\\"},
        {"Z:\\tmp\\Hélène\\WoW\\", "Z:\\tmp\\Hélène\\WoW"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanPath(c.in, PathRules::Windows), c.want) << c.in;
}

TEST(PathClean, PosixRules) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"/home/p/WoW/", "/home/p/WoW"},
        {"/home//p/./WoW", "/home/p/WoW"},
        {"/../x", "/x"},
        {"a/b/../../..", ".."},
        {"/", "/"},
        {"C:\\WoW\\", "C:\\WoW\\"},
        {"", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanPath(c.in, PathRules::Posix), c.want) << c.in;
}

TEST(PathClean, LastElementAndParent) {
    struct Case {
        const char* in;
        const char* last;
        const char* parent;
    };
    const Case windows[] = {
        {"D:\\_Games", "_Games", "D:\\"},
        {"D:\\WoW\\_classic_", "_classic_", "D:\\WoW"},
        {"D:\\_Games\\_classic_", "_classic_", "D:\\_Games"},
        {"\\\\server\\share\\_x", "_x", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\", "\\\\server\\share"},
        {"_x", "_x", "."},
        {"C:\\", "\\", "C:\\"},
    };
    for (const Case& c : windows) {
        EXPECT_EQ(lastElement(c.in, PathRules::Windows), c.last) << c.in;
        EXPECT_EQ(parentPath(c.in, PathRules::Windows), c.parent) << c.in;
    }
    EXPECT_EQ(lastElement("/srv/_x", PathRules::Posix), "_x");
    EXPECT_EQ(parentPath("/srv/_x", PathRules::Posix), "/srv");
    EXPECT_EQ(parentPath("/_x", PathRules::Posix), "/");
}

TEST(PathClean, WindowsVolume) {
    using Kind = WindowsVolume::Kind;
    struct Case {
        const char* path;
        Kind kind;
        std::size_t length;
    };
    const Case cases[] = {
        {"C:", Kind::Drive, 2},
        {"c:relative", Kind::Drive, 2},
        {"Z:\\x", Kind::Drive, 2},
        {"1:\\x", Kind::None, 0},
        {"\\\\host\\share\\x", Kind::Share, 12},
        {"//host/share", Kind::Share, 12},
        {"\\\\h\\s", Kind::Share, 5},
        {"\\\\host", Kind::None, 0},
        {"\\\\host\\", Kind::None, 0},
        {"\\\\host\\\\share", Kind::None, 0},
        {"\\\\.\\pipe\\name", Kind::None, 0},
        {"\\\\\\x\\y", Kind::None, 0},
        {"\\x\\y", Kind::None, 0},
        {"", Kind::None, 0},
    };
    for (const Case& c : cases) {
        const WindowsVolume volume = windowsVolume(c.path);
        EXPECT_EQ(volume.kind, c.kind) << c.path;
        EXPECT_EQ(volume.length, c.length) << c.path;
    }
}

} // namespace tolvarin::base

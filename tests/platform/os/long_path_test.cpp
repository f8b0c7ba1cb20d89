#include "platform/os/long_path.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
TEST(LongPathForm, AbsolutePathsTakeTheLongFormCleanedAndOthersStayAsTheyAre) {
    struct Case {
        std::string path;
        std::string want;
    };
    const Case cases[] = {
        // drive paths, cleaned since the long form is taken literally
        {"C:\\Users\\Hélène O’Brien\\AddOns", "\\\\?\\C:\\Users\\Hélène O’Brien\\AddOns"},
        {"c:/Games/WoW/./_classic_/../_classic_era_//Interface\\",
         "\\\\?\\c:\\Games\\WoW\\_classic_era_\\Interface"},
        {"C:\\", "\\\\?\\C:\\"},
        {"C:\\..\\x", "\\\\?\\C:\\x"},
        // UNC shares
        {"\\\\server\\share\\WoW\\Interface", "\\\\?\\UNC\\server\\share\\WoW\\Interface"},
        {"//server/share/a/../b", "\\\\?\\UNC\\server\\share\\b"},
        {"\\\\server\\share", "\\\\?\\UNC\\server\\share"},
        // already in a long or device form
        {"\\\\?\\C:\\x\\..\\y", "\\\\?\\C:\\x\\..\\y"},
        {"\\\\?\\UNC\\server\\share\\x", "\\\\?\\UNC\\server\\share\\x"},
        {"\\\\.\\pipe\\name", "\\\\.\\pipe\\name"},
        {"//?/C:/x", "//?/C:/x"},
        // relative to the current folder, a drive's current folder, or the current drive's root
        {"AddOns\\Questie", "AddOns\\Questie"},
        {"..\\x", "..\\x"},
        {"C:foo", "C:foo"},
        {"C:", "C:"},
        {"\\foo", "\\foo"},
        {"/foo", "/foo"},
        // not a whole share name
        {"\\\\server", "\\\\server"},
        {"\\\\server\\", "\\\\server\\"},
        {"\\\\\\server\\share", "\\\\\\server\\share"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(longPathForm(c.path), c.want) << c.path;
}

// The "\\?\" forms that the Windows API returns for final paths.
TEST(StripExtendedPrefix, RemovesOnlyTheDriveAndUncForms) {
    struct Case {
        const char* path;
        const char* stripped;
    };
    const Case cases[] = {
        {"\\\\?\\C:\\Users\\Hélène O’Brien\\TolvarinApp.exe", "C:\\Users\\Hélène O’Brien\\TolvarinApp.exe"},
        {"\\\\?\\z:\\tmp", "z:\\tmp"},
        {"\\\\?\\UNC\\server\\share\\dir\\a.exe", "\\\\server\\share\\dir\\a.exe"},
        {"C:\\plain\\a.exe", "C:\\plain\\a.exe"},
        {"\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
        {"\\\\?\\Volume{0f1e}\\a.exe", "\\\\?\\Volume{0f1e}\\a.exe"},
        {"\\\\?\\UNC\\", "\\\\?\\UNC\\"},
        {"/home/user/a", "/home/user/a"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripExtendedPrefix(c.path), c.stripped) << c.path;
}
} // namespace

} // namespace tolvarin::platform

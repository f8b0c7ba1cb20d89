// The "\\?\" forms that the Windows API returns for final paths.
#include "platform/processes/self_path.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

TEST(StripExtendedPrefix, RemovesOnlyTheDriveAndUncForms) {
    struct Case {
        const char* path;
        const char* stripped;
    };
    // The drive form just loses its prefix, while in the UNC form "\\?\UNC\" becomes "\\", so that
    // a share path is left. A volume name has no such shorter form, and "\\?\UNC\" with no server
    // after it stays whole.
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
        EXPECT_EQ(platform::stripExtendedPrefix(c.path), c.stripped) << c.path;
}

} // namespace tolvarin::platform

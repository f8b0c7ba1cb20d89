// The shortcut script: the values are literals that no quote in a profile path can end.
#include "selfinstall/shortcuts.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

TEST(ShortcutScript, IsTheExactScriptWithQuotedValues) {
    // The path holds both a typographic apostrophe (U+2019) and a plain one, since PowerShell
    // takes either as the end of a single-quoted string.
    const std::string exe =
        "C:\\Users\\Hélène O\u2019Brien's\\AppData\\Local\\Programs\\Tolvarin\\TolvarinApp.exe";
    // Written as it must appear inside the literal: each apostrophe is doubled, so O’Brien's
    // becomes O’’Brien''s. Backslashes stay single in the script, because PowerShell does not
    // treat them as escapes; the doubling here is only C++.
    const std::string folder = "C:\\Users\\Hélène O\u2019\u2019Brien''s\\AppData\\Local\\Programs\\Tolvarin";
    // The whole text is compared, so any change to the script's wording or line breaks has to be
    // repeated here.
    EXPECT_EQ(shortcutScript(exe),
              "$s = New-Object -ComObject WScript.Shell\n"
              "foreach ($d in @([Environment]::GetFolderPath('Desktop'), "
              "(Join-Path ([Environment]::GetFolderPath('Programs')) 'Tolvarin'))) {\n"
              "New-Item -ItemType Directory -Force -Path $d | Out-Null\n"
              "$l = $s.CreateShortcut((Join-Path $d 'Tolvarin.lnk'))\n"
              "$l.TargetPath = '" +
                  folder +
                  "\\TolvarinApp.exe'\n"
                  "$l.WorkingDirectory = '" +
                  folder +
                  "'\n"
                  "$l.IconLocation = '" +
                  folder +
                  "\\TolvarinApp.exe,0'\n"
                  "$l.Description = 'Tolvarin : routes WoW Forever, mises à jour automatiques'\n"
                  "$l.Save()\n}");
}

} // namespace tolvarin::selfinstall

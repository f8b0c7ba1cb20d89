/*
 * Writes the program's shortcuts by composing a PowerShell script and running it in a hidden
 * process. shortcutScript only builds text, passing each value through powershellLiteral;
 * createShortcuts runs that text and turns both a failed run and a non-zero exit code into an
 * error.
 */
#include "selfinstall/shortcuts.h"

#include "base/format.h"
#include "core/build_settings.h"
#include "platform/process_start.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/powershell_literal.h"

namespace tolvarin::selfinstall {

namespace {
// Everything before the last separator.
std::string_view folderOf(std::string_view path) {
    // Either separator counts: "C:\T\a.exe" gives "C:\T", and a bare file name gives an empty
    // view.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}
} // namespace

std::string shortcutScript(std::string_view exe) {
    const std::string target = powershellLiteral(exe);
    const std::string folder = powershellLiteral(folderOf(exe));
    // The index belongs inside the literal, because IconLocation takes path and icon number as one
    // string.
    const std::string icon = powershellLiteral(std::string(exe) + ",0");
    const std::string description = powershellLiteral(kShortcutDescription);
    // The loop body runs once for each of the two folders. New-Item with -Force accepts a folder
    // that exists already, and it comes before Save, which needs the folder.
    std::string script = "$s = New-Object -ComObject WScript.Shell\n"
                         "foreach ($d in @([Environment]::GetFolderPath('Desktop'), "
                         "(Join-Path ([Environment]::GetFolderPath('Programs')) 'Tolvarin'))) {\n"
                         "New-Item -ItemType Directory -Force -Path $d | Out-Null\n"
                         "$l = $s.CreateShortcut((Join-Path $d 'Tolvarin.lnk'))\n";
    script += "$l.TargetPath = " + target + "\n";
    script += "$l.WorkingDirectory = " + folder + "\n";
    script += "$l.IconLocation = " + icon + "\n";
    script += "$l.Description = " + description + "\n";
    // Nothing is on disk until Save, so further properties must be set above it; the brace closes
    // the foreach.
    script += "$l.Save()\n}";
    return script;
}

Status createShortcuts(const std::string& exe, std::chrono::milliseconds limit) {
    const Result<int> code = platform::runHiddenAndWait(
        "powershell", {"-NoProfile", "-NonInteractive", "-Command", shortcutScript(exe)}, folderToRunIn(exe),
        limit);
    if (!code.ok())
        return code.error();
    if (code.value() != 0)
        return base::errorf("powershell : code de sortie %d", code.value());
    return {};
}

Status createShortcuts(const std::string& exe) {
    return createShortcuts(exe, std::chrono::seconds(core::build::shortcutsWaitSeconds));
}

} // namespace tolvarin::selfinstall

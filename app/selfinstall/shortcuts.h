#pragma once
// The desktop and Start-menu shortcuts, made in this process through the shell's link object: no script
// engine, which Constrained Language Mode, Controlled Folder Access and antivirus heuristics would refuse.
#include "base/error.h"
#include "platform/shell/shell_link.h"

#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kShortcutDescription =
    "Tolvarin : routes WoW Forever, mises à jour automatiques";
inline constexpr std::string_view kShortcutName = "Tolvarin.lnk";
// The program's own folder in the Start menu's Programs, holding its shortcut.
inline constexpr std::string_view kStartMenuFolderName = "Tolvarin";

// Where the two shortcuts go: Tolvarin.lnk in `desktop`, and in a Tolvarin folder of `programs`.
struct ShortcutFolders {
    std::string desktop;
    std::string programs;
};

// The player's desktop and Start-menu Programs folders (empty where unknown).
ShortcutFolders hostShortcutFolders();

// The shortcut to `exe`: starting in its folder, showing its first icon, with the program's description.
platform::ShellLink shortcutTo(std::string_view exe);

// Writes both shortcuts to `exe`, each over an existing one, making the Start-menu folder when missing. Both
// are tried; the first failure is returned (an unknown folder among them), so that the caller tries again at
// the next start.
Status createShortcuts(const std::string& exe, const ShortcutFolders& folders);
// The same in the player's folders.
Status createShortcuts(const std::string& exe);

} // namespace tolvarin::selfinstall

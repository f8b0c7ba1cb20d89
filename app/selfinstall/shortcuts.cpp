#include "selfinstall/shortcuts.h"

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/os/paths.h"
#include "platform/processes/program_search.h"

namespace tolvarin::selfinstall {

namespace {
// Everything before the last separator.
std::string_view folderOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

Status writeShortcutIn(const std::string& folder, const platform::ShellLink& link) {
    if (!platform::isAbsoluteProgramPath(folder, platform::hostPathRules()))
        return Error{"raccourci : dossier inconnu"};
    TOLVARIN_TRY(platform::makeDirs(folder, 0755));
    return platform::writeShellLink(platform::joinPath(folder, kShortcutName), link);
}
} // namespace

ShortcutFolders hostShortcutFolders() {
    return {platform::desktopFolder(), platform::startMenuProgramsFolder()};
}

platform::ShellLink shortcutTo(std::string_view exe) {
    return {std::string(exe), std::string(folderOf(exe)), std::string(exe), 0,
            std::string(kShortcutDescription)};
}

Status createShortcuts(const std::string& exe, const ShortcutFolders& folders) {
    const platform::ShellLink link = shortcutTo(exe);
    const Status desktop = writeShortcutIn(folders.desktop, link);
    const std::string startMenu =
        folders.programs.empty() ? std::string() : platform::joinPath(folders.programs, kStartMenuFolderName);
    const Status programs = writeShortcutIn(startMenu, link);
    return desktop.ok() ? programs : desktop;
}

Status createShortcuts(const std::string& exe) {
    return createShortcuts(exe, hostShortcutFolders());
}

} // namespace tolvarin::selfinstall

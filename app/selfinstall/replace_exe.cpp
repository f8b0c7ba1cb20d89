#include "selfinstall/replace_exe.h"
#include "base/format.h"
#include "base/text.h"

#include "base/path_clean.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"

namespace tolvarin::selfinstall {

namespace {
// More numbered copies than any run of held files could leave: past this, something else is wrong.
constexpr int kMaxSetAside = 100;

std::string numbered(const std::string& old, int n) {
    return old + "." + std::to_string(n);
}

// The numbered copies ".old.<n>" present beside `target`, as full paths.
std::vector<std::string> numberedCopies(const std::string& target) {
    std::vector<std::string> found;
    const std::string folder = base::parentPath(target, platform::hostPathRules());
    const std::string prefix = base::lastElement(target, platform::hostPathRules()) + ".old.";
    const auto entries = platform::listFolder(folder);
    if (!entries)
        return found;
    for (const platform::FolderEntry& entry : *entries) {
        if (!entry.name.starts_with(prefix) || entry.name.size() == prefix.size())
            continue;
        const std::string_view n = std::string_view(entry.name).substr(prefix.size());
        if (base::isAsciiDigits(n))
            found.push_back(platform::joinPath(folder, entry.name));
    }
    return found;
}

// ".old" when its name is free (it was just removed), else the first free ".old.<n>".
Result<std::string> asideName(const std::string& old) {
    if (!platform::hasEntry(old))
        return old;
    for (int n = 2; n <= kMaxSetAside; ++n)
        if (!platform::hasEntry(numbered(old, n)))
            return numbered(old, n);
    return base::errorf("%s : plus de nom libre pour mettre l'ancienne copie de côté", old);
}
} // namespace

Error rollbackError(const Error& reason, const Status& restored) {
    if (restored.ok())
        return reason;
    return base::errorf("%s ; ancienne copie non remise en place : %s", reason.message,
                        restored.error().message);
}

Result<std::string> replaceExecutable(const std::string& target, std::string_view bytes,
                                      const AdmitFile& admit) {
    using platform::Durability;
    const std::string fresh = target + ".new";
    const std::string old = target + ".old";
    // A ".new" left by an earlier run is replaced; one that stays held fails the update here, before
    // anything has moved.
    TOLVARIN_TRY(platform::removeTree(fresh));
    if (Status written = platform::writeFile(fresh, bytes, 0755, Durability::Flushed); !written.ok()) {
        (void)platform::removeTree(fresh);
        return written.error();
    }
    if (admit) {
        if (Status admitted = admit(fresh); !admitted.ok()) {
            (void)platform::removeTree(fresh);
            return admitted.error();
        }
    }
    // The copies set aside by earlier replacements go, where nothing holds them any more.
    (void)platform::removeTree(old);
    for (const std::string& copy : numberedCopies(target))
        (void)platform::removeTree(copy);
    // The running executable cannot be overwritten but can be renamed; there is none on a first install.
    std::string aside;
    if (platform::fileInfo(target).ok()) {
        Result<std::string> name = asideName(old);
        Status moved = name.ok() ? platform::renameReplace(target, name.value()) : Status(name.error());
        if (!moved.ok()) {
            (void)platform::removeTree(fresh);
            return moved.error();
        }
        aside = std::move(name.value());
    }
    if (Status moved = platform::renameReplace(fresh, target, Durability::Flushed); !moved.ok()) {
        (void)restoreExecutable(target, aside);
        (void)platform::removeTree(fresh);
        return moved.error();
    }
    return aside;
}

Status restoreExecutable(const std::string& target, const std::string& aside) {
    if (aside.empty())
        return {};
    return platform::renameReplace(aside, target, platform::Durability::Flushed);
}

} // namespace tolvarin::selfinstall

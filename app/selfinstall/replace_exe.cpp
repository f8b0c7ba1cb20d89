#include "selfinstall/replace_exe.h"

#include "platform/file_info.h"
#include "platform/files.h"

namespace tolvarin::selfinstall {

Status replaceExecutable(const std::string& target, std::string_view bytes) {
    using platform::Durability;
    const std::string fresh = target + ".new";
    const std::string old = target + ".old";
    if (Status written = platform::writeFile(fresh, bytes, 0755, Durability::Flushed); !written.ok()) {
        (void)platform::removeTree(fresh);
        return written;
    }
    (void)platform::removeTree(old);
    // The running executable cannot be overwritten but can be renamed; there is none on a first install.
    const bool hadTarget = platform::fileInfo(target).ok();
    if (hadTarget) {
        if (Status aside = platform::renameReplace(target, old); !aside.ok()) {
            (void)platform::removeTree(fresh);
            return aside;
        }
    }
    if (Status moved = platform::renameReplace(fresh, target, Durability::Flushed); !moved.ok()) {
        if (hadTarget)
            (void)platform::renameReplace(old, target, Durability::Flushed);
        (void)platform::removeTree(fresh);
        return moved;
    }
    return {};
}

} // namespace tolvarin::selfinstall

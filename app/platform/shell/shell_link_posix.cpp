/*
 * Keeps shell links in a process-wide map by exact path, creating no file; one mutex guards both
 * the map and an optional predicate that makes chosen writes fail.
 */
#include "base/format.h"
#include "platform/shell/shell_link.h"

#include <map>
#include <mutex>

namespace tolvarin::platform {

namespace {
struct Links {
    std::mutex mu;
    std::map<std::string, ShellLink> byPath;
    std::function<bool(const std::string&)> fails;
};

Links& links() {
    static Links all;
    return all;
}
} // namespace

Status writeShellLink(const std::string& linkPath, const ShellLink& link) {
    Links& all = links();
    std::lock_guard lock(all.mu);
    // The predicate runs while the lock is held, so it must not call back into these functions. It
    // is asked before the map changes, so a refused write leaves an earlier link in place.
    if (all.fails && all.fails(linkPath))
        return base::errorf("raccourci %s : écriture refusée", linkPath);
    all.byPath[linkPath] = link;
    return {};
}

namespace memory_shell_links {
void reset() {
    Links& all = links();
    std::lock_guard lock(all.mu);
    all.byPath.clear();
    all.fails = nullptr;
}

std::optional<ShellLink> link(const std::string& linkPath) {
    Links& all = links();
    std::lock_guard lock(all.mu);
    const auto found = all.byPath.find(linkPath);
    if (found == all.byPath.end())
        return std::nullopt;
    return found->second;
}

void failWrites(std::function<bool(const std::string& linkPath)> fails) {
    Links& all = links();
    std::lock_guard lock(all.mu);
    all.fails = std::move(fails);
}
} // namespace memory_shell_links

} // namespace tolvarin::platform

#include "install/extract_folders.h"

#include "base/format.h"
#include "install/addon_backups.h"
#include "install/entry_paths.h"
#include "install/parallel_steps.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>

namespace tolvarin::install {

namespace {
constexpr std::size_t kCopyChunk = 256 * 1024;

// Removes the staging folder when the call ends, however it ends.
struct StagingGuard {
    std::string path;
    ~StagingGuard() { (void)platform::removeTree(path); }
};

std::string parentOf(const std::string& path) {
    const std::size_t cut = path.find_last_of(platform::kPathSeparator);
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Every wanted entry with its target inside staging, in archive order, up to the first entry whose name
// is refused (which then ends the list).
struct Plan {
    std::vector<UnpackStep> steps;
    Status refusal;
};

Plan planSteps(const ZipArchive& archive, const std::string& staging, const std::set<std::string>& wanted) {
    Plan plan;
    const std::string inside = staging + platform::kPathSeparator;
    for (const ZipEntry& entry : archive.entries()) {
        std::string normalised = entry.name;
        for (char& c : normalised)
            if (c == '/')
                c = '\\';
        if (!wanted.contains(normalised.substr(0, normalised.find('\\'))))
            continue; // neither opened nor checked
        std::string target = joinClean(staging, normalised);
        if (!target.starts_with(inside) || !windowsWritesAsNamed(normalised)) {
            plan.refusal = Error{base::format("chemin refusé dans le zip : %s", entry.name)};
            break;
        }
        plan.steps.push_back(UnpackStep{&entry, std::move(target)});
    }
    return plan;
}

Status writeEntry(const ZipArchive& archive, const UnpackStep& step, std::vector<char>& buffer) {
    if (step.entry->isDirectory) {
        (void)platform::makeDirs(step.target, 0755);
        return {};
    }
    (void)platform::makeDirs(parentOf(step.target), 0755);
    auto reader = archive.openEntry(*step.entry);
    if (!reader.ok())
        return reader.error();
    auto file = platform::FileWriter::create(step.target, platform::CreateMode::Truncate, 0666);
    if (!file.ok())
        return file.error();
    Status copyFailure;
    std::uint64_t written = 0;
    while (written < kMaxEntryBytes) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), kMaxEntryBytes - written));
        auto got = reader.value()->read(buffer.data(), want);
        if (!got.ok()) {
            copyFailure = got.error();
            break;
        }
        if (*got == 0)
            break;
        if (auto failed = file.value()->write(std::string_view(buffer.data(), *got)); !failed.ok()) {
            copyFailure = failed;
            break;
        }
        written += *got;
    }
    (void)file.value()->close();
    return copyFailure;
}

bool hasTocAtTop(const std::string& folder) {
    for (const platform::FolderEntry& entry :
         platform::listFolder(folder).value_or(std::vector<platform::FolderEntry>{}))
        if (entry.name.ends_with(".toc"))
            return true;
    return false;
}

// Old copies are removed on other threads while the next folder swaps; all removals end before the call
// returns, so a backup outlives the call only when its removal fails.
class BackupRemovals {
public:
    ~BackupRemovals() { finish(); }
    void remove(const std::string& path) {
        try {
            threads_.emplace_back([path] { (void)removeBackup(path); });
            paths_.push_back(path);
        } catch (const std::system_error&) {
            (void)removeBackup(path);
        }
    }
    // Waits for the removals when one of them is still busy with a backup of the folder whose plain backup
    // is `plain` (that name or a numbered one), about to be looked at again.
    void settle(const std::string& plain) {
        auto ofFolder = [&](const std::string& path) {
            return path.starts_with(plain) && (path.size() == plain.size() || path[plain.size()] == '.');
        };
        if (std::any_of(paths_.begin(), paths_.end(), ofFolder))
            finish();
    }

private:
    void finish() {
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
        paths_.clear();
    }
    std::vector<std::thread> threads_;
    std::vector<std::string> paths_;
};

Status swapIn(const std::string& destination, const std::string& staging, const std::string& name,
              BackupRemovals& removals) {
    const std::string current = joinClean(destination, name);
    const std::string staged = joinClean(staging, name);
    const std::string plainBackup = platform::joinPath(destination, kBackupPrefix + name);
    removals.settle(plainBackup);
    // A backup left by an interrupted run is the only copy when the folder is gone: it is put back first,
    // and a backup is removed only while its folder exists.
    restoreBackup(destination, name);
    std::string backup;
    if (platform::statusFollowingLinks(current)) {
        // A backup that stays held keeps its name; the folder is then set aside under a numbered one.
        (void)removeBackup(plainBackup);
        backup = freeBackupName(destination, name);
        if (auto failed = platform::renameReplace(current, backup); !failed.ok())
            return failed;
    }
    if (auto failed = platform::renameReplace(staged, current); !failed.ok()) {
        if (!backup.empty())
            (void)platform::renameReplace(backup, current);
        return failed;
    }
    if (!backup.empty())
        removals.remove(backup);
    return {};
}
} // namespace

Status extractFolders(const ZipArchive& archive, const std::string& destination,
                      const std::vector<std::string>& names, const std::vector<AddedFile>& added) {
    const std::set<std::string> wanted(names.begin(), names.end());
    const std::string staging = joinClean(destination, kStagingName);
    (void)platform::removeTree(staging);
    StagingGuard guard{staging};

    Plan plan = planSteps(archive, staging, wanted);
    auto unpack = [&](const UnpackStep& step, std::vector<char>& buffer) {
        return writeEntry(archive, step, buffer);
    };
    if (auto failed = runUnpackSteps(plan.steps, staging.size() + 1, unpack, kCopyChunk); !failed.ok())
        return failed;
    if (!plan.refusal.ok())
        return plan.refusal;

    for (const std::string& name : names)
        if (!hasTocAtTop(joinClean(staging, name)))
            return Error{base::format("zip sans %s/*.toc", name)};
    for (const AddedFile& file : added)
        if (wanted.contains(file.folder))
            (void)platform::writeFile(platform::joinPath(staging, file.folder, file.name), file.content,
                                      0644);
    BackupRemovals removals;
    for (const std::string& name : names)
        if (auto failed = swapIn(destination, staging, name, removals); !failed.ok())
            return failed;
    return {};
}

} // namespace tolvarin::install

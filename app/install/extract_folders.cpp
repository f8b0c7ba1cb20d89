#include "install/extract_folders.h"

#include "base/format.h"
#include "base/path_clean.h"
#include "install/addon_backups.h"
#include "install/entry_paths.h"
#include "install/parallel_steps.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"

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
            plan.refusal = base::errorf("chemin refusé dans le zip : %s", entry.name);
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
    // The target is joinClean's, clean and below staging: its parent is never a root.
    (void)platform::makeDirs(base::parentPath(step.target, platform::hostPathRules()), 0755);
    TOLVARIN_TRY_ASSIGN(const auto reader, archive.openEntry(*step.entry));
    TOLVARIN_TRY_ASSIGN(const auto file,
                        platform::FileWriter::create(step.target, platform::CreateMode::Truncate, 0666));
    Status copyFailure;
    std::uint64_t written = 0;
    while (written < kMaxEntryBytes) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), kMaxEntryBytes - written));
        auto got = reader->read(buffer.data(), want);
        if (!got.ok()) {
            copyFailure = got.error();
            break;
        }
        if (*got == 0)
            break;
        if (auto failed = file->write(std::string_view(buffer.data(), *got)); !failed.ok()) {
            copyFailure = failed;
            break;
        }
        written += *got;
    }
    (void)file->close();
    return copyFailure;
}

bool hasTocAtTop(const std::string& folder) {
    for (const platform::FolderEntry& entry :
         platform::listFolder(folder).value_or(std::vector<platform::FolderEntry>{}))
        if (entry.name.ends_with(".toc"))
            return true;
    return false;
}

// Old copies are removed on other threads once every folder of the archive is in; all removals end before
// the call returns, so a backup outlives the call only when its removal fails.
class BackupRemovals {
public:
    ~BackupRemovals() {
        for (std::thread& thread : threads_)
            thread.join();
    }
    void remove(const std::string& path) {
        try {
            threads_.emplace_back([path] { (void)removeBackup(path); });
        } catch (const std::system_error&) {
            (void)removeBackup(path);
        }
    }

private:
    std::vector<std::thread> threads_;
};

// A folder swapped in, and where its old copy waits until the whole archive is in (empty: it had none).
struct Swapped {
    std::string name;
    std::string current;
    std::string backup;
};

Status swapIn(const std::string& destination, const std::string& staging, const std::string& name,
              std::vector<Swapped>& swapped) {
    const std::string current = joinClean(destination, name);
    const std::string staged = joinClean(staging, name);
    // A backup left by an interrupted run is the only copy when the folder is gone: it is put back first,
    // and a backup is removed only while its folder exists.
    restoreBackup(destination, name);
    std::string backup;
    if (platform::statusFollowingLinks(current)) {
        // A backup that stays held keeps its name; the folder is then set aside under a numbered one. The
        // backups of this call stand for folders that may still have to go back.
        const std::string plain = platform::joinPath(destination, kBackupPrefix + name);
        if (std::none_of(swapped.begin(), swapped.end(), [&](const Swapped& s) { return s.backup == plain; }))
            (void)removeBackup(plain);
        backup = freeBackupName(destination, name);
        TOLVARIN_TRY(platform::renameFolder(current, backup));
    }
    if (auto failed = platform::renameFolder(staged, current); !failed.ok()) {
        if (!backup.empty())
            (void)platform::renameFolder(backup, current);
        return failed;
    }
    swapped.push_back(Swapped{name, current, backup});
    return {};
}

// Takes the folders already swapped in out again, the last first, and puts their old copies back: the client
// keeps its old set whole. A new folder goes back into staging, which is removed with it. A folder that
// cannot be taken out keeps its backup, which a later run removes once the folder is current again.
void putBack(const std::string& staging, const std::vector<Swapped>& swapped) {
    for (auto it = swapped.rbegin(); it != swapped.rend(); ++it) {
        // Its staged name is free again since it went in.
        if (!platform::renameFolder(it->current, joinClean(staging, it->name)).ok())
            continue;
        // Killed here, the folder is missing and its unmarked backup is put back by the next run.
        if (!it->backup.empty())
            (void)platform::renameFolder(it->backup, it->current);
    }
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
    TOLVARIN_TRY(runUnpackSteps(plan.steps, staging.size() + 1, unpack, kCopyChunk));
    if (!plan.refusal.ok())
        return plan.refusal;

    for (const std::string& name : names)
        if (!hasTocAtTop(joinClean(staging, name)))
            return base::errorf("zip sans %s/*.toc", name);
    for (const AddedFile& file : added)
        if (wanted.contains(file.folder))
            (void)platform::writeFile(platform::joinPath(staging, file.folder, file.name), file.content,
                                      0644);
    // All or nothing: the old copies stay until every folder is in, and a folder that cannot go in takes the
    // ones before it back out.
    std::vector<Swapped> swapped;
    for (const std::string& name : names)
        if (auto failed = swapIn(destination, staging, name, swapped); !failed.ok()) {
            putBack(staging, swapped);
            return failed;
        }
    BackupRemovals removals;
    for (const Swapped& done : swapped)
        if (!done.backup.empty())
            removals.remove(done.backup);
    return {};
}

} // namespace tolvarin::install

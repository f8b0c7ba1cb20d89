#pragma once
// The one way an addon's archive goes into the forever clients: for each client, under the lock of its
// AddOns folder, the leftovers of an interrupted swap are cleared, dev-linked folders are left alone, the
// installed versions decide, and only then is the archive fetched (at most once per call, when the first
// client needs it) and its folders swapped in (extract_folders.h).
#include "base/error.h"
#include "core/app_fwd.h"
#include "install/extract_folders.h"
#include "install/zip_archive.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvarin::install {

// An archive once it is had: open, or the reason it cannot be read, which fails the install of every client
// that needs it and is reported per client.
struct FetchedArchive {
    std::unique_ptr<ZipArchive> zip;
    Status unreadable;
};

// What one kind of addon brings: its folders and how its installs are judged and reported.
struct AddonFolders {
    // The top-level folders of the archive, swapped in this order; a client where any of them is a dev
    // link is left alone.
    std::vector<std::string> folders;
    // The installed version of one folder (its path), empty when it has none.
    std::function<std::string(const std::string& folder)> version;
    // Whether a client whose folders hold `installed` (one version per folder) needs the archive.
    std::function<bool(const std::vector<std::string>& installed)> needed;
    // Gets the archive; an error ends the call before any further client. The archive (and what it reads
    // from) lives until the call returns.
    std::function<Result<FetchedArchive>()> fetch;
    // Files written into the unpacked folders before the swap.
    std::vector<AddedFile> added;
    // Told of every install tried: the client, what it held before, and how the install ended.
    std::function<void(const std::string& client, const std::vector<std::string>& before,
                       const Status& outcome)>
        report;
};

// Fails only when the archive cannot be had; a client whose install fails is reported and the next one is
// tried. Call under app.mu.
Status installInClients(core::App& app, const std::vector<std::string>& clients, const AddonFolders& addon);

} // namespace tolvarin::install

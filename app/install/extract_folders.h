#pragma once
// Replaces whole top-level addon folders of a client's Interface\AddOns folder with the folders of the same
// names from a zip archive: everything is unpacked into a staging folder, every folder must hold a "*.toc"
// at its top before anything in the destination changes, and each folder is then swapped in by renames
// through a backup. The folders of one archive go in all or nothing: the backups stay until every folder is
// in, and when one cannot go in, those already in are taken out and their backups put back.
#include "base/error.h"
#include "install/zip_archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::install {

// At most this many bytes of one entry are written; the rest of it is dropped without an error.
inline constexpr std::uint64_t kMaxEntryBytes = 209715200;

// A file that the caller adds to one of the unpacked folders before the swap, so that it arrives with the
// folder or not at all (the guide addon's install marker): a process ended right after the swap must not
// leave the new folder without it. A failure to write it is ignored.
struct AddedFile {
    std::string folder; // one of the wanted names
    std::string name;
    std::string content; // written with mode 0644
};

// `names` are the wanted top-level folders, matched exactly (letter case included), swapped in list order.
Status extractFolders(const ZipArchive& archive, const std::string& destination,
                      const std::vector<std::string>& names, const std::vector<AddedFile>& added = {});

} // namespace tolvarin::install

#pragma once
// The verified download of the Questie bundle archive to a temporary file in the data folder.
#include "base/clock.h"
#include "base/error.h"
#include "core/app_fwd.h"
#include "core/seen_files.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvarin::questie {

// At most this many bytes of the archive are read.
inline constexpr std::uint64_t kQuestieArchiveLimit = 524288000;
// The asset's own client limits the whole exchange (connection, redirects, body) to this.
inline constexpr std::chrono::minutes kQuestieDownloadTimeout{15};

// Whether a temporary archive last written `ageNanos` ago is what a killed update left: older than a download
// may last (a younger one may be another process's download). One with a time in the future was written while
// the PC's clock was ahead: such an archive is stale once the previous look found it with the same size and
// time, since a download in progress stamps the present.
bool staleArchive(std::int64_t ageNanos, bool unchangedSincePreviousLook);

// Removes the stale "questie-*.zip" files of `dir`; failures are ignored. `futureArchives` holds the
// archives with a time in the future that the previous look kept, and is left holding this look's.
void removeStaleArchives(const std::string& dir, base::WallClock& clock, core::FileStamps& futureArchives);

// Streams the asset at `url` (which must lie under app.githubWeb's Questie release downloads) into a new
// "questie-*.zip" in app.dir while computing its SHA-256, then checks the size (when above 0) and the
// digest (when it begins with "sha256:"). Returns the file's path; after an error no file is left.
Result<std::string> downloadQuestie(core::App& app, const std::string& url, std::int64_t size,
                                    const std::string& digest);

} // namespace tolvarin::questie

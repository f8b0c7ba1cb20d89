/*
 * Downloads a Questie archive into a fresh temporary file and clears away old ones.
 * downloadQuestie checks the address, sends the request, and copies the body to disk while hashing
 * it; the path is returned only after the size and digest checks that apply, and a failed copy or
 * check removes the file. Archives left behind are recognised by the same name pattern and removed
 * by removeStaleArchives, which keeps its memory between looks in the caller's FileStamps.
 */
#include "questie/download_questie.h"

#include "base/format.h"
#include "base/timestamp.h"
#include "core/app.h"
#include "platform/env/wall_clock.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/network/http.h"
#include "platform/os/paths.h"
#include "platform/trust/sha256.h"
#include "questie/latest_questie.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tolvarin::questie {

namespace {
constexpr std::size_t kChunk = 64 * 1024;

struct TempArchive {
    std::string path;
    std::unique_ptr<platform::FileWriter> file;
};

// A new file named questie-<random>.zip, created exclusively so that an existing file is never reused.
Result<TempArchive> createTempArchive(const std::string& dir) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Up to 100 taken names are skipped. The next draw goes to create even if taken, so the loop
    // ends with an error instead of running on. Exclusive creation also covers a file that appears
    // after the hasEntry test.
    for (int attempt = 0;; ++attempt) {
        const std::string path =
            platform::joinPath(dir, "questie-" + std::to_string(random() % 10000000000ull) + ".zip");
        if (platform::hasEntry(path) && attempt < 100)
            continue; // taken: draw another name
        TOLVARIN_TRY_ASSIGN(auto file,
                            platform::FileWriter::create(path, platform::CreateMode::Exclusive, 0644));
        return TempArchive{path, std::move(file)};
    }
}

struct Copied {
    std::uint64_t bytes = 0;
    std::string sha256;
};

// Copies the body into the file and the digest in one pass, up to the limit.
Result<Copied> copyBody(platform::HttpResponse& response, platform::FileWriter& file, std::uint64_t limit) {
    platform::Sha256 hash;
    std::vector<char> buffer(kChunk);
    Copied copied;
    while (copied.bytes < limit) {
        // The last read is cut to what the limit leaves, so the file never grows past it.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - copied.bytes));
        TOLVARIN_TRY_ASSIGN(const std::size_t got, response.read(buffer.data(), want));
        if (got == 0)
            break;
        const std::string_view chunk(buffer.data(), got);
        TOLVARIN_TRY(file.write(chunk));
        hash.update(chunk);
        copied.bytes += got;
    }
    copied.sha256 = hash.finishHex();
    return copied;
}
} // namespace

// A negative age means a modification time ahead of the clock, for instance after the clock was
// set back. Age says nothing then, so the file goes only if it did not change between two looks; a
// running download would have grown.
bool staleArchive(std::int64_t ageNanos, bool unchangedSincePreviousLook) {
    const std::int64_t longestDownload =
        std::chrono::duration_cast<std::chrono::nanoseconds>(kQuestieDownloadTimeout).count();
    return ageNanos > longestDownload || (ageNanos < 0 && unchangedSincePreviousLook);
}

void removeStaleArchives(const std::string& dir, base::WallClock& clock, core::FileStamps& futureArchives) {
    const std::int64_t now = base::unixNanos(clock.now());
    // Takes the stamps of the previous look and leaves the map empty, so that archives gone since
    // then drop out of it.
    core::FileStamps previous = std::exchange(futureArchives, {});
    for (const platform::FolderEntry& entry :
         platform::listFolder(dir).value_or(std::vector<platform::FolderEntry>{})) {
        if (!entry.name.starts_with("questie-") || !entry.name.ends_with(".zip"))
            continue;
        const std::string path = platform::joinPath(dir, entry.name);
        auto info = platform::fileInfo(path);
        if (!info.ok())
            continue;
        // Size and time together tell whether the file was touched since the previous look.
        const core::FileStamp stamp{info->size, info->modifiedUnixNanos};
        const auto known = previous.find(path);
        const std::int64_t age = now - stamp.modifiedUnixNanos;
        if (staleArchive(age, known != previous.end() && known->second == stamp) &&
            platform::removeTree(path).ok())
            continue;
        // Kept, or held by another program: the next look compares it with this one.
        if (age < 0)
            futureArchives.emplace(path, stamp);
    }
}

Result<std::string> downloadQuestie(core::App& app, const std::string& url, std::int64_t size,
                                    const std::string& digest) {
    const std::string allowed = app.githubWeb + "/Questie/Questie/releases/download/";
    // The prefix ends in a slash and is tested before any request, so an address elsewhere is
    // never contacted.
    if (!url.starts_with(allowed))
        return base::errorf("adresse de téléchargement Questie inattendue : %s", url);

    platform::HttpClientOptions options;
    options.timeout = app.questieDownloadTimeout.value_or(kQuestieDownloadTimeout);
    const std::unique_ptr<platform::HttpClient> client = platform::HttpClient::create(options);
    platform::HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", githubUserAgent()}};
    TOLVARIN_TRY_ASSIGN(const std::unique_ptr<platform::HttpResponse> response, client->send(request));
    if (response->status() != 200)
        return base::errorf("téléchargement Questie : HTTP %d", response->status());

    // Created only after a 200 answer, so a refused request leaves no file behind.
    TOLVARIN_TRY_ASSIGN(TempArchive temp, createTempArchive(app.dir));
    // With a listed size, one byte past it is enough to tell a longer body, whatever the server announces.
    std::uint64_t limit = kQuestieArchiveLimit;
    // For a listed size of 1000 the limit is 1001: a body of 5000 stops at 1001 bytes and one of
    // 400 ends at 400, and both fail the comparison with 1000.
    if (size > 0)
        limit = std::min(limit, static_cast<std::uint64_t>(size) + 1);
    // The result is kept instead of returned at once on error, because the file must first be
    // closed and removed.
    auto copied = copyBody(*response, *temp.file, limit);
    (void)temp.file->close();

    Status failed;
    constexpr std::string_view kShaPrefix = "sha256:";
    if (!copied.ok())
        failed = copied.error();
    else if (size > 0 && copied->bytes != static_cast<std::uint64_t>(size))
        failed = base::errorf("téléchargement Questie incomplet (%d / %d octets)", copied->bytes, size);
    else if (digest.starts_with(kShaPrefix) &&
             copied->sha256 != std::string_view(digest).substr(kShaPrefix.size()))
        failed = Error{"empreinte du zip Questie incorrecte"};
    if (!failed.ok()) {
        (void)platform::removeTree(temp.path);
        return failed.error();
    }
    // The file stays on disk and is the caller's to remove.
    return temp.path;
}

} // namespace tolvarin::questie

#include "sync/upload.h"

#include "base/text.h"
#include "base/timestamp.h"
#include "core/app.h"
#include "core/sha.h"
#include "core/version.h"
#include "platform/env/wall_clock.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "sync/share_data.h"
#include "wow/clients.h"

#include <map>
#include <utility>

namespace tolvarin::sync {

bool uploadCandidate(std::uint64_t size, std::int64_t ageNanos, bool unchangedSincePreviousWalk) {
    if (size < 1 || size > kUploadMaxSize)
        return false;
    return ageNanos >= kUploadMinAgeNanos || (ageNanos < 0 && unchangedSincePreviousWalk);
}

Status upload(core::App& app, std::string_view content) {
    platform::HttpRequest request{"POST",
                                  app.api + "/v1/upload",
                                  {{"Content-Type", "text/plain; charset=utf-8"},
                                   {"X-Tolvarin-Client", std::string("app/") + core::appVersion}},
                                  std::string(content)};
    TOLVARIN_TRY_ASSIGN(const std::unique_ptr<platform::HttpResponse> response, app.http->send(request));
    const int status = response->status();
    // The answer is read whatever the status; a failed read leaves it empty.
    auto answer = platform::readBody(*response, kUploadAnswerLimit);
    if (status == 200)
        return {};
    return base::errorf("HTTP %d : %s", status,
                        base::trimSpace(answer.ok() ? answer.value() : std::string()));
}

int uploadAll(core::App& app) {
    int sent = 0;
    const std::string wowDir = app.readState(&core::State::WowDir);
    const auto uploaded = [&app](const std::string& key) {
        return app.editState([&](core::State& s) { return s.Uploaded.count(key) > 0; });
    };
    // Only the files met in this walk are remembered, so the memory follows the game folders.
    core::SeenFiles seenFiles = app.takeSeenFiles();
    const std::map<std::string, core::SeenFile> previous = std::exchange(seenFiles.byPath, {});
    // One buffer for the walk, reserved to the largest file sent: a 5 MiB file after another reuses the same
    // memory instead of fresh pages and copies as it grows. Pages are touched only by what is read.
    std::string content;
    content.reserve(kUploadMaxSize);
    // The clients are found anew, as in every step of a sync: a game installed or moved while the program
    // runs is picked up by the next sync, without a restart.
    for (const wow::Client& client : wow::findClients(wowDir)) {
        for (const std::string& file : wow::savedFiles(client)) {
            auto info = platform::fileInfo(file);
            if (!info.ok() || info->isFolder)
                continue;
            const core::FileStamp stamp{info->size, info->modifiedUnixNanos};
            const auto known = previous.find(file);
            const bool unchanged = known != previous.end() && known->second.stamp == stamp;
            if (!uploadCandidate(info->size, base::unixNanos(app.wallClock->now()) - stamp.modifiedUnixNanos,
                                 unchanged)) {
                // Noted unread: the next walk tells whether it changed meanwhile.
                seenFiles.byPath[file] = core::SeenFile{stamp, false, false, {}};
                continue;
            }
            if (unchanged && known->second.read) {
                const core::SeenFile& seen = seenFiles.byPath.emplace(file, known->second).first->second;
                // Unchanged: nothing to send, unless its last upload failed.
                if (!seen.shared || uploaded(seen.digest))
                    continue;
            }
            if (!platform::readFileInto(file, content, kUploadMaxSize).ok()) {
                seenFiles.byPath.try_emplace(file, core::SeenFile{stamp, false, false, {}});
                continue;
            }
            seenFiles.bytesRead += content.size();
            core::SeenFile& seen = seenFiles.byPath[file];
            seen = core::SeenFile{
                stamp, true, shareDataValue(content) == std::optional<std::string_view>("true"), {}};
            if (!seen.shared)
                continue;
            seen.digest = core::sha(content);
            const std::string key = seen.digest;
            if (uploaded(key))
                continue;
            if (Status failed = upload(app, content); !failed.ok()) {
                app.logf("envoi échoué : %v", failed.error());
                continue;
            }
            app.editState([&](core::State& s) {
                s.Uploaded[key] = true;
                s.LastUpload = app.wallClock->now();
            });
            ++sent;
        }
    }
    app.keepSeenFiles(std::move(seenFiles));
    if (sent > 0) {
        app.saveState();
        app.logf("%d fichier(s) envoyé(s)", sent);
    }
    return sent;
}

} // namespace tolvarin::sync

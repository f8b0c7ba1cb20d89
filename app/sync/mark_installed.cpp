#include "sync/mark_installed.h"

#include "core/app.h"
#include "core/version.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "wow/addons_lock.h"
#include "wow/clients.h"

#include <cstdio>

namespace tolvarin::sync {

std::string presenceContent(std::string_view version, std::string_view seen, bool running, std::int64_t ts) {
    return "-- Écrit par l'app Tolvarin : ne pas modifier.\n"
           "local _, ns = ...\n" +
           base::format("ns.app = { version = %q, seen = %q, running = %t, ts = %d }\n", version, seen,
                        running, ts);
}

namespace {
// Writes the content where it differs; the caller holds the App's presence lock. A sync (`underSync`: under
// app.mu) writes under the lock of each AddOns folder, so that no other copy's swap of the addon meets the
// write; the exit step never waits and writes as it finds the folder.
void writeLocked(core::App& app, const std::string& content, bool underSync) {
    const std::string wowDir = app.readState(&core::State::WowDir);
    // The clients are found anew at each write, as in every step of a sync: a game installed or moved while
    // the program runs is picked up by the next sync, without a restart.
    for (const wow::Client& client : wow::findClients(wowDir)) {
        wow::AddonsLock lock;
        if (underSync && !(lock = wow::lockAddons(app, client.Dir)))
            continue;
        const std::string path = platform::joinPath(client.Addon, "Data", "App.lua");
        // One byte more than the content is enough to see a difference.
        auto existing = platform::readFile(path, content.size() + 1);
        if (existing.ok() && existing.value() == content)
            continue;
        if (Status failed = platform::writeFile(path, content, 0644); !failed.ok())
            app.logf("écriture impossible : %s : %v", path, failed.error());
    }
}
} // namespace

void markInstalled(core::App& app, Presence presence) {
    const bool running = presence == Presence::Running;
    const base::Timestamp now = app.wallClock->now();
    const base::CivilTime today = now.civil();
    char seen[32];
    std::snprintf(seen, sizeof seen, "%04lld-%02d-%02d", static_cast<long long>(today.year), today.month,
                  today.day);
    const std::string content = presenceContent(core::appVersion, seen, running, now.unixSeconds);
    // Once the program has said that it stopped, a sync still running may not say otherwise.
    (void)app.writePresenceUnlessFinal(!running, [&] { writeLocked(app, content, running); });
}

void writePresence(core::App& app, const std::string& content) {
    app.writePresence([&] { writeLocked(app, content, false); });
}

} // namespace tolvarin::sync

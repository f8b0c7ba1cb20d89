#include "questie/update_questie.h"

#include "base/timestamp.h"
#include "core/app.h"
#include "install/install_in_clients.h"
#include "install/version_order.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "questie/addon_version.h"
#include "questie/bundle_tag.h"
#include "questie/download_questie.h"
#include "questie/latest_questie.h"
#include "wow/forever_clients.h"

#include <optional>
#include <utility>
#include <vector>

namespace tolvarin::questie {

namespace {
constexpr std::int64_t kThrottleSeconds = 6 * 60 * 60;

std::string addOnsFolder(const std::string& client) {
    return platform::joinPath(client, "Interface", "AddOns");
}

// A client misses QuestieDB when its QuestieDB folder yields no version (a dev link counts like any folder).
bool someClientMissesQuestieDb(const std::vector<std::string>& clients) {
    for (const std::string& client : clients)
        if (addonVersion(platform::joinPath(addOnsFolder(client), "QuestieDB")).empty())
            return true;
    return false;
}

// Less than six hours since `checked`; the zero time counts as long ago.
bool checkedRecently(const base::Timestamp& checked, const base::Timestamp& now) {
    if (checked.isZero())
        return false;
    const std::int64_t seconds = now.unixSeconds - checked.unixSeconds;
    // The nanoseconds settle an exact tie: 21600 seconds apart with now.nanos 400 and
    // checked.nanos 500 is just short of six hours, so still recent; with both at 500 the check is
    // due.
    return seconds < kThrottleSeconds || (seconds == kThrottleSeconds && now.nanos < checked.nanos);
}

// The connection's cost, asked at most once per call and only when an update could wait for it.
class ConnectionCost {
public:
    explicit ConnectionCost(core::App& app) : app_(app) {}
    bool metered() {
        if (!metered_)
            metered_ = app_.meteredConnection && app_.meteredConnection();
        return *metered_;
    }

private:
    core::App& app_;
    std::optional<bool> metered_;
};

// The part of a call that follows the listing request: the temporary archive and the clients' installs.
class QuestieRun {
public:
    QuestieRun(core::App& app, QuestieCheck check, ConnectionCost& cost)
        : app_(app), check_(check), cost_(cost) {}
    // Removes the temporary archive (closed by then), then saves the state, however the call ends.
    ~QuestieRun() {
        if (!archive_.empty())
            (void)platform::removeTree(archive_);
        app_.saveState();
    }

    Status run(const std::vector<std::string>& clients) {
        TOLVARIN_TRY_ASSIGN(const QuestieRelease chosen, latestQuestie(app_));
        const auto published = matchBundleTag(chosen.release.TagName);
        if (!published)
            return base::errorf("version Questie illisible : %s", chosen.release.TagName);
        app_.editState(
            [&](core::State& s) { s.QuestieLatest = published->questie + " / " + published->questieDb; });

        TOLVARIN_TRY(install::installInClients(app_, clients, bundle(*published, chosen.asset)));
        if (waited_ && !app_.questieWaits())
            app_.logf("connexion limitée : la mise à jour de Questie attendra");
        app_.setQuestieWaits(waited_);
        const bool missing = someClientMissesQuestieDb(clients);
        app_.editState([&](core::State& s) { s.QuestieMissing = missing; });
        return {};
    }

private:
    // The pair as one archive's folders: a client is updated when either is missing or older, but an older
    // pair waits while the connection is metered unless the player asked; the archive fails the call when
    // it cannot be had or opened, an extraction failure is logged.
    install::AddonFolders bundle(const BundleVersions& published, const ghAsset& asset) {
        install::AddonFolders pair;
        pair.folders = {"Questie", "QuestieDB"};
        pair.version = addonVersion;
        pair.needed = [this, published](const std::vector<std::string>& installed) {
            const std::string& questie = installed[0];
            const std::string& questieDb = installed[1];
            if (questie.empty() || questieDb.empty())
                return true;
            if (!install::newer(published.questie, questie) &&
                !install::newer(published.questieDb, questieDb))
                return false;
            if (check_ == QuestieCheck::Now || !cost_.metered())
                return true;
            waited_ = true;
            return false;
        };
        pair.fetch = [this, asset]() -> Result<install::FetchedArchive> {
            TOLVARIN_TRY_ASSIGN(archive_, downloadQuestie(app_, asset.URL, asset.Size, asset.Digest));
            TOLVARIN_TRY_ASSIGN(auto zip, install::ZipArchive::openFile(archive_));
            return install::FetchedArchive{std::move(zip), {}};
        };
        pair.report = [this, published](const std::string& client, const std::vector<std::string>& before,
                                        const Status& outcome) {
            if (!outcome.ok())
                app_.logf("Questie : installation impossible dans %s : %v", client, outcome.error());
            else
                app_.logf("Questie %s + QuestieDB %s installés dans %s (avant : %q / %q)", published.questie,
                          published.questieDb, client, before[0], before[1]);
        };
        return pair;
    }

    core::App& app_;
    const QuestieCheck check_;
    ConnectionCost& cost_;
    bool waited_ = false; // some client's update waits for an unmetered connection
    // Empty until a download succeeds; updateClient reads that as "download needed" and the
    // destructor as "nothing to remove".
    std::string archive_;
};
} // namespace

Status updateQuestie(core::App& app, QuestieCheck check) {
    // A forced update is a run of its own: a client left busy by the last sync is tried again.
    if (check == QuestieCheck::Now)
        app.forgetBusyClients();
    core::FileStamps futureArchives = app.takeFutureArchives();
    removeStaleArchives(app.dir, *app.wallClock, futureArchives);
    app.keepFutureArchives(std::move(futureArchives));

    const base::Timestamp now = app.wallClock->now();
    // A check stamped later than now was made while the PC's clock was ahead: it is brought back to now and
    // saved, so that the pause ends at most six hours after the clock was set right, not as long after as the
    // clock was ahead.
    const bool checkedInTheFuture = app.editState([&](core::State& s) {
        if (!base::later(s.QuestieChecked, now))
            return false;
        s.QuestieChecked = now;
        return true;
    });
    // The ways out before the listing request, which save the state only for that.
    const auto noRequest = [&]() -> Status {
        if (checkedInTheFuture)
            app.saveState();
        return {};
    };
    const core::State state = app.readState();
    // The clients are found anew, as in every step of a sync: a game installed or moved while the program
    // runs is picked up by the next sync, without a restart.
    const std::vector<std::string> clients = wow::foreverClients(state.WowDir);
    const bool missing = someClientMissesQuestieDb(clients);
    app.editState([&](core::State& s) { s.QuestieMissing = missing; });
    if (clients.empty())
        return noRequest();
    ConnectionCost cost(app);
    // An update left waiting for an unmetered connection is looked for again as soon as there is one.
    if (check != QuestieCheck::Now && !missing && checkedRecently(state.QuestieChecked, now) &&
        (!app.questieWaits() || cost.metered()))
        return noRequest();

    app.editState([&](core::State& s) { s.QuestieChecked = now; });
    return QuestieRun(app, check, cost).run(clients);
}

} // namespace tolvarin::questie

/*
 * Runs updateQuestie from end to end on a made-up game folder, with a local service in GitHub's
 * place and the app's state in a temporary folder. Tests set the installed versions, the saved
 * state, the clock or the connection's cost, call the update, then judge it by the requests
 * received, app.log, state.json and the add-on files. An update cleans up leftovers, decides
 * whether the listing is due, compares installed versions with the chosen release, and downloads
 * one archive for the clients that need it. Requests and log lines add up within a test, so loops
 * clear them or compare with an earlier count.
 */
#include "questie/update_questie.h"

#include "base/timestamp.h"
#include "core/app.h"
#include "core/sha.h"
#include "core/state.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"
#include "platform/files/lock_file.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/game_tree.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "support/zip_builder.h"

#include <gtest/gtest.h>
#include <optional>

#include <atomic>
#include <functional>
#include <system_error>

namespace tolvarin::questie {

namespace {
// The service, the game tree and the data folder come before app, which is built on the service's
// address and the folder. Each test gets a new fixture, so it starts with no state.json and a
// state in which Questie was never checked.
class UpdateQuestie : public ::testing::Test {
protected:
    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    // The versions in the two .toc files match the published tag. Questie.lua and Data.lua serve
    // as markers: installAddon does not write them, so their presence in a client shows that this
    // archive was unpacked there.
    std::string bundle = test::ZipBuilder()
                             .file("Questie/Questie.toc", "## Version: 10.1.2\n")
                             .file("Questie/Questie.lua", "new questie")
                             .file("QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n")
                             .file("QuestieDB/Data.lua", "new db")
                             .build();

    void SetUp() override {
        app->githubApi = app->githubWeb = local.base();
        // editState changes the state in memory without writing state.json. That lets saved() tell
        // whether the update itself saved anything.
        app->editState([&](core::State& s) { s.WowDir = game.root; });
        app->meteredConnection = meteredHook();
        publish("bundle/v10.1.2+2.3.4");
    }

    // The connection's cost as the tests set it, and how often the program asked for it.
    bool metered = false;
    int costAsks = 0;
    // The hook reads metered when it is called, so a test may change the cost after installing it.
    // Counting the calls lets tests check that the cost is not asked for when it could not matter.
    std::function<bool()> meteredHook() {
        return [this] {
            ++costAsks;
            return metered;
        };
    }

    // Without a given digest, the one of the current bundle is used, so a test that changes bundle
    // must do so before calling this. The draft 11.0.0 and the prerelease 10.9.0 come first in the
    // listing and are newer; an update that did not pass over them would not install the bundle.
    void publish(const std::string& tag, std::string digest = "") {
        if (digest.empty())
            digest = "sha256:" + core::sha(bundle);
        local.publish("Questie-10.1.2.zip", bundle);
        local.publish("releases.json", R"([
            {"tag_name": "bundle/11.0.0+3.0.0", "draft": true,
             "assets": [{"name": "Questie-11.zip", "browser_download_url": "{{base}}/Questie/Questie/releases/download/d/Questie-11.zip"}]},
            {"tag_name": "bundle/10.9.0+2.9.0", "prerelease": true,
             "assets": [{"name": "Questie-10.9.zip", "browser_download_url": "{{base}}/Questie/Questie/releases/download/p/Questie-10.9.zip"}]},
            {"tag_name": ")" + tag + R"(", "assets": [
              {"name": "Questie-10.1.2.zip", "size": )" +
                                           std::to_string(bundle.size()) + R"(, "digest": ")" + digest +
                                           R"(",
               "browser_download_url": "{{base}}/Questie/Questie/releases/download/b/Questie-10.1.2.zip"}]}])");
    }

    // Counts what the service received since its requests were last cleared. Listings and
    // downloads share that record, so clearing it resets both counts.
    std::size_t listings() const {
        return local.service.requestsTo("/repos/Questie/Questie/releases").size();
    }
    // Counts requests for the file itself, at the address the service serves assets from, and not
    // those for the release address that leads to it.
    std::size_t downloads() const { return local.service.requestsTo("/assets/Questie-10.1.2.zip").size(); }
    std::string log() const { return test::readAll(data.sub("app.log")); }
    // Reads the file on disk and not the app's memory, so a change that was never written does not
    // show. No file gives nullopt, which tests use to mean that the update did not save.
    std::optional<core::State> saved() const {
        if (!test::exists(data.sub("state.json")))
            return std::nullopt;
        return core::decodeState(test::readAll(data.sub("state.json")));
    }
    // Matches the prefix alone, whatever the ending, so a partial file under another extension
    // would count too. A folder that cannot be read ends the walk without throwing.
    bool tempLeft() const {
        std::error_code ec;
        for (fs::directory_iterator it(platform::u8path(data.path()), ec), end; !ec && it != end;
             it.increment(ec))
            if (platform::pathText(it->path().filename()).starts_with("questie-"))
                return true;
        return false;
    }
    // Installs the pair at the versions of the published bundle and gives the client's path back,
    // so it can wrap addClient. It leaves out the .lua markers, which keeps an unwanted
    // reinstallation visible.
    std::string current(const std::string& client) {
        game.installAddon(client, "Questie", "10.1.2");
        game.installAddon(client, "QuestieDB", "2.3.4");
        return client;
    }
    // The wall clock of the tests that read time stamps; the others keep the real one, which the files'
    // own times follow.
    test::FakeWallClock wall{*base::parseRfc3339("2026-06-15T12:00:00.5+02:00")};
    // A negative argument gives a time in the future. Only whole seconds are changed and the
    // clock's half second is kept, so the differences from now are exact, which the checks one
    // second either side of six hours need.
    base::Timestamp secondsAgo(std::int64_t seconds) {
        base::Timestamp t = wall.now();
        t.unixSeconds -= seconds;
        return t;
    }
};

TEST_F(UpdateQuestie, LeftoversOfAnInterruptedSwapGoEvenWhenTheClientIsCurrent) {
    const std::string client = current(game.addClient("_classic_era_"));
    const std::string relative = "World of Warcraft/_classic_era_/Interface/AddOns/";
    // These are the names a swap uses: .tolvarin-new holds the unpacked files before they are put
    // in place, and .tolvarin-old- followed by the add-on's name holds the copy that was moved
    // aside.
    game.dir.write(relative + ".tolvarin-new/Questie/Questie.toc", "staged");
    game.dir.write(relative + ".tolvarin-old-Questie/Questie.toc", "old copy");
    game.dir.write(relative + ".tolvarin-old-QuestieDB/QuestieDB.toc", "old db");
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::Now).ok());
    // Nothing needed installing, so the cleaning cannot be a side effect of an installation. Last
    // comes a check that the add-on in place was not swept away with the leftovers.
    EXPECT_EQ(downloads(), 0u);
    for (const char* leftover : {".tolvarin-new", ".tolvarin-old-Questie", ".tolvarin-old-QuestieDB"})
        EXPECT_FALSE(test::exists(game.addons(client, leftover))) << leftover;
    EXPECT_TRUE(test::exists(game.addons(client, "Questie/Questie.toc")));
}

TEST_F(UpdateQuestie, AnArchiveLeftByAKilledUpdateGoesAtTheNextOne) {
    // An hour is past the 15-minute limit, so this one goes at the first call. The fresh one must
    // survive both calls, as another process may still be writing it. There is no client in the
    // game folder, so the cleaning does not depend on having something to update.
    test::setAge(data.write("questie-123.zip", "killed download"), std::chrono::hours(1));
    const std::string fresh = data.write("questie-456.zip", "download in progress");
    // Left while the clock was an hour ahead: it goes at the update after the one that found it unchanged.
    const std::string ahead = data.write("questie-789.zip", "killed download, clock ahead");
    test::setAge(ahead, -std::chrono::hours(1));
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_FALSE(test::exists(data.sub("questie-123.zip")));
    EXPECT_TRUE(test::exists(fresh));
    EXPECT_TRUE(test::exists(ahead));
    // The same app is used again because the first call's record of the future archive has to last
    // until this one. The file is still nearly an hour ahead, so its age alone would not remove
    // it.
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_FALSE(test::exists(ahead));
    EXPECT_TRUE(test::exists(fresh));
}

TEST_F(UpdateQuestie, NoForeverClientMeansNoRequest) {
    // Even the forced check asks for nothing when there is no client to install into, and as
    // nothing changed in the state, none is written.
    EXPECT_TRUE(updateQuestie(*app, QuestieCheck::Now).ok());
    EXPECT_EQ(listings(), 0u);
    EXPECT_FALSE(saved());
}

TEST_F(UpdateQuestie, ThrottleAndItsBypasses) {
    const std::string client = current(game.addClient("_classic_era_"));
    struct Case {
        const char* what;
        base::Timestamp checked;
        QuestieCheck check;
        bool asks;
        bool saves;
    };
    // The ages in the table are counted from this fake clock, so the app must read the same one.
    // The clock is not moved during the test, which keeps ages computed once valid for the whole
    // loop.
    app->wallClock = &wall;
    // The pause lasts while less than 21600 seconds have passed: at 21599 the listing is not asked
    // for, at 21600 it is. A default Timestamp stands for never checked. Now ignores the pause,
    // and asking always saves the time of the check.
    const Case cases[] = {
        {"checked an hour ago", secondsAgo(3600), QuestieCheck::WhenDue, false, false},
        // Throttled, the check being brought back to now and saved.
        {"checked in the future", secondsAgo(-3600), QuestieCheck::WhenDue, false, true},
        {"forced", secondsAgo(3600), QuestieCheck::Now, true, true},
        {"never checked", base::Timestamp{}, QuestieCheck::WhenDue, true, true},
        {"checked seven hours ago", secondsAgo(7 * 3600), QuestieCheck::WhenDue, true, true},
        // Six hours, to the second.
        {"checked one second short of six hours ago", secondsAgo(21599), QuestieCheck::WhenDue, false, false},
        {"checked six hours ago", secondsAgo(21600), QuestieCheck::WhenDue, true, true},
    };
    for (const Case& c : cases) {
        local.service.clearRequests();
        // A state.json left by the previous case would make saved() true for a case that saves
        // nothing. QuestieLatest is cleared as well, so the value found afterwards must come from
        // this call.
        fs::remove(platform::u8path(data.sub("state.json")));
        app->editState([&](core::State& s) {
            s.QuestieChecked = c.checked;
            s.QuestieLatest.clear();
        });
        ASSERT_TRUE(updateQuestie(*app, c.check).ok()) << c.what;
        EXPECT_EQ(listings(), c.asks ? 1u : 0u) << c.what;
        // Fatal on purpose, since the checks below dereference saved().
        ASSERT_EQ(saved().has_value(), c.saves) << c.what;
        if (c.saves) {
            // Holds for the two reasons to save: a check just made, and a future time brought back
            // to the present without asking.
            EXPECT_EQ(saved()->QuestieChecked, wall.now()) << c.what;
        }
        if (c.asks) {
            EXPECT_EQ(saved()->QuestieLatest, "10.1.2 / 2.3.4") << c.what;
        }
        EXPECT_EQ(downloads(), 0u) << c.what; // everything is current
    }

    // A client that misses QuestieDB asks at every call, throttle or not.
    const std::string missing = game.addClient("_anniversary_");
    game.installAddon(missing, "Questie", "10.1.2");
    // One hour would hold the listing back if the pair were merely old or current. The missing
    // QuestieDB overrides the pause, and once it is installed QuestieMissing is false, so later
    // calls are throttled again.
    app->editState([&](core::State& s) { s.QuestieChecked = secondsAgo(3600); });
    local.service.clearRequests();
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_EQ(listings(), 1u);
    EXPECT_EQ(test::readAll(game.addons(missing, "QuestieDB/Data.lua")), "new db");
    EXPECT_FALSE(saved()->QuestieMissing);
}

// A check stamped in the future (the clock was ahead then) counts from the present: the pause ends six hours
// after the first call that finds it, however far ahead it was.
TEST_F(UpdateQuestie, ACheckInTheFutureCountsFromThePresent) {
    current(game.addClient("_classic_era_"));
    app->wallClock = &wall;
    const base::Timestamp start = wall.now();
    constexpr std::int64_t kYear = 365 * 24 * 3600;
    struct Case {
        const char* what;
        std::int64_t ahead; // seconds; negative in the past
        bool savedAtOnce;
        bool asksSixHoursLessASecondLater;
        bool asksSixHoursLater;
    };
    // For the times ahead, the first call moves the check to the start and saves it; 21599 seconds
    // later it is still too early, and at 21600 the listing is asked for. A check stamped exactly
    // now is not in the future, so nothing is saved. From one hour ago, the second call finds
    // 25199 seconds passed and asks, and the third comes one second after that.
    const Case cases[] = {
        {"three years ahead", 3 * kYear, true, false, true},
        {"seven hours ahead", 7 * 3600, true, false, true},
        {"one hour ahead", 3600, true, false, true},
        {"one second ahead", 1, true, false, true},
        {"checked now", 0, false, false, true},
        // Asked at the second call, so the third is within six hours of it.
        {"one hour ago", -3600, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(platform::u8path(data.sub("state.json")));
        local.service.clearRequests();
        // The previous case moved the clock six hours on. Going back to start also makes the times
        // ahead count from the same moment in each case.
        wall.set(start);
        app->editState([&](core::State& s) {
            s.QuestieChecked = start;
            s.QuestieChecked.unixSeconds += c.ahead;
        });

        ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
        EXPECT_EQ(listings(), 0u);
        ASSERT_EQ(saved().has_value(), c.savedAtOnce);
        if (c.savedAtOnce) {
            EXPECT_EQ(saved()->QuestieChecked, start);
        }

        wall.advance(std::chrono::seconds(6 * 3600 - 1));
        ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
        EXPECT_EQ(listings(), c.asksSixHoursLessASecondLater ? 1u : 0u);

        wall.advance(std::chrono::seconds(1));
        ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
        // Requests are not cleared between the three calls, so this is the total: one in each
        // case, made at either the second or the third call.
        EXPECT_EQ(listings(), c.asksSixHoursLessASecondLater || c.asksSixHoursLater ? 1u : 0u);
        // In the last case the listing was asked for at the second call, one second before now,
        // and the third call must leave that time alone.
        EXPECT_EQ(app->readState().QuestieChecked, c.asksSixHoursLater ? wall.now() : secondsAgo(1));
    }
}

// Without a forever client nothing is asked for, but a check in the future is brought back all the same.
TEST_F(UpdateQuestie, ACheckInTheFutureIsBroughtBackWithoutAForeverClient) {
    app->wallClock = &wall;
    // With no client, no listing can bring the time up to date. Were it left three years ahead, a
    // client added later would find a check that still lies in the future.
    app->editState([&](core::State& s) { s.QuestieChecked = secondsAgo(-3 * 365 * 24 * 3600); });
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_EQ(listings(), 0u);
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->QuestieChecked, wall.now());
}

TEST_F(UpdateQuestie, ReplacesOutdatedOrMissingPairsWithOneDownload) {
    // One outdated or missing half is enough to replace the pair: here QuestieDB already has the
    // published version and is written again with Questie. The newer client must not be taken back
    // from 10.2.0 to 10.1.2, and its "v2.3.4" counts as equal to 2.3.4.
    const std::string older = game.addClient("_a_older_");
    game.installAddon(older, "Questie", "9.0.0");
    game.installAddon(older, "QuestieDB", "2.3.4");
    const std::string dbMissing = game.addClient("_b_db_missing_");
    game.installAddon(dbMissing, "Questie", "10.1.2");
    const std::string newer = game.addClient("_c_newer_");
    game.installAddon(newer, "Questie", "10.2.0");
    game.installAddon(newer, "QuestieDB", "v2.3.4");
    const std::string equal = current(game.addClient("_d_equal_"));
    const std::string linked = game.addClient("_e_linked_");
    game.installAddon(linked, "QuestieDB", "1.0.0");
    // A link in place of an add-on folder protects the whole client, even its older QuestieDB,
    // which is a plain folder. Creating a link may fail on some machines; the check on this client
    // is then skipped.
    const bool haveLink = game.linkAddon(linked, "Questie");

    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    // Both outdated clients are served from a single archive, which is deleted once the last of
    // them is done.
    EXPECT_EQ(downloads(), 1u);
    EXPECT_FALSE(tempLeft());
    for (const std::string& client : {older, dbMissing}) {
        EXPECT_EQ(test::readAll(game.addons(client, "Questie/Questie.lua")), "new questie") << client;
        EXPECT_EQ(test::readAll(game.addons(client, "QuestieDB/Data.lua")), "new db") << client;
    }
    // The line gives the versions found before the installation, Questie first. They have to be
    // read before the swap, since afterwards the .toc files hold the new ones.
    EXPECT_NE(log().find("Questie 10.1.2 + QuestieDB 2.3.4 installés dans " + older +
                         " (avant : \"9.0.0\" / \"2.3.4\")"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("installés dans " + dbMissing + " (avant : \"10.1.2\" / \"\")"), std::string::npos);
    for (const std::string& client : {newer, equal})
        EXPECT_FALSE(test::exists(game.addons(client, "Questie/Questie.lua"))) << client;
    if (haveLink) {
        EXPECT_FALSE(test::exists(game.addons(linked, "QuestieDB/Data.lua")));
    }
    const core::State state = saved().value();
    EXPECT_EQ(state.QuestieLatest, "10.1.2 / 2.3.4");
    EXPECT_FALSE(state.QuestieMissing);
}

// Another copy of the program (another Windows account's) holds the lock of a client's AddOns folder: this
// one waits for it on its clock, then decides from what is installed once it has it; past 5 minutes it
// leaves that client, logged once, and goes on with the others.
TEST_F(UpdateQuestie, WaitsForAnotherCopysLockAndThenDecidesAfresh) {
    const std::string locked = game.addClient("_a_locked_");
    game.installAddon(locked, "Questie", "9.0.0");
    game.installAddon(locked, "QuestieDB", "1.0.0");
    const std::string other = game.addClient("_b_other_");
    game.installAddon(other, "Questie", "9.0.0");
    game.installAddon(other, "QuestieDB", "1.0.0");
    const std::string busyLine = "dossier occupé par une autre session : " + locked;
    // The waiting copy tries the lock again as its clock advances, so a lock released at 120
    // seconds is noticed by 121 and not at 120 itself. A lock that is never released ends the wait
    // at 300 seconds, the 5 minutes allowed.
    struct Case {
        const char* name;
        long long releasedAt;  // seconds; 0: held for good
        bool otherCopyUpdates; // the other copy installs the current pair before letting go
        long long doneBy;      // the update has ended by then, and not a second before
        bool busyLogged;
    };
    const std::vector<Case> cases{
        {"released after 2 minutes, the pair current", 120, true, 121, false},
        {"released after 2 minutes, the pair still old", 120, false, 121, false},
        {"held for good", 0, false, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the old versions that the previous case may have replaced, and removes the
        // marker file, so that finding it later means this case installed the pair. The other
        // client is made old again to need one download in each case.
        game.installAddon(locked, "Questie", "9.0.0");
        game.installAddon(locked, "QuestieDB", "1.0.0");
        (void)platform::removeTree(game.addons(locked, "Questie/Questie.lua"));
        game.installAddon(other, "Questie", "9.0.0");
        // The log and the requests are not cleared between cases, so this case's share is what
        // lies beyond these two marks.
        const std::size_t logBefore = log().size();
        const std::size_t downloadsBefore = downloads();
        // The test plays the other copy by taking the lock file itself, before the update starts.
        // The lock lasts until held.lock is reset.
        platform::LockAttempt held = platform::tryTakeLockFile(game.addons(locked, ".tolvarin-lock"));
        ASSERT_EQ(held.outcome, platform::LockTake::Taken);
        test::FakeClock clock;
        app->lockClock = &clock;
        // done is atomic because the worker sets it while this thread reads it. result needs no
        // such care: it is read only after the inner block, when the worker has ended.
        std::atomic<bool> done{false};
        Status result;
        {
            test::ClockThread worker(clock, [&] {
                result = updateQuestie(*app, QuestieCheck::Now);
                done = true;
            });
            // The update must still be waiting when the clock reaches the release time. The other
            // copy's installation is done before the lock is let go, so the waiting one can only
            // learn of it by reading the installed versions again.
            if (c.releasedAt > 0) {
                clock.runUntilSeconds(c.releasedAt);
                EXPECT_FALSE(done);
                if (c.otherCopyUpdates)
                    current(locked);
                held.lock.reset();
            }
            // Checking one second before and then at the expected second fixes the moment the wait
            // ends, so a wait that gives up early fails as surely as one that lasts too long.
            clock.runUntilSeconds(c.doneBy - 1);
            EXPECT_FALSE(done);
            clock.runUntilSeconds(c.doneBy);
            EXPECT_TRUE(done);
        }
        // clock lives only for this turn of the loop; the app must not keep a pointer to it.
        app->lockClock = &base::steadyClock();
        ASSERT_TRUE(result.ok());
        const std::string text = log().substr(logBefore);
        // A client left because its folder was busy is not a failed installation and must not be
        // logged as one. The busy line itself may appear once only, however many times the lock
        // was tried.
        EXPECT_EQ(text.find("installation impossible"), std::string::npos) << text;
        const std::size_t busy = text.find(busyLine);
        EXPECT_EQ(busy != std::string::npos, c.busyLogged) << text;
        if (busy != std::string::npos) {
            EXPECT_EQ(text.find(busyLine, busy + 1), std::string::npos) << text;
        }
        // True only in the second case: in the first the other copy had already installed the
        // current pair, and in the third the lock never came free.
        const bool lockedUpdated = c.releasedAt > 0 && !c.otherCopyUpdates;
        EXPECT_EQ(test::exists(game.addons(locked, "Questie/Questie.lua")), lockedUpdated);
        EXPECT_EQ(text.find("installés dans " + locked) != std::string::npos, lockedUpdated) << text;
        EXPECT_EQ(test::readAll(game.addons(other, "Questie/Questie.lua")), "new questie");
        EXPECT_EQ(downloads(), downloadsBefore + 1);
        // Lets go of the lock still held in the third case; in the others it was released earlier.
        // The lock file disappears with its release, so neither client keeps one in its AddOns
        // folder.
        held.lock.reset();
        EXPECT_FALSE(test::exists(game.addons(locked, ".tolvarin-lock")));
        EXPECT_FALSE(test::exists(game.addons(other, ".tolvarin-lock")));
    }
}

TEST_F(UpdateQuestie, FailuresAfterTheListingStillSaveTheState) {
    const std::string client = game.addClient("_classic_era_");
    game.installAddon(client, "Questie", "9.0.0");
    game.installAddon(client, "QuestieDB", "1.0.0");
    // latest tells how far the update got. The digest, address and archive failures come once the
    // tag has been read, so QuestieLatest already holds 10.1.2 / 2.3.4 by then.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
        std::string latest; // QuestieLatest saved
    };
    // The order matters, as an arrangement lasts into the next case. The address case reuses the
    // listing with the wrong digest, and its message shows that the address is checked first. The
    // last case changes bundle for good; its digest is computed from the new text, so the digest
    // check passes and the zip reader is what refuses it.
    const Case cases[] = {
        {"listing fails", [&] { local.publish("releases.json", "not json"); },
         "liste des versions Questie : JSON illisible", ""},
        {"tag unreadable", [&] { publish("bundle/10.1.2+2.3.4-rc1"); },
         "version Questie illisible : bundle/10.1.2+2.3.4-rc1", ""},
        {"digest differs", [&] { publish("bundle/10.1.2+2.3.4", "sha256:" + std::string(64, '0')); },
         "empreinte du zip Questie incorrecte", "10.1.2 / 2.3.4"},
        {"address outside the allowed prefix", [&] { app->githubWeb = "https://github.com"; },
         "adresse de téléchargement Questie inattendue : " + local.base() +
             "/Questie/Questie/releases/download/b/Questie-10.1.2.zip",
         "10.1.2 / 2.3.4"},
        {"archive is not a zip",
         [&] {
             bundle = "not a zip";
             publish("bundle/10.1.2+2.3.4");
         },
         "zip illisible : fichier trop court", "10.1.2 / 2.3.4"},
    };
    for (const Case& c : cases) {
        fs::remove(platform::u8path(data.sub("state.json")));
        app->editState([&](core::State& s) { s.QuestieLatest.clear(); });
        c.arrange();
        const Status result = updateQuestie(*app, QuestieCheck::Now);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error().message, c.message) << c.what;
        ASSERT_TRUE(saved()) << c.what;
        EXPECT_EQ(saved()->QuestieLatest, c.latest) << c.what;
        // The time of the check is saved even when the listing itself failed, so a failing service
        // is not asked again at every sync.
        EXPECT_FALSE(saved()->QuestieChecked.isZero()) << c.what;
        EXPECT_FALSE(tempLeft()) << c.what;
        // The old .toc is still there word for word, so a failure before the installation leaves
        // the client's add-ons as they were.
        EXPECT_EQ(test::readAll(game.addons(client, "Questie/Questie.toc")),
                  "## Interface: 11507\n## Version: 9.0.0\n");
        // Undoes the address case. Otherwise the archive case after it would be refused for its
        // address and never reach the zip reader.
        app->githubWeb = local.base();
    }
}

TEST_F(UpdateQuestie, AnExtractionFailureIsLoggedAndTheNextClientUpdated) {
    const std::string broken = game.addClient("_anniversary_");
    // With a plain file named AddOns in place of the folder, nothing can be created below it, so
    // the installation must fail for this client.
    fs::remove_all(platform::u8path(game.addons(broken)));
    game.dir.write("World of Warcraft/_anniversary_/Interface/AddOns", "a file, not a folder");
    const std::string fine = game.addClient("_classic_era_");
    // One client's failure does not fail the call: it is logged, the other client is updated from
    // the same archive, and the archive is deleted.
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_NE(log().find("Questie : installation impossible dans " + broken + " : "), std::string::npos)
        << log();
    EXPECT_EQ(test::readAll(game.addons(fine, "Questie/Questie.lua")), "new questie");
    EXPECT_EQ(downloads(), 1u);
    EXPECT_FALSE(tempLeft());
    EXPECT_TRUE(saved()->QuestieMissing); // the broken client still has no QuestieDB
}

// On a metered connection an older pair waits, a missing one comes anyway, and the menu's check downloads:
// each client decides for itself, and the cost is asked once per call, only when some pair is older.
TEST_F(UpdateQuestie, OnAMeteredConnectionOnlyWhatIsMissingOrAskedForIsDownloaded) {
    // Which half is missing makes no difference to the outcome, but both are tried so that neither
    // add-on is overlooked when looking for a gap.
    enum class Pair { Older, QuestieMissing, QuestieDbMissing, Current };
    struct Client {
        const char* name;
        Pair pair;
        bool updated;
    };
    struct Case {
        const char* what;
        std::vector<Client> clients;
        QuestieCheck check;
        bool waitLogged;
        int costAsks;
    };
    const std::string waitLine = "connexion limitée : la mise à jour de Questie attendra";
    // The mixed case shows that the choice is made per client: the archive is downloaded for
    // _a_missing_, yet _b_older_ stays old although the file is at hand. With two older pairs the
    // cost is still asked for once. The menu's check never asks, because its answer would change
    // nothing.
    const Case cases[] = {
        {"older pair", {{"_classic_era_", Pair::Older, false}}, QuestieCheck::WhenDue, true, 1},
        {"two older pairs",
         {{"_a_", Pair::Older, false}, {"_b_", Pair::Older, false}},
         QuestieCheck::WhenDue,
         true,
         1},
        {"Questie missing", {{"_classic_era_", Pair::QuestieMissing, true}}, QuestieCheck::WhenDue, false, 0},
        {"QuestieDB missing",
         {{"_classic_era_", Pair::QuestieDbMissing, true}},
         QuestieCheck::WhenDue,
         false,
         0},
        {"one client missing, another older",
         {{"_a_missing_", Pair::QuestieMissing, true}, {"_b_older_", Pair::Older, false}},
         QuestieCheck::WhenDue,
         true,
         1},
        {"older pair, the menu's check", {{"_classic_era_", Pair::Older, true}}, QuestieCheck::Now, false, 0},
        {"current pair", {{"_classic_era_", Pair::Current, false}}, QuestieCheck::WhenDue, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game folder, data folder and app for each case, so no saved check throttles the
        // listing and no earlier log line is counted. The service is shared, hence the clearing of
        // its requests below.
        test::GameTree tree;
        test::TempDir dir{"app"};
        std::unique_ptr<core::App> fresh = core::newAppInDir(local.base(), dir.path());
        fresh->githubApi = fresh->githubWeb = local.base();
        fresh->editState([&](core::State& s) { s.WowDir = tree.root; });
        fresh->meteredConnection = meteredHook();
        metered = true;
        costAsks = 0;
        local.service.clearRequests();
        std::vector<std::string> paths;
        for (const Client& client : c.clients) {
            const std::string path = tree.addClient(client.name);
            paths.push_back(path);
            // Older installs 9.0.0 and 1.0.0, both below the published pair. When one half is
            // missing, the other is installed in its old version, and the gap alone must decide
            // that the download goes ahead.
            if (client.pair != Pair::QuestieMissing)
                tree.installAddon(path, "Questie", client.pair == Pair::Current ? "10.1.2" : "9.0.0");
            if (client.pair != Pair::QuestieDbMissing)
                tree.installAddon(path, "QuestieDB", client.pair == Pair::Current ? "2.3.4" : "1.0.0");
        }

        ASSERT_TRUE(updateQuestie(*fresh, c.check).ok());
        // The listing is asked for in each case, metered or not: only the archive waits.
        EXPECT_EQ(listings(), 1u);
        bool anyUpdated = false;
        for (std::size_t i = 0; i < c.clients.size(); ++i) {
            const bool updated = test::readAll(tree.addons(paths[i], "Questie/Questie.lua")) == "new questie";
            EXPECT_EQ(updated, c.clients[i].updated) << c.clients[i].name;
            anyUpdated = anyUpdated || updated;
        }
        EXPECT_EQ(downloads(), anyUpdated ? 1u : 0u);
        const std::string text = test::readAll(dir.sub("app.log"));
        EXPECT_EQ(text.find(waitLine) != std::string::npos, c.waitLogged) << text;
        EXPECT_EQ(costAsks, c.costAsks);
    }
}

// The wait is logged when it starts, not at every sync; the 6 hours since the listing was asked do not keep
// the update from the next sync on an unmetered connection; a later wait is logged again.
TEST_F(UpdateQuestie, AnUpdateThatWaitsComesWithTheFirstUnmeteredSync) {
    app->wallClock = &wall;
    const std::string client = game.addClient("_classic_era_");
    game.installAddon(client, "Questie", "9.0.0");
    game.installAddon(client, "QuestieDB", "2.3.4");
    const std::string waitLine = "connexion limitée : la mise à jour de Questie attendra";
    // Searching again from one character after the last match counts every occurrence, so the
    // number covers the whole log and grows only when a new wait is logged.
    const auto waitLines = [&] {
        std::size_t count = 0;
        const std::string text = log();
        for (std::size_t at = text.find(waitLine); at != std::string::npos; at = text.find(waitLine, at + 1))
            ++count;
        return count;
    };
    struct Sync {
        const char* what;
        bool metered;
        std::int64_t later; // seconds after the previous sync
        std::size_t listings;
        std::size_t downloads;
        std::size_t waitLines; // in the whole log so far
        int costAsks;          // by this sync
    };
    // The listing is asked for at the start and again at six hours, as usual. At seven hours, only
    // one hour after the last one, the connection is free and the waiting update is let past the
    // pause: a listing and a download. An hour later the pair is current, so neither the listing
    // nor the cost is asked for. The wait line stays at one throughout.
    const Sync syncs[] = {
        {"metered, the update found", true, 0, 1, 0, 1, 1},
        {"metered again an hour later", true, 3600, 0, 0, 1, 1},
        {"metered, six hours after the listing", true, 5 * 3600, 1, 0, 1, 1},
        {"unmetered an hour later", false, 3600, 1, 1, 1, 1},
        {"unmetered, nothing waits", false, 3600, 0, 0, 1, 0},
    };
    for (const Sync& sync : syncs) {
        SCOPED_TRACE(sync.what);
        // One app and one log serve all the syncs, and the times add up: each row depends on the
        // state that the rows before it left.
        wall.advance(std::chrono::seconds(sync.later));
        metered = sync.metered;
        costAsks = 0;
        local.service.clearRequests();
        ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
        EXPECT_EQ(listings(), sync.listings);
        EXPECT_EQ(downloads(), sync.downloads);
        EXPECT_EQ(waitLines(), sync.waitLines) << log();
        EXPECT_EQ(costAsks, sync.costAsks);
    }
    EXPECT_EQ(test::readAll(game.addons(client, "Questie/Questie.lua")), "new questie");

    // A newer release while metered again: a new wait, logged again.
    bundle = test::ZipBuilder()
                 .file("Questie/Questie.toc", "## Version: 10.2.0\n")
                 .file("QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n")
                 .build();
    // The tag and the .toc files give the new version; the asset keeps its name, so downloads()
    // still counts the right address.
    publish("bundle/v10.2.0+2.3.4");
    // Seven hours exceed the six-hour pause, so the listing is asked for and the newer release
    // found even though the connection is metered.
    wall.advance(std::chrono::hours(7));
    metered = true;
    local.service.clearRequests();
    ASSERT_TRUE(updateQuestie(*app, QuestieCheck::WhenDue).ok());
    EXPECT_EQ(listings(), 1u);
    EXPECT_EQ(downloads(), 0u);
    // The update installed in between ended the first wait, which is why this one is logged as
    // new.
    EXPECT_EQ(waitLines(), 2u) << log();
    // The new bundle has no Questie.lua, so finding the earlier one shows that the installed copy
    // was left in place.
    EXPECT_EQ(test::readAll(game.addons(client, "Questie/Questie.lua")), "new questie");
}
} // namespace

} // namespace tolvarin::questie

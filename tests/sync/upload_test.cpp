/*
 * Runs uploadAll over temporary game clients and checks which saved files reach a local service,
 * in what order, and what is logged and recorded. A file has to pass the size and age limits of
 * uploadCandidate, carry the shareData flag set to true, and hold content whose digest has not
 * been sent before. The app remembers between calls both the sent digests and what the previous
 * walk found, so the order of the walks within a test matters. Only the wall-clock test replaces
 * the clock; the others depend on real file times.
 */
#include "core/app.h"
#include "core/sha.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "sync/upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace tolvarin::sync {

using namespace std::chrono_literals;

namespace {
// The value goes in unquoted, so "TRUE" or "false" can be tried as written. A different extra
// gives different bytes and so a different digest, which keeps two files from counting as one
// content.
std::string flagged(std::string_view value, std::string_view extra = "") {
    return "TolvarinDB = {\n  [\"shareData\"] = " + std::string(value) + ",\n  [\"route\"] = \"" +
           std::string(extra) + "\",\n}\n";
}

class UploadTest : public ::testing::Test {
protected:
    UploadTest() {
        app->editState([&](core::State& s) { s.WowDir = game.root; });
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }
    // The list grows over the whole test, so later checks name the earlier bodies too.
    std::vector<std::string> uploadedBodies() const {
        std::vector<std::string> bodies;
        for (const auto& path : local.service.uploads())
            bodies.push_back(test::readAll(path));
        return bodies;
    }

    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
};
} // namespace

TEST(UploadCandidate, SizeAndAgeLimits) {
    constexpr std::chrono::hours kYear{24 * 365};
    struct Case {
        std::uint64_t size;
        std::chrono::nanoseconds age;
        bool unchanged; // since the previous walk
        bool ok;
    };
    // Both limits are inclusive: 5242880 bytes (5 x 1024 x 1024) and exactly 10 s pass, while one
    // byte more or one nanosecond less does not. A negative age means a time in the future; there
    // unchanged decides, but the size limits still apply.
    const Case cases[] = {
        {0, 60s, false, false},
        {1, 60s, false, true},
        {5242880, 60s, false, true},
        {5242881, 60s, false, false},
        {100, 10s, false, true},
        {100, 10s - 1ns, false, false},
        {100, 9900ms, false, false},
        {100, 9900ms, true, false}, // a young file waits for its ten seconds
        {100, 0ns, true, false},
        // Modified in the future: taken once the previous walk found it the same.
        {100, -1ns, false, false},
        {100, -1ns, true, true},
        {100, -1h, false, false},
        {100, -1h, true, true},
        {100, -7h, true, true},
        {100, -3 * kYear, false, false},
        {100, -3 * kYear, true, true},
        {0, -1h, true, false},
        {5242881, -1h, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uploadCandidate(c.size, c.age.count(), c.unchanged), c.ok)
            << c.size << " bytes, " << c.age.count() << " ns, unchanged " << c.unchanged;
}

TEST_F(UploadTest, SendsEachQualifyingContentOnceInWalkOrder) {
    const wow::Client classic = test::addGuideClient(game, "_classic_");
    const wow::Client era = test::addGuideClient(game, "_classic_era_");
    const std::string first = flagged("true", "first");
    const std::string second = flagged("true", "second");
    test::writeSaved(classic, "ACCOUNT1", first);
    test::writeSaved(classic, "ACCOUNT2", flagged("false", "off"));
    test::writeSaved(classic, "ACCOUNT3", first); // the same bytes in another account
    test::writeSaved(classic, "ACCOUNT4", "");
    // At 3 s old this file is under the ten-second limit and has to stay so for all three walks
    // below, which leaves them about seven seconds of real time.
    test::writeSaved(era, "ACCOUNT1", flagged("true", "recent"), 3s);
    test::writeSaved(era, "ACCOUNT2", flagged("true", "future"), -1h);
    test::writeSaved(era, "ACCOUNT3", flagged("TRUE", "upper"));
    test::writeSaved(era, "ACCOUNT4", second);
    test::writeSaved(era, "ACCOUNT5", first); // and in another client

    EXPECT_EQ(uploadAll(*app), 2);
    EXPECT_EQ(uploadedBodies(), (std::vector<std::string>{first, second}));

    const auto requests = local.service.requestsTo("/v1/upload");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        // The count is checked as well as the value, because a header sent twice could still
        // return the right value.
        EXPECT_EQ(r.headerCount("Content-Type"), 1);
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.headerCount("X-Tolvarin-Client"), 1);
        EXPECT_EQ(r.header("X-Tolvarin-Client"), "app/0.4.4");
    }

    const core::State state = app->readState();
    // The whole map is compared, so a digest recorded for a file that was skipped would fail here.
    EXPECT_EQ(state.Uploaded,
              (std::map<std::string, bool>{{core::sha(first), true}, {core::sha(second), true}}));
    EXPECT_FALSE(state.LastUpload.isZero());
    const std::string saved = test::readAll(data.sub("state.json"));
    EXPECT_NE(saved.find(core::sha(first)), std::string::npos);
    EXPECT_NE(saved.find(core::sha(second)), std::string::npos);
    EXPECT_NE(log().find("2 fichier(s) envoyé(s)\n"), std::string::npos) << log();

    // A second walk finds the file from the future unchanged and sends it; the recent one is still too young.
    EXPECT_EQ(uploadAll(*app), 1);
    EXPECT_EQ(uploadedBodies(), (std::vector<std::string>{first, second, flagged("true", "future")}));

    // A third finds nothing new: no request, no log line.
    const std::string logBefore = log();
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_EQ(local.service.requestsTo("/v1/upload").size(), 3u);
    EXPECT_EQ(log(), logBefore);
}

// Walks five minutes apart on the wall clock. A file that the game wrote while the clock was ahead is sent
// at the walk after the one that first found it, when it is unchanged; its age on the clock never would be.
TEST_F(UploadTest, AFileFromTheFutureIsSentOnceTwoWalksFindItTheSame) {
    constexpr std::chrono::hours kYear{24 * 365};
    // Starts at the real time because the files get real modification times, from which their ages
    // are worked out. The app holds just a pointer, so wall must outlive each uploadAll call.
    test::FakeWallClock wall{platform::systemWallClock().now()};
    app->wallClock = &wall;
    const wow::Client client = test::addGuideClient(game, "_classic_");
    struct Case {
        const char* account;
        std::chrono::nanoseconds age;
        int walk; // the walk that sends it
    };
    const Case cases[] = {
        {"YEARS", -3 * kYear, 2}, {"SEVEN", -7h, 2},     {"ONE", -1h, 2},
        {"PAST", 1h, 1},          {"REWRITTEN", -1h, 3}, // written again between the first two walks, still
                                                         // in the future
    };
    for (const Case& c : cases)
        test::writeSaved(client, c.account, flagged("true", c.account), c.age);
    // Compares only the bodies added by this walk, by cutting off those that were there before.
    // Both lists are sorted, so the order of the accounts does not matter here.
    const auto sentByWalk = [&](int walk) {
        std::vector<std::string> want;
        for (const Case& c : cases)
            if (c.walk == walk)
                want.push_back(flagged("true", c.account));
        const std::size_t before = uploadedBodies().size();
        EXPECT_EQ(uploadAll(*app), static_cast<int>(want.size())) << "walk " << walk;
        std::vector<std::string> sent = uploadedBodies();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        std::sort(sent.begin(), sent.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sent, want) << "walk " << walk;
    };

    sentByWalk(1);
    // The bytes and the size are the same as before; only the modification time, at least a second
    // later, shows walk 2 that the file changed. Walk 3 then finds it unchanged and still about 50
    // minutes ahead of the clock.
    test::writeSaved(client, "REWRITTEN", flagged("true", "REWRITTEN"), -1h - 1s);
    wall.advance(5min);
    sentByWalk(2);
    wall.advance(5min);
    sentByWalk(3);
    wall.advance(5min);
    // No case names walk 4, so the expected list is empty: nothing is sent a second time.
    sentByWalk(4);
}

TEST_F(UploadTest, FiveMebibytesIsTheLargestFileSent) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    std::string exact = flagged("true");
    // Padding with spaces at the end reaches the exact size and leaves the flag readable at the
    // front.
    exact.resize(5242880, ' ');
    std::string over = flagged("true", "over");
    over.resize(5242881, ' ');
    test::writeSaved(client, "A", exact);
    test::writeSaved(client, "B", over);

    EXPECT_EQ(uploadAll(*app), 1);
    const auto bodies = uploadedBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print two 5 MiB strings.
    EXPECT_TRUE(bodies[0] == exact);
}

TEST_F(UploadTest, RefusedUploadIsLoggedAndTriedAgainNextTime) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    test::writeSaved(client, "A", flagged("true"));

    struct Case {
        int status;
        std::string body;
        std::string line;
    };
    // Even 201 and 204 count as refusals. The logged body loses its surrounding white space and is
    // cut at 4096 bytes: 10000 in, 4096 out.
    const Case cases[] = {
        {201, "  créé\r\n", "envoi échoué : HTTP 201 : créé\n"},
        {204, "", "envoi échoué : HTTP 204 : \n"},
        {500, std::string(10000, 'e'), "envoi échoué : HTTP 500 : " + std::string(4096, 'e') + "\n"},
    };
    for (const Case& c : cases) {
        testservice::Fault fault;
        fault.status = c.status;
        fault.body = c.body;
        local.service.setFault("/v1/upload", fault);
        EXPECT_EQ(uploadAll(*app), 0) << c.status;
        EXPECT_NE(log().find(c.line), std::string::npos) << c.status << "\n" << log();
    }
    EXPECT_TRUE(app->readState().Uploaded.empty());
    EXPECT_FALSE(test::exists(data.sub("state.json")));
    EXPECT_EQ(log().find("fichier(s) envoyé(s)"), std::string::npos);

    local.service.clearFaults();
    // The file has not changed since the refused walks, so this also shows that a refusal marks
    // its content neither as sent nor as seen and done with.
    EXPECT_EQ(uploadAll(*app), 1);
}

TEST_F(UploadTest, FilesUnchangedInSizeAndTimeAreNotReadAgain) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    const std::string shared = flagged("true", "shared");
    const std::string kept = flagged("false", "kept");
    const std::string a = test::writeSaved(client, "A", shared);
    const std::string b = test::writeSaved(client, "B", kept);
    // The counter keeps growing over the app's life, so the difference gives the bytes of one
    // walk.
    const auto bytesReadByAWalk = [&] {
        const std::uint64_t before = app->seenBytesRead();
        uploadAll(*app);
        return app->seenBytesRead() - before;
    };

    // Both files are read, as the flag can only be found in the content; B is then not sent.
    EXPECT_EQ(bytesReadByAWalk(), shared.size() + kept.size());
    EXPECT_EQ(bytesReadByAWalk(), 0u);
    EXPECT_EQ(local.service.requestsTo("/v1/upload").size(), 1u);

    // Only the modification time changes: read again, and the same content is not sent again.
    test::setAge(a, std::chrono::minutes(2));
    EXPECT_EQ(bytesReadByAWalk(), shared.size());
    EXPECT_EQ(local.service.requestsTo("/v1/upload").size(), 1u);

    // Only the size changes, the time being put back: read again, and the new content is sent.
    const fs::path bPath = platform::u8path(b);
    // Taken before the write, which would set a new time, and put back afterwards so that the size
    // is the only difference.
    const fs::file_time_type bTime = fs::last_write_time(bPath);
    const std::string grown = flagged("true", "kept, then shared");
    // Guards the setup: with equal lengths, size and time would both match and the walk would skip
    // the file. Here grown is 12 bytes longer.
    ASSERT_NE(grown.size(), kept.size());
    (void)platform::writeFile(b, grown);
    fs::last_write_time(bPath, bTime);
    EXPECT_EQ(bytesReadByAWalk(), grown.size());
    EXPECT_EQ(uploadedBodies(), (std::vector<std::string>{shared, grown}));
    EXPECT_EQ(bytesReadByAWalk(), 0u);
}

TEST_F(UploadTest, TransportFailureIsLogged) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    test::writeSaved(client, "A", flagged("true"));
    local.service.stop();
    // A transport failure also returns 0, the same as having nothing to send, so the log is what
    // tells them apart.
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_NE(log().find("envoi échoué : " + local.base() + "/v1/upload : "), std::string::npos) << log();
}

TEST_F(UploadTest, NothingToSendLeavesNoTrace) {
    EXPECT_EQ(uploadAll(*app), 0); // no client at all
    // This file is read but its flag is false, so the walk must end without a request, a log line
    // or a saved state.
    test::writeSaved(test::addGuideClient(game, "_classic_"), "A", flagged("false"));
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_TRUE(local.service.requests().empty());
    EXPECT_FALSE(test::exists(data.sub("state.json")));
    EXPECT_EQ(log(), "");
}

} // namespace tolvarin::sync

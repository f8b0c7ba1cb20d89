/*
 * Runs updateData against a local service and a temporary game tree, then checks what reached the
 * disk, the log and the app state. A typical test publishes a manifest.json, which holds a date
 * and the digest and size of Live.lua, publishes Live.lua itself, and reads back the clients' Data
 * folders. The fixture starts with an older date held in memory only, so a recorded update can be
 * told from a call that recorded nothing. Failed calls must leave no Live.lua, no .tmp file and no
 * new date.
 */
#include "core/app.h"
#include "core/sha.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "sync/update_data.h"

#include <gtest/gtest.h>

#include <system_error>

namespace tolvarin::sync {

using namespace std::chrono_literals;

namespace {
const std::string kRoutes = "-- routes du jour\nreturn { zones = { 1, 2, 3 } }\n";

// Digest and size are computed from content, so the manifest matches whatever text is published
// with it. Both strings are pasted in without JSON escaping, so a date must not contain quotes or
// backslashes.
std::string manifestFor(const std::string& content, const std::string& date = "2026-05-01") {
    return R"({"date": ")" + date + R"(", "files": {"Live.lua": {"sha256": ")" + core::sha(content) +
           R"(", "size": )" + std::to_string(content.size()) + "}}}";
}

class RouteDataTest : public ::testing::Test {
protected:
    RouteDataTest() {
        app->editState([&](core::State& s) {
            s.WowDir = game.root;
            s.DataDate = "2026-04-01";
        });
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }
    static std::string livePath(const wow::Client& c) {
        return platform::joinPath(c.Addon, "Data", "Live.lua");
    }
    std::size_t downloads() const { return local.service.requestsTo("/v1/data/Live.lua").size(); }
    // Checks memory and disk separately. It holds only as long as no earlier updateData call in
    // the same test has recorded a date.
    void expectNothingRecorded() const {
        EXPECT_EQ(app->readState().DataDate, "2026-04-01");
        EXPECT_FALSE(test::exists(data.sub("state.json")));
    }

    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    // Declared last because it needs the service's address and the data folder; members are
    // destroyed in reverse, so the app goes before both.
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
};
} // namespace

TEST_F(RouteDataTest, OneDownloadServesEveryClientThatNeedsIt) {
    const wow::Client old = test::addGuideClient(game, "_anniversary_");
    const wow::Client fresh = test::addGuideClient(game, "_classic_");
    const wow::Client current = test::addGuideClient(game, "_classic_era_");
    (void)platform::writeFile(livePath(old), "-- old routes\n");
    (void)platform::writeFile(livePath(old) + ".tmp", "left over by a failed write");
    (void)platform::writeFile(livePath(current), kRoutes);
    // Ageing the file by an hour makes a rewrite visible: rewritten, it would carry the present
    // time and no longer match untouched.
    test::setAge(livePath(current), 1h);
    const auto untouched = platform::fileInfo(livePath(current))->modifiedUnixNanos;
    local.publish("manifest.json", manifestFor(kRoutes));
    local.publish("Live.lua", kRoutes);

    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_EQ(downloads(), 1u);
    EXPECT_EQ(test::readAll(livePath(old)), kRoutes);
    EXPECT_EQ(test::readAll(livePath(fresh)), kRoutes);
    EXPECT_FALSE(test::exists(livePath(old) + ".tmp"));
    EXPECT_EQ(platform::fileInfo(livePath(current))->modifiedUnixNanos, untouched);

    EXPECT_NE(log().find("données du 2026-05-01 installées dans " + old.Dir + "\n"), std::string::npos)
        << log();
    // The newline ends the folder name; without it, a search for _classic_ would also match a line
    // about _classic_era_.
    EXPECT_NE(log().find("données du 2026-05-01 installées dans " + fresh.Dir + "\n"), std::string::npos);
    EXPECT_EQ(log().find(current.Dir + "\n"), std::string::npos);
    EXPECT_EQ(app->readState().DataDate, "2026-05-01");
    EXPECT_NE(test::readAll(data.sub("state.json")).find("\"dataDate\": \"2026-05-01\""), std::string::npos);

    // Every client current: nothing is downloaded, the date is still recorded.
    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_EQ(downloads(), 1u);
}

// A client that cannot be written to does not fail the call, hold back the other client or keep
// the date from being recorded; its error goes to the log alone.
TEST_F(RouteDataTest, ClientWithoutDataFolderIsLoggedOthersAreUpdated) {
    const wow::Client bare = test::addGuideClient(game, "_classic_", false);
    const wow::Client ready = test::addGuideClient(game, "_classic_era_");
    local.publish("manifest.json", manifestFor(kRoutes));
    local.publish("Live.lua", kRoutes);

    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_NE(log().find("écriture impossible dans " + bare.Addon + " : "), std::string::npos) << log();
    EXPECT_FALSE(test::exists(platform::joinPath(bare.Addon, "Data")));
    EXPECT_EQ(test::readAll(livePath(ready)), kRoutes);
    EXPECT_EQ(app->readState().DataDate, "2026-05-01");
}

TEST_F(RouteDataTest, DevelopmentLinksAreLeftAlone) {
    // The addon folder of the only client is a link to a developer's working copy.
    if (!game.linkAddon(game.addClient("_classic_"), "Tolvarin"))
        GTEST_SKIP() << "cannot make a folder link here";
    const test::TempDir& elsewhere = game.dir;
    // The link's target gets a .toc and a Data folder, so a missing folder cannot be the reason
    // that nothing is written there.
    elsewhere.write("dev/Tolvarin/Tolvarin.toc", "## Version: 9.9.9\n");
    elsewhere.mkdir("dev/Tolvarin/Data");
    local.publish("manifest.json", manifestFor(kRoutes));
    local.publish("Live.lua", kRoutes);

    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(test::exists(elsewhere.sub("dev/Tolvarin/Data/Live.lua")));
    EXPECT_EQ(app->readState().DataDate, "2026-05-01");

    // The date recorded by the first call already equals the manifest's, yet the new client still
    // gets its file: the files decide what is installed, not the date.
    const wow::Client real = test::addGuideClient(game, "_classic_era_");
    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_EQ(test::readAll(livePath(real)), kRoutes);
    EXPECT_FALSE(test::exists(elsewhere.sub("dev/Tolvarin/Data/Live.lua")));
}

TEST_F(RouteDataTest, NothingPublishedMeansNothingDone) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    local.publish("Live.lua", kRoutes);
    // No manifest (404), then manifests without a Live.lua entry.
    for (const char* manifest :
         {"", R"({"date": "2026-05-01"})", R"({"date": "2026-05-01", "files": {"x": {}}})", "null"}) {
        // The empty string is a marker for publishing nothing; the later rounds each replace the
        // manifest.
        if (*manifest)
            local.publish("manifest.json", manifest);
        EXPECT_TRUE(updateData(*app).ok()) << manifest;
    }
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(test::exists(livePath(client)));
    expectNothingRecorded();
}

TEST_F(RouteDataTest, FailuresEndTheCallWithNothingWritten) {
    const wow::Client first = test::addGuideClient(game, "_classic_");
    const wow::Client second = test::addGuideClient(game, "_classic_era_");
    local.publish("Live.lua", kRoutes);

    testservice::Fault refused;
    refused.status = 500;
    testservice::Fault altered;
    altered.wrongDigest = true;
    const testservice::Fault none;
    struct Case {
        const char* name;
        std::string manifest;
        std::string faultPath;
        testservice::Fault fault;
        std::string message;
    };
    // The messages are compared whole. The oversized manifest is well-formed JSON of 1048576 + 12
    // bytes, so its length alone brings the JSON error. An empty faultPath leaves the service
    // answering normally.
    const Case cases[] = {
        {"manifest refused", manifestFor(kRoutes), "/v1/data/manifest.json", refused, "manifeste : HTTP 500"},
        {"manifest not JSON", "<html>", "", none, "manifeste : JSON invalide"},
        {"manifest over 1 MiB", R"({"date": ")" + std::string(1 << 20, 'd') + R"("})", "", none,
         "manifeste : JSON invalide"},
        {"size not an integer", R"({"files": {"Live.lua": {"sha256": "", "size": 1.5}}})", "", none,
         R"(manifeste : le champ "files.Live.lua.size" n'est pas un entier)"},
        {"empty digest", R"({"files": {"Live.lua": {"sha256": ""}}})", "", none,
         "/v1/data/Live.lua : empreinte incorrecte, fichier ignoré"},
        {"altered download", manifestFor(kRoutes), "/v1/data/Live.lua", altered,
         "/v1/data/Live.lua : empreinte incorrecte, fichier ignoré"},
        {"download refused", manifestFor(kRoutes), "/v1/data/Live.lua", refused,
         "/v1/data/Live.lua : HTTP 500"},
    };
    for (const Case& c : cases) {
        // Faults stay set until cleared, so without this a refused manifest would hide the error
        // that the next case is about.
        local.service.clearFaults();
        if (!c.faultPath.empty())
            local.service.setFault(c.faultPath, c.fault);
        local.publish("manifest.json", c.manifest);
        const Status result = updateData(*app);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
    // One check after the loop covers all the cases, since nothing in the loop removes a file that
    // a case had written.
    for (const wow::Client& c : {first, second}) {
        EXPECT_FALSE(test::exists(livePath(c)));
        EXPECT_FALSE(test::exists(livePath(c) + ".tmp"));
    }
    expectNothingRecorded();
}

TEST_F(RouteDataTest, TransportFailureIsReturned) {
    local.service.stop();
    const Status result = updateData(*app);
    ASSERT_FALSE(result.ok());
    // Position 0 makes this a prefix check. With no HTTP answer the message starts with the full
    // address, not just the path, and the system's own reason follows.
    EXPECT_EQ(result.error().message.find(local.base() + "/v1/data/manifest.json : "), 0u)
        << result.error().message;
    expectNothingRecorded();
}

TEST_F(RouteDataTest, MissingDateRecordsAnEmptyDate) {
    test::addGuideClient(game, "_classic_");
    // The size is left out as well, so the digest alone is enough for the file to be installed.
    local.publish("manifest.json", R"({"files": {"Live.lua": {"sha256": ")" + core::sha(kRoutes) + R"("}}})");
    local.publish("Live.lua", kRoutes);
    EXPECT_TRUE(updateData(*app).ok());
    EXPECT_EQ(app->readState().DataDate, "");
    // The two spaces in a row are where the date would stand.
    EXPECT_NE(log().find("données du  installées dans "), std::string::npos) << log();
}

} // namespace tolvarin::sync

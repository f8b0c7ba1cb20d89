#include "core/app.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "core/sha.h"
#include "sync/upload.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
std::string flagged(std::string_view value, std::string_view extra = "") {
    return "TolvarinDB = {\n  [\"shareData\"] = " + std::string(value) + ",\n  [\"route\"] = \"" +
           std::string(extra) + "\",\n}\n";
}

class UploadTest : public ::testing::Test {
protected:
    UploadTest() {
        app->editState([&](State& s) { s.WowDir = game.root; });
    }
    std::string log() const { return readAll(data.sub("app.log")); }
    std::vector<std::string> uploadedBodies() const {
        std::vector<std::string> bodies;
        for (const auto& path : local.service.uploads())
            bodies.push_back(readAll(path));
        return bodies;
    }

    LocalService local;
    GameTree game;
    TempDir data{"app"};
    std::unique_ptr<App> app = newAppInDir(local.base(), data.path());
};
} // namespace

TEST(UploadCandidate, SizeAndAgeLimits) {
    struct Case {
        std::uint64_t size;
        std::chrono::nanoseconds age;
        bool ok;
    };
    const Case cases[] = {
        {0, 60s, false},       {1, 60s, true},    {5242880, 60s, true},
        {5242881, 60s, false}, {100, 10s, true},  {100, 10s - 1ns, false},
        {100, 9900ms, false},  {100, -1h, false}, // modified in the future
    };
    for (const Case& c : cases)
        EXPECT_EQ(uploadCandidate(c.size, c.age.count()), c.ok)
            << c.size << " bytes, " << c.age.count() << " ns";
}

TEST_F(UploadTest, SendsEachQualifyingContentOnceInWalkOrder) {
    const Client classic = addGuideClient(game, "_classic_");
    const Client era = addGuideClient(game, "_classic_era_");
    const std::string first = flagged("true", "first");
    const std::string second = flagged("true", "second");
    writeSaved(classic, "ACCOUNT1", first);
    writeSaved(classic, "ACCOUNT2", flagged("false", "off"));
    writeSaved(classic, "ACCOUNT3", first); // the same bytes in another account
    writeSaved(classic, "ACCOUNT4", "");
    writeSaved(era, "ACCOUNT1", flagged("true", "recent"), 3s);
    writeSaved(era, "ACCOUNT2", flagged("true", "future"), -1h);
    writeSaved(era, "ACCOUNT3", flagged("TRUE", "upper"));
    writeSaved(era, "ACCOUNT4", second);
    writeSaved(era, "ACCOUNT5", first); // and in another client

    EXPECT_EQ(uploadAll(*app), 2);
    EXPECT_EQ(uploadedBodies(), (std::vector<std::string>{first, second}));

    const auto requests = local.service.requestsTo("/v1/upload");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.headerCount("Content-Type"), 1);
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.headerCount("X-Tolvarin-Client"), 1);
        EXPECT_EQ(r.header("X-Tolvarin-Client"), "app/0.4.4");
    }

    const State state = app->readState();
    EXPECT_EQ(state.Uploaded, (std::map<std::string, bool>{{sha(first), true}, {sha(second), true}}));
    EXPECT_FALSE(state.LastUpload.isZero());
    const std::string saved = readAll(data.sub("state.json"));
    EXPECT_NE(saved.find(sha(first)), std::string::npos);
    EXPECT_NE(saved.find(sha(second)), std::string::npos);
    EXPECT_NE(log().find("2 fichier(s) envoyé(s)\n"), std::string::npos) << log();

    // A second walk finds nothing new: no request, no log line.
    const std::string logBefore = log();
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_EQ(local.service.requestsTo("/v1/upload").size(), 2u);
    EXPECT_EQ(log(), logBefore);
}

TEST_F(UploadTest, FiveMebibytesIsTheLargestFileSent) {
    const Client client = addGuideClient(game, "_classic_");
    std::string exact = flagged("true");
    exact.resize(5242880, ' ');
    std::string over = flagged("true", "over");
    over.resize(5242881, ' ');
    writeSaved(client, "A", exact);
    writeSaved(client, "B", over);

    EXPECT_EQ(uploadAll(*app), 1);
    const auto bodies = uploadedBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0] == exact);
}

TEST_F(UploadTest, RefusedUploadIsLoggedAndTriedAgainNextTime) {
    const Client client = addGuideClient(game, "_classic_");
    writeSaved(client, "A", flagged("true"));

    struct Case {
        int status;
        std::string body;
        std::string line;
    };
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
    EXPECT_FALSE(exists(data.sub("state.json")));
    EXPECT_EQ(log().find("fichier(s) envoyé(s)"), std::string::npos);

    local.service.clearFaults();
    EXPECT_EQ(uploadAll(*app), 1);
}

TEST_F(UploadTest, TransportFailureIsLogged) {
    const Client client = addGuideClient(game, "_classic_");
    writeSaved(client, "A", flagged("true"));
    local.service.stop();
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_NE(log().find("envoi échoué : " + local.base() + "/v1/upload : "), std::string::npos) << log();
}

TEST_F(UploadTest, NothingToSendLeavesNoTrace) {
    EXPECT_EQ(uploadAll(*app), 0); // no client at all
    writeSaved(addGuideClient(game, "_classic_"), "A", flagged("false"));
    EXPECT_EQ(uploadAll(*app), 0);
    EXPECT_TRUE(local.service.requests().empty());
    EXPECT_FALSE(exists(data.sub("state.json")));
    EXPECT_EQ(log(), "");
}

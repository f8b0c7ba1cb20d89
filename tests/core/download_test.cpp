/*
 * Checks download() against an HTTP service running locally. The fixture points an App at that
 * service; a test publishes a file or sets a fault for its path, calls download() with an expected
 * SHA-256 digest, and inspects the result. Bytes come back only for status 200 with a matching
 * digest; otherwise the result holds an error whose message tells a bad status, a failed transfer
 * and a wrong digest apart.
 */
#include "core/app.h"
#include "core/download.h"
#include "core/sha.h"
#include "support/local_service.h"

#include <gtest/gtest.h>
#include <optional>

namespace tolvarin::core {

using namespace std::chrono_literals;

namespace {
// The order of the members matters: app is built from local.base() and data.path(), so both must
// be declared before it. Each test gets a fresh fixture, so faults and published files do not
// carry over.
class DownloadTest : public ::testing::Test {
protected:
    test::LocalService local;
    test::TempDir data{"app"};
    std::unique_ptr<App> app = newAppInDir(local.base(), data.path());
    const std::string content = "-- routes\nreturn { 1, 2, 3 }\n";
};
} // namespace

TEST_F(DownloadTest, HandsOutBytesWhoseDigestMatches) {
    local.publish("Live.lua", content);
    auto r = download(*app, "/v1/data/Live.lua", sha(content));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value(), content);
}

// The digest is compared exactly. An upper-case digest of the right bytes is refused, and an empty
// one does not switch the check off.
TEST_F(DownloadTest, RefusesWhatDoesNotMatch) {
    local.publish("Live.lua", content);
    std::string upper = sha(content);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    testservice::Fault wrong;
    wrong.wrongDigest = true;
    // One byte past the 20 MiB read limit (20,971,520 bytes), with the digest of the whole body: only the cut
    // makes it differ.
    testservice::Fault oversize;
    oversize.oversizeTo = 20971521;

    struct Case {
        const char* name;
        std::string expected;
        std::optional<testservice::Fault> fault;
    };
    // The last digest covers the content padded with 'x' to 20971521 bytes, which has to equal the
    // body the service sends, or the row would be refused without testing the limit.
    const Case cases[] = {
        {"empty expected digest", "", std::nullopt},
        {"upper-case expected digest", upper, std::nullopt},
        {"altered body", sha(content), wrong},
        {"body over the limit", sha(content + std::string(20971521 - content.size(), 'x')), oversize},
    };
    for (const Case& c : cases) {
        // Without this, a fault set by one row would still apply to the next.
        local.service.clearFaults();
        if (c.fault)
            local.service.setFault("/v1/data/Live.lua", *c.fault);
        auto r = download(*app, "/v1/data/Live.lua", c.expected);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().message, "/v1/data/Live.lua : empreinte incorrecte, fichier ignoré") << c.name;
    }
}

// The limit is inclusive: 20971520 bytes pass whole, while the test above refuses one byte more.
TEST_F(DownloadTest, ReadsAtMostTwentyMebibytes) {
    const std::string exact(20971520, 'q');
    local.publish("Tolvarin.zip", exact);
    auto r = download(*app, "/v1/data/Tolvarin.zip", sha(exact));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().size(), 20971520u);
}

// The status is judged before the digest, so the empty digest in the loop yields "HTTP 404" and
// not a digest error.
TEST_F(DownloadTest, StatusOtherThan200NamesThePath) {
    for (const char* path : {"/v1/data/Live.lua", "/v1/data/Tolvarin.zip", "/v1/data/TolvarinApp.exe"}) {
        auto missing = download(*app, path, "");
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error().message, std::string(path) + " : HTTP 404");
    }
    testservice::Fault fault;
    fault.status = 503;
    local.service.setFault("/v1/data/Live.lua", fault);
    auto refused = download(*app, "/v1/data/Live.lua", sha(content));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "/v1/data/Live.lua : HTTP 503");
}

// Base and path are simply joined, so a base ending in a slash doubles it. The base must therefore
// be configured without one.
TEST_F(DownloadTest, BaseAddressIsUsedUnchanged) {
    app->api = local.base() + "/";
    auto r = download(*app, "/v1/data/Live.lua", "");
    ASSERT_FALSE(r.ok());
    const auto seen = local.service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "//v1/data/Live.lua");
}

// A body that breaks off early must be reported as a failed transfer, not as a digest mismatch.
TEST_F(DownloadTest, TransportFailuresAreReturned) {
    local.publish("Live.lua", content);
    testservice::Fault cut;
    cut.cutAt = 5;
    local.service.setFault("/v1/data/Live.lua", cut);
    auto r = download(*app, "/v1/data/Live.lua", sha(content));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message.find("empreinte"), std::string::npos) << r.error().message;
}

// Each pause is far below the 1 s limit, so a limit on single waits would not trip; the limit has
// to cover the whole transfer.
TEST_F(DownloadTest, TheTimeLimitBoundsADownload) {
    local.publish("Live.lua", std::string(200, 'z'));
    testservice::Fault slow;
    slow.drip = 100ms;
    local.service.setFault("/v1/data/Live.lua", slow);
    app->http = platform::HttpClient::create({1s});
    auto r = download(*app, "/v1/data/Live.lua", sha(std::string(200, 'z')));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("délai dépassé"), std::string::npos) << r.error().message;
}

} // namespace tolvarin::core

// The GitHub stand-in of the local service, as the Questie updater meets it.
#include "platform/network/http.h"
#include "support/local_service.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tolvarin::test {

namespace {
// A status of -1 means that no answer came, and the body then holds the error message.
struct Answer {
    int status = 0;
    std::string body;
};

// Folds every failure into the returned Answer instead of asserting, so a test compares status and
// body in one place. Each call uses a client of its own.
Answer ask(const std::string& url, std::vector<platform::HttpHeader> headers) {
    auto sent =
        platform::HttpClient::create()->send(platform::HttpRequest{"GET", url, std::move(headers), {}});
    if (!sent.ok())
        return {-1, sent.error().message};
    // If reading the body fails, the status stays the real one and the error text takes the body's
    // place, so a failed comparison prints the reason.
    auto body = platform::readBody(*sent.value(), 1 << 20);
    return {sent.value()->status(), body.ok() ? body.value() : body.error().message};
}
} // namespace

TEST(LocalServiceGitHub, ListingWantsAgentAndMediaType) {
    LocalService local;
    local.publish("releases.json", R"([{"browser_download_url": "{{base}}/Questie/x.zip"}])");
    const std::string url = local.base() + "/repos/Questie/Questie/releases?per_page=10";
    const platform::HttpHeader agent{"User-Agent", "Tolvarin-app/0.4.4"};
    const platform::HttpHeader accept{"Accept", "application/vnd.github+json"};

    // Each header is left out in turn: no User-Agent gives 403, and an agent without the media
    // type gives 406. Only both together give 200.
    EXPECT_EQ(ask(url, {accept}).status, 403);
    EXPECT_EQ(ask(url, {agent}).status, 406);
    const Answer ok = ask(url, {agent, accept});
    EXPECT_EQ(ok.status, 200);
    // The {{base}} in the published file comes back as the service's own address, which the test
    // cannot write as a constant.
    EXPECT_EQ(ok.body, R"([{"browser_download_url": ")" + local.base() + R"(/Questie/x.zip"}])");
    EXPECT_EQ(local.service.requests().back().query, "per_page=10");
}

TEST(LocalServiceGitHub, AssetDownloadIsRedirectedToTheFile) {
    LocalService local;
    local.publish("Questie-v11.zip", "PK-archive");
    // The tag holds an encoded slash and plus (%2F, %2B), so it stays one path segment. The file
    // is found by its last segment, the name it was published under.
    const Answer r =
        ask(local.base() + "/Questie/Questie/releases/download/bundle%2Fv11%2Bv1/Questie-v11.zip",
            {{"User-Agent", "Tolvarin-app/0.4.4"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "PK-archive");
    // The last request recorded is the redirect's target, which shows that the client followed it.
    EXPECT_EQ(local.service.requests().back().path, "/assets/Questie-v11.zip");
}

TEST(LocalServiceUploads, AServiceStartedAgainKeepsTheUploadsStoredBefore) {
    TempDir root{"service"};
    const std::string uploads = root.sub("uploads");
    // A failed ASSERT leaves only this lambda, which must return void for it; the count of uploads
    // in the loop then stops the test.
    auto post = [](const std::string& base, const std::string& body) {
        auto sent = platform::HttpClient::create()->send(
            platform::HttpRequest{"POST", base + "/v1/upload", {{"X-Tolvarin-Client", "app/test"}}, body});
        ASSERT_TRUE(sent.ok());
        EXPECT_EQ(sent.value()->status(), 200);
    };
    std::vector<std::string> stored;
    for (const char* body : {"first", "second"}) {
        // A new service each round on the same folders, destroyed at the end of the round. The
        // count of 1 in the second round shows that uploads() lists only what this instance
        // received.
        testservice::TestService service({root.path(), uploads});
        std::string error;
        ASSERT_TRUE(service.start(0, error)) << error;
        post(service.base(), body);
        ASSERT_EQ(service.uploads().size(), 1u);
        stored.push_back(service.uploads().front());
    }
    // Equal paths would mean that the second upload had replaced the first.
    ASSERT_NE(stored[0], stored[1]);
    EXPECT_EQ(readAll(stored[0]), "first");
    EXPECT_EQ(readAll(stored[1]), "second");
}

// The request log the Wine scenarios read: every request, redirect hops included, as it arrives.
TEST(LocalServiceRequests, EachRequestIsReportedWithItsTarget) {
    TempDir root{"service"};
    root.write("Questie-v11.zip", "PK-archive");
    std::mutex seenMu; // the service calls from its connection threads
    // Declared before the service, so that it and its mutex outlive the threads that call
    // onRequest.
    std::vector<std::string> seen;
    testservice::ServiceOptions options{root.path(), root.sub("uploads")};
    options.onRequest = [&](const testservice::Request& r) {
        std::lock_guard lock(seenMu);
        seen.push_back(r.method + " " + r.target);
    };
    testservice::TestService service(options);
    std::string error;
    ASSERT_TRUE(service.start(0, error)) << error;
    EXPECT_EQ(ask(service.base() + "/v1/data/app.json?x=1", {}).status, 404);
    EXPECT_EQ(ask(service.base() + "/Questie/Questie/releases/download/bundle/Questie-v11.zip",
                  {{"User-Agent", "Tolvarin-app/0.4.4"}})
                  .body,
              "PK-archive");
    // Two calls give three entries, since the download adds its redirect hop. The first entry
    // shows that a 404 is reported too, with its query.
    const std::vector<std::string> expected{"GET /v1/data/app.json?x=1",
                                            "GET /Questie/Questie/releases/download/bundle/Questie-v11.zip",
                                            "GET /assets/Questie-v11.zip"};
    std::lock_guard lock(seenMu);
    EXPECT_EQ(seen, expected);
}

TEST(LocalServiceFaults, SwitchesAreReadFromText) {
    testservice::Fault f;
    std::string error;
    // Switches are separated by commas; wrongDigest stands without a value, the others take one.
    ASSERT_TRUE(testservice::parseFault("status=201,body=created,drip=50,dripBytes=4,wrongDigest,cutAt=10", f,
                                        error));
    EXPECT_EQ(f.status, 201);
    EXPECT_EQ(f.body, "created");
    EXPECT_EQ(f.drip.count(), 50);
    EXPECT_EQ(f.dripBytes, 4u);
    EXPECT_TRUE(f.wrongDigest);
    EXPECT_EQ(f.cutAt, 10);
    // An unknown name and a value that is not a number are both refused.
    EXPECT_FALSE(testservice::parseFault("bogus=1", f, error));
    EXPECT_FALSE(testservice::parseFault("status=abc", f, error));
}

} // namespace tolvarin::test

// The platform HTTP client against the local service: what travels on the wire, redirects, limits, deadline.
#include "platform/network/http.h"
#include "support/local_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tolvarin::platform {

using namespace std::chrono_literals;

namespace {
// Holds copies of the status and body, so a test can look at them once the response itself is
// gone.
struct Fetched {
    int status = 0;
    std::string body;
};

// Sends and reads the whole body, folding a failure of either step into one error. An HTTP status
// such as 404 is still a success here, so tests check the status themselves. The response must
// outlive readBody, which reads from it.
Result<Fetched> fetch(HttpClient& client, const HttpRequest& request, std::uint64_t limit = 64u << 20) {
    auto sent = client.send(request);
    if (!sent.ok())
        return sent.error();
    auto body = platform::readBody(*sent.value(), limit);
    if (!body.ok())
        return body.error();
    return Fetched{sent.value()->status(), body.value()};
}

HttpRequest get(const std::string& url) {
    return HttpRequest{"GET", url, {}, {}};
}

// 7 is odd, so each run of 256 bytes holds every value once, and i / 256 shifts each run by one:
// byte 0 is 0, byte 1 is 7, byte 256 is 1. Blocks lost or swapped within 64 KiB therefore show up;
// after that the pattern repeats.
std::string allByteValues(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return s;
}

// Each test gets its own service and client, so the request and upload counts start from nothing.
// The client is declared last and so destroyed first, while the service still exists.
class HttpClientTest : public ::testing::Test {
protected:
    test::LocalService local;
    std::unique_ptr<HttpClient> client = HttpClient::create();
};
} // namespace

TEST_F(HttpClientTest, ReturnsStatusAndBody) {
    local.publish("Live.lua", "return {}\n");
    auto ok = fetch(*client, get(local.base() + "/v1/data/Live.lua"));
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "return {}\n");

    // Nothing was published under this name: the 404 comes back as an answer, not as a transport
    // error.
    auto missing = fetch(*client, get(local.base() + "/v1/data/addon.json"));
    ASSERT_TRUE(missing.ok()) << missing.error().message;
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpClientTest, SendsEachGivenHeaderOnceWithItsValue) {
    const std::vector<platform::HttpHeader> headers = {{"Content-Type", "text/plain; charset=utf-8"},
                                                       {"X-Tolvarin-Client", "app/0.4.4"},
                                                       {"User-Agent", "Tolvarin-app/0.4.4"},
                                                       {"Accept", "application/vnd.github+json"}};
    auto r = fetch(*client, HttpRequest{"POST", local.base() + "/v1/upload", headers, "x"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->status, 200);

    const auto seen = local.service.requestsTo("/v1/upload");
    ASSERT_EQ(seen.size(), 1u);
    // The count matters as much as the value: a client adding its own User-Agent or Content-Type
    // beside the given one would send it twice.
    for (const auto& h : headers) {
        EXPECT_EQ(seen[0].headerCount(h.name), 1) << h.name;
        EXPECT_EQ(seen[0].header(h.name), h.value) << h.name;
    }
    EXPECT_EQ(seen[0].headerCount("Cookie"), 0);
    EXPECT_EQ(seen[0].headerCount("Expect"), 0);
}

TEST_F(HttpClientTest, PostBodyArrivesIntact) {
    const std::string body = allByteValues(1 << 20); // every byte value, NUL included
    auto r =
        fetch(*client,
              HttpRequest{"POST", local.base() + "/v1/upload", {{"X-Tolvarin-Client", "app/0.4.4"}}, body});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->status, 200);
    const auto seen = local.service.requestsTo("/v1/upload");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(body.size()));
    // Compared inside EXPECT_TRUE, so that a mismatch does not print a megabyte of binary.
    EXPECT_TRUE(seen[0].body == body);
    ASSERT_EQ(local.service.uploads().size(), 1u);
    EXPECT_TRUE(test::readAll(local.service.uploads()[0]) == body);
}

TEST_F(HttpClientTest, FollowsUpToTenRedirects) {
    local.publish("Live.lua", "data");
    struct Case {
        int hops;
        bool ok;
    };
    // Ten hops are the last accepted count and eleven the first refused. Past the limit the client
    // must return an error, not the last redirect as if it were the answer.
    for (Case c : {Case{1, true}, Case{10, true}, Case{11, false}}) {
        testservice::Fault fault;
        fault.redirects = c.hops;
        local.service.setFault("/v1/data/Live.lua", fault);
        auto r = fetch(*client, get(local.base() + "/v1/data/Live.lua"));
        EXPECT_EQ(r.ok(), c.ok) << c.hops << " hops";
        if (c.ok && r.ok()) {
            EXPECT_EQ(r->status, 200);
            EXPECT_EQ(r->body, "data");
        }
    }
}

TEST_F(HttpClientTest, PostKeepsItsBodyThroughATemporaryRedirect) {
    testservice::Fault fault;
    fault.redirects = 2; // 307: method and body are kept
    local.service.setFault("/v1/upload", fault);
    const std::string body = allByteValues(5000);
    auto r =
        fetch(*client,
              HttpRequest{"POST", local.base() + "/v1/upload", {{"X-Tolvarin-Client", "app/0.4.4"}}, body});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->status, 200);
    // The body has to be sent again after each redirect, yet a single upload is stored, the one at
    // the final address.
    ASSERT_EQ(local.service.uploads().size(), 1u);
    EXPECT_TRUE(test::readAll(local.service.uploads()[0]) == body);
}

TEST_F(HttpClientTest, ReadBodyStopsAtTheLimit) {
    local.publish("Live.lua", std::string(100, 'z'));
    // The limits surround the 100 published bytes: 99 cuts the last one, 100 and 1000 both give
    // the whole body, and 0 gives an empty one. Reaching the limit is no error.
    for (std::uint64_t limit : {0u, 1u, 10u, 99u, 100u, 1000u}) {
        auto r = fetch(*client, get(local.base() + "/v1/data/Live.lua"), limit);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->body.size(), std::min<std::uint64_t>(limit, 100)) << "limit " << limit;
    }
}

TEST_F(HttpClientTest, StreamsALargeBodyWhole) {
    // 5 MiB stays below fetch's default limit of 64 MiB, so nothing may be cut.
    const std::string big = allByteValues(5u << 20);
    local.publish("Tolvarin.zip", big);
    auto r = fetch(*client, get(local.base() + "/v1/data/Tolvarin.zip"));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->body == big);
}

TEST_F(HttpClientTest, DeadlineCutsAStalledHead) {
    testservice::Fault fault;
    // The stall outlasts both the 800 ms deadline and the 10 s bound checked below, so a client
    // that waited it out would fail the test.
    fault.stall = 20s;
    local.service.setFault("/v1/data/manifest.json", fault);
    auto shortClient = HttpClient::create({800ms});
    const auto start = std::chrono::steady_clock::now();
    // Calls send directly: the error has to come from waiting for the head, before there is a body
    // to read.
    auto r = shortClient->send(get(local.base() + "/v1/data/manifest.json"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("délai dépassé"), std::string::npos) << r.error().message;
    EXPECT_LT(took, 10s);
}

TEST_F(HttpClientTest, DeadlineCutsATricklingBody) {
    // One byte every 100 ms: every single read makes progress, only the overall limit can end it.
    local.publish("Live.lua", std::string(300, 'z'));
    testservice::Fault fault;
    // 300 bytes at this pace take about 30 s, far beyond the 1.5 s deadline and the 10 s bound.
    fault.drip = 100ms;
    local.service.setFault("/v1/data/Live.lua", fault);
    auto shortClient = HttpClient::create({1500ms});
    const auto start = std::chrono::steady_clock::now();
    auto r = fetch(*shortClient, get(local.base() + "/v1/data/Live.lua"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("délai dépassé"), std::string::npos) << r.error().message;
    EXPECT_LT(took, 10s);
}

TEST_F(HttpClientTest, BodyCutShortIsAReadError) {
    local.publish("Live.lua", std::string(1000, 'z'));
    testservice::Fault fault;
    // 10 bytes of 1000 arrive. Unlike a body cut by the caller's limit, this must not pass for a
    // complete short one.
    fault.cutAt = 10;
    local.service.setFault("/v1/data/Live.lua", fault);
    auto r = fetch(*client, get(local.base() + "/v1/data/Live.lua"));
    EXPECT_FALSE(r.ok());
}

TEST_F(HttpClientTest, KeepsNoCookies) {
    local.publish("addon.json", "{}");
    testservice::Fault fault;
    fault.cookie = true;
    local.service.setFault("/v1/data/addon.json", fault);
    // Two exchanges on the same client: only the second could give back a cookie kept from the
    // first.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(fetch(*client, get(local.base() + "/v1/data/addon.json")).ok());
    const auto seen = local.service.requestsTo("/v1/data/addon.json");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].headerCount("Cookie"), 0);
}

TEST_F(HttpClientTest, SendsTheAddressAsFormed) {
    // The doubled slash and the query must reach the service untouched. The status is left
    // unchecked, since the target alone matters here.
    auto r = fetch(*client, get(local.base() + "//v1/data/Live.lua?x=1"));
    ASSERT_TRUE(r.ok()) << r.error().message;
    const auto seen = local.service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "//v1/data/Live.lua?x=1");
}

TEST_F(HttpClientTest, ServesConcurrentExchanges) {
    local.publish("Live.lua", allByteValues(300000));
    const std::string expected = allByteValues(300000);
    // Six threads share one client and make four exchanges each, 24 in all. A failed, mixed-up or
    // truncated answer leaves the count short.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 4; ++i) {
                auto r = fetch(*client, get(local.base() + "/v1/data/Live.lua"));
                if (r.ok() && r->status == 200 && r->body == expected)
                    ++good;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), 24);
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
    // Copied before the stop, since the error message is expected to name this address.
    const std::string base = local.base();
    local.service.stop();
    auto r = client->send(get(base + "/v1/data/Live.lua"));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(base), std::string::npos) << r.error().message;
}

} // namespace tolvarin::platform

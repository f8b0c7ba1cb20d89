/*
 * Answers HTTP requests from a folder of files and can be told to misbehave per path. HttpServer
 * passes each request to handle, which records it, copies the fault set for its path and either
 * answers with a redirect or an error status or lets route pick the normal answer; spoil then
 * delays, alters or truncates the response. The faults, the recorded requests and the upload paths
 * are shared with the caller's threads and guarded by mu_, which is released before files are read
 * or written. base() gives a usable address only after start has succeeded, because the port may
 * be picked there.
 */
#include "test_service.h"

#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

namespace platform = tolvarin::platform;

namespace testservice {
namespace {

// The prefixes end with a slash, so what follows them is the bare name. kReleasesPath is compared
// whole instead.
constexpr std::string_view kDataPrefix = "/v1/data/";
constexpr std::string_view kReleasesPath = "/repos/Questie/Questie/releases";
constexpr std::string_view kDownloadPrefix = "/Questie/Questie/releases/download/";
constexpr std::string_view kAssetPrefix = "/assets/";
constexpr std::string_view kHopPrefix = "/hop/";

// Doubles as the list of names served under kDataPrefix: null makes route answer 404, whatever the
// folder holds.
const char* dataContentType(std::string_view name) {
    if (name == "manifest.json" || name == "addon.json" || name == "app.json")
        return "application/json";
    if (name == "Live.lua")
        return "text/plain; charset=utf-8";
    if (name == "Tolvarin.zip" || name == "TolvarinApp.exe")
        return "application/octet-stream";
    return nullptr;
}

Response text(int status, std::string body) {
    Response r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    r.body = std::move(body);
    return r;
}

// Accepts a single path component: "a.zip" passes, while "..", "x/y" and the empty name do not, so
// a requested name cannot walk to another folder through a separator.
bool plainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// The whole text must be a number that fits: "12" and "-1" pass, while "", "12x" and a value
// beyond 64 bits are refused.
bool parseNumber(std::string_view text, std::int64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// Reads comma-separated switches into fault, leaving fields that are not named as they were. On
// false, the switches before the bad one have already been set.
bool parseFault(std::string_view text, Fault& fault, std::string& error) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // Items are cut at commas before anything else, so a body or location cannot contain one.
        // It may contain "=", since only the first one splits the key from its value.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        // A switch without "=" counts as 1, so "wrongDigest" alone turns it on and "wrongDigest=0"
        // turns it off.
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view("1") : item.substr(eq + 1);
        if (key == "body" || key == "location") {
            (key == "body" ? fault.body : fault.location) = std::string(value);
            continue;
        }
        std::int64_t n = 0;
        // -1 is let through because cutAt uses it for no cut: spoil cuts from 0 upward.
        if (!parseNumber(value, n) || n < -1) {
            error = "bad value in fault: " + std::string(item);
            return false;
        }
        if (key == "status")
            fault.status = static_cast<int>(n);
        else if (key == "redirects")
            fault.redirects = static_cast<int>(n);
        else if (key == "stall")
            fault.stall = std::chrono::milliseconds(n);
        else if (key == "drip")
            fault.drip = std::chrono::milliseconds(n);
        else if (key == "dripBytes")
            fault.dripBytes = static_cast<std::size_t>(std::max<std::int64_t>(1, n));
        else if (key == "wrongDigest")
            fault.wrongDigest = n != 0;
        else if (key == "cutAt")
            fault.cutAt = n;
        else if (key == "cookie")
            fault.cookie = n != 0;
        else if (key == "oversizeTo")
            fault.oversizeTo = static_cast<std::uint64_t>(std::max<std::int64_t>(0, n));
        else {
            error = "unknown fault switch: " + std::string(key);
            return false;
        }
    }
    return true;
}

TestService::TestService(ServiceOptions options) : options_(std::move(options)) {
    if (options_.uploads.empty())
        options_.uploads = platform::joinPath(options_.root, "uploads");
}

// The server's threads call handle on this object, so they must have ended before its members are
// destroyed.
TestService::~TestService() {
    stop();
}

bool TestService::start(int port, std::string& error) {
    server_ = std::make_unique<HttpServer>([this](const Request& r) { return handle(r); });
    return server_->start(port, error);
}

void TestService::stop() {
    if (server_)
        server_->stop();
}

int TestService::port() const {
    return server_ ? server_->port() : 0;
}

std::string TestService::base() const {
    return "http://127.0.0.1:" + std::to_string(port());
}

// Replaces the path's whole fault rather than merging with it. The path is matched exactly and
// without its query.
void TestService::setFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mu_);
    faults_[path] = std::move(fault);
}

void TestService::clearFaults() {
    std::lock_guard lock(mu_);
    faults_.clear();
}

// Returns a copy made under the lock, so the caller can go through it while new requests are being
// recorded.
std::vector<RecordedRequest> TestService::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

std::vector<RecordedRequest> TestService::requestsTo(std::string_view path) const {
    std::lock_guard lock(mu_);
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : requests_)
        if (r.path == path)
            found.push_back(r);
    return found;
}

void TestService::clearRequests() {
    std::lock_guard lock(mu_);
    requests_.clear();
}

std::vector<std::string> TestService::uploads() const {
    std::lock_guard lock(mu_);
    return uploadPaths_;
}

Response TestService::handle(const Request& request) {
    std::optional<Fault> fault;
    {
        // onRequest runs with mu_ held, so calls come one at a time and in the order recorded; a
        // slow callback holds up the other requests. The fault is copied out so that the rest of
        // the work needs no lock.
        std::lock_guard lock(mu_);
        requests_.push_back(RecordedRequest{request});
        if (options_.onRequest)
            options_.onRequest(request);
        if (auto it = faults_.find(request.path); it != faults_.end())
            fault = it->second;
    }
    const std::string query = request.query.empty() ? "" : "?" + request.query;
    auto redirect = [&](const std::string& target) {
        // Clients may turn a POST into a GET on 302, whereas 307 keeps the method and body, so an
        // upload survives the redirect.
        Response r = text(request.method == "GET" || request.method == "HEAD" ? 302 : 307, "redirect\n");
        r.headers.emplace_back("Location", base() + target);
        return r;
    };

    // A redirect chain: /hop/<k>/<path> sends k more hops, then the answer for <path> without faults.
    if (std::string_view(request.path).substr(0, kHopPrefix.size()) == kHopPrefix) {
        // Searching after the prefix finds the slash that ends the number. That slash stays in
        // rest, which is therefore a full path: /hop/1/v1/upload gives k = 1 and /v1/upload.
        const std::size_t slash = request.path.find('/', kHopPrefix.size());
        std::int64_t k = 0;
        if (slash == std::string::npos ||
            !parseNumber(std::string_view(request.path).substr(kHopPrefix.size(), slash - kHopPrefix.size()),
                         k))
            return text(404, "not found\n");
        const std::string rest = request.path.substr(slash);
        if (k > 0)
            return redirect(std::string(kHopPrefix) + std::to_string(k - 1) + rest + query);
        Request inner = request;
        inner.path = rest;
        inner.target = rest + query;
        return route(inner);
    }

    // The faults are tried in a fixed order: a location wins over redirects, and both win over a
    // status. These two return without spoil, so stall, cookie and the body switches have no
    // effect on them.
    if (!fault)
        return route(request);
    if (!fault->location.empty()) {
        Response r = text(302, "redirect\n");
        // Sent exactly as given, without base() in front, so it can point to another host.
        r.headers.emplace_back("Location", fault->location);
        return r;
    }
    // The first redirect is sent here, hence the minus 1: redirects=2 leads to /hop/1, then
    // /hop/0, which gives the answer after two redirects in all.
    if (fault->redirects > 0)
        return redirect(std::string(kHopPrefix) + std::to_string(fault->redirects - 1) + request.path +
                        query);
    if (fault->status > 0)
        return spoil(text(fault->status, fault->body), *fault);
    return spoil(route(request), *fault);
}

// Picks the normal answer by method and path. A branch that matches but refuses the name falls
// through to the final 404.
Response TestService::route(const Request& request) {
    const std::string_view path = request.path;
    if (request.method == "GET" && path.substr(0, kDataPrefix.size()) == kDataPrefix) {
        const std::string name(path.substr(kDataPrefix.size()));
        if (const char* type = dataContentType(name))
            return serveFile(name, type);
    } else if (request.method == "POST" && path == "/v1/upload") {
        return upload(request);
    } else if (request.method == "GET" && path == kReleasesPath) {
        return releases(request);
    } else if (request.method == "GET" && path.substr(0, kDownloadPrefix.size()) == kDownloadPrefix) {
        // GitHub hands release assets out from another host; the stand-in keeps the redirect.
        const std::string name(path.substr(path.rfind('/') + 1));
        if (plainFileName(name)) {
            Response r = text(302, "redirect\n");
            r.headers.emplace_back("Location", base() + std::string(kAssetPrefix) + name);
            return r;
        }
    } else if (request.method == "GET" && path.substr(0, kAssetPrefix.size()) == kAssetPrefix) {
        const std::string name(path.substr(kAssetPrefix.size()));
        if (plainFileName(name))
            return serveFile(name, "application/octet-stream");
    }
    return text(404, "not found\n");
}

Response TestService::serveFile(const std::string& name, const std::string& contentType) {
    // Read anew for each request, so a file replaced while the server runs is served in its new
    // form.
    auto bytes = platform::readFile(platform::joinPath(options_.root, name));
    if (!bytes.ok())
        return text(404, "not found\n");
    Response r;
    r.headers.emplace_back("Content-Type", contentType);
    r.body = std::move(bytes.value());
    return r;
}

Response TestService::upload(const Request& request) {
    if (request.header("X-Tolvarin-Client").empty())
        return text(400, "missing X-Tolvarin-Client\n");
    std::error_code ec;
    // ec keeps this from throwing; its value is not looked at, and a failed write below is what
    // answers 500.
    fs::create_directories(platform::u8path(options_.uploads), ec);
    std::string path;
    {
        // Numbering starts after the uploads listed in this run and goes past names already on
        // disk: with none listed and upload-0001.lua present, the result is upload-0002.lua. The
        // empty path forces the first pass.
        std::lock_guard lock(mu_);
        // A service started again on the same folder keeps the uploads stored before.
        for (std::size_t n = uploadPaths_.size() + 1; path.empty() || fs::exists(platform::u8path(path), ec);
             ++n) {
            // Just large enough for a 64-bit number: 7 characters before it, up to 20 digits, 4
            // after and the terminating null make 32.
            char name[32];
            std::snprintf(name, sizeof name, "upload-%04zu.lua", n);
            path = platform::joinPath(options_.uploads, name);
        }
        uploadPaths_.push_back(path);
    }
    if (!platform::writeFile(path, request.body).ok())
        return text(500, "cannot store the upload\n");
    return text(200, "ok\n");
}

Response TestService::releases(const Request& request) {
    if (request.header("User-Agent").empty())
        return text(403, "Request forbidden by administrative rules. Please make sure your request has a "
                         "User-Agent header.\n");
    if (request.header("Accept").find("application/vnd.github+json") == std::string::npos)
        return text(406, "expected Accept: application/vnd.github+json\n");
    auto bytes = platform::readFile(platform::joinPath(options_.root, "releases.json"));
    if (!bytes.ok())
        return text(404, "{\"message\": \"Not Found\"}\n");
    std::string body = std::move(bytes.value());
    const std::string placeholder = "{{base}}";
    // The file carries a placeholder because the port may be known only once the server runs. The
    // search resumes after the inserted text, so that text is never scanned again.
    for (std::size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder, at)) {
        body.replace(at, placeholder.size(), base());
        at += base().size();
    }
    Response r;
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    r.body = std::move(body);
    return r;
}

Response TestService::spoil(Response response, const Fault& fault) {
    response.stall = fault.stall;
    if (fault.cookie)
        response.headers.emplace_back("Set-Cookie", "session=tolvarin-test; Path=/");
    // Flips the lowest bit of the last byte, turning "}" into "|", so the length stays right and
    // only the digest differs. An empty body has no byte to flip and becomes "x".
    if (fault.wrongDigest) {
        if (response.body.empty())
            response.body = "x";
        else
            response.body.back() = static_cast<char>(response.body.back() ^ 1);
    }
    // A plain response always sends its whole body at once with a matching length, so these faults
    // need a writer. An oversizeTo no larger than the body changes nothing.
    const bool streamed =
        fault.drip.count() > 0 || fault.cutAt >= 0 || fault.oversizeTo > response.body.size();
    if (!streamed)
        return response;

    // The writer runs after this function has returned, so it must own the content. The shared
    // pointer also lets copies of the std::function share one body.
    auto content = std::make_shared<std::string>(std::move(response.body));
    response.body.clear();
    // total is what the head announces and sent is what really goes out. A body of 100 bytes with
    // oversizeTo=250 and cutAt=180 announces 250 and stops after 180.
    const std::uint64_t total = std::max<std::uint64_t>(fault.oversizeTo, content->size());
    const std::uint64_t sent =
        fault.cutAt >= 0 ? std::min<std::uint64_t>(total, static_cast<std::uint64_t>(fault.cutAt)) : total;
    const auto drip = fault.drip;
    const std::size_t piece = drip.count() > 0 ? fault.dripBytes : std::size_t(64 * 1024);
    response.length = total;
    response.writer = [content, sent, drip, piece](BodySink& sink) {
        std::string chunk;
        for (std::uint64_t pos = 0; pos < sent;) {
            if (drip.count() > 0 && !sink.pause(drip))
                return;
            const std::uint64_t n = std::min<std::uint64_t>(piece, sent - pos);
            const std::uint64_t end = pos + n;
            const std::uint64_t have = content->size();
            chunk.clear();
            // Takes the part of the piece that lies in the content and fills the rest with "x".
            // With 100 bytes of content and pieces of 64, the second piece spans 64 to 128: 36
            // real bytes, then 28 of filling.
            if (pos < have)
                chunk.append(*content, static_cast<std::size_t>(pos),
                             static_cast<std::size_t>(std::min(end, have) - pos));
            if (end > have)
                chunk.append(static_cast<std::size_t>(end - std::max(pos, have)), 'x');
            if (!sink.write(chunk))
                return;
            pos += n;
        }
    };
    return response;
}

} // namespace testservice

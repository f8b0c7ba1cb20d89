#pragma once
// The local stand-in for the Tolvarin service and for GitHub's release listing and asset host, served from a
// folder of files on 127.0.0.1, with switchable faults for tests and demos.
//
// Service:  GET /v1/data/{manifest.json,Live.lua,addon.json,Tolvarin.zip,app.json,TolvarinApp.exe} from the
//           root folder (404 when the file is absent); POST /v1/upload stores the body in the uploads folder.
// GitHub:   GET /repos/Questie/Questie/releases serves releases.json from the root, with every "{{base}}"
//           replaced by this server's address; it wants a User-Agent and the GitHub JSON media type, as
//           GitHub does. GET /Questie/Questie/releases/download/<tag>/<name> redirects to /assets/<name>,
//           which serves the file <name> from the root.
#include "http_server.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace testservice {

// A fault replaces or spoils the answer for one request path. Several switches may be combined.
struct Fault {
    int status = 0;       // answer this status with `body` instead of the normal answer
    std::string body;     // the body of a forced status
    int redirects = 0;    // answer with a chain of this many redirects, ending at the normal answer
    std::string location; // answer with one redirect to this address (a closed port refuses the client)
    std::chrono::milliseconds stall{0}; // wait before the response head
    std::chrono::milliseconds drip{0};  // pause before each piece of `dripBytes` body bytes
    std::size_t dripBytes = 1;
    bool wrongDigest = false;     // change the body's last byte
    std::int64_t cutAt = -1;      // announce the whole length but close after this many body bytes
    std::uint64_t oversizeTo = 0; // pad the body with 'x' up to this many bytes
    bool cookie = false;          // set a cookie with the answer
};

// Reads "key=value,key=value" (keys: status, body, redirects, location, stall, drip, dripBytes, wrongDigest,
// cutAt, oversizeTo, cookie; durations in milliseconds). Returns false with `error` set on a malformed text.
bool parseFault(std::string_view text, Fault& fault, std::string& error);

struct RecordedRequest : Request {};

struct ServiceOptions {
    std::string root;    // the published files
    std::string uploads; // where uploads are stored; the root's "uploads" folder when empty
    // Called for every request as it arrives, one call at a time (the scenarios' request log).
    std::function<void(const Request&)> onRequest = nullptr;
};

class TestService {
public:
    explicit TestService(ServiceOptions options);
    ~TestService();

    // Starts on 127.0.0.1:port (0 picks a free port).
    bool start(int port, std::string& error);
    void stop();
    int port() const;
    // "http://127.0.0.1:PORT", without a trailing slash.
    std::string base() const;

    void setFault(const std::string& path, Fault fault);
    void clearFaults();

    // Every request received, in order (redirect hops included).
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    void clearRequests();
    // The stored uploads, oldest first.
    std::vector<std::string> uploads() const;

private:
    Response handle(const Request& request);
    Response route(const Request& request);
    Response serveFile(const std::string& name, const std::string& contentType);
    Response upload(const Request& request);
    Response releases(const Request& request);
    static Response spoil(Response response, const Fault& fault);

    ServiceOptions options_;
    std::unique_ptr<HttpServer> server_;
    mutable std::mutex mu_;
    std::map<std::string, Fault> faults_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::string> uploadPaths_;
};

} // namespace testservice

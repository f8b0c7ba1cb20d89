#pragma once
// The platform HTTP client: WinHTTP on Windows, libcurl elsewhere.
//
// One overall deadline per exchange covers connecting, sending, redirects and reading the whole body; it is
// enforced even when the server trickles bytes. A client is safe for concurrent use from several threads.
#include "base/error.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvarin::platform {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;                 // absolute http:// or https:// address, sent as formed
    std::vector<HttpHeader> headers; // each replaces the client's default for that name
    std::string body;                // sent with its length (POST)
};

class HttpResponse {
public:
    virtual ~HttpResponse() = default;
    // The final status, after redirects.
    virtual int status() const = 0;
    // Reads up to `size` bytes of the (decoded) body. Returns 0 at the end of the body; an error when the
    // transfer fails or the exchange's deadline has passed.
    virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
};

struct HttpClientOptions {
    std::chrono::milliseconds timeout{60000}; // the whole exchange, connect to last body byte
    int maxRedirects = 10;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends the request and waits for the response head. The body is read through the response, which
    // closes the exchange when it is destroyed.
    virtual Result<std::unique_ptr<HttpResponse>> send(const HttpRequest& request) = 0;

    static std::unique_ptr<HttpClient> create(const HttpClientOptions& options = {});
};

// Reads at most `limit` bytes of the body; what follows is not read. A limit cuts, it never grows memory.
Result<std::string> readBody(HttpResponse& response, std::uint64_t limit);

} // namespace tolvarin::platform

#pragma once
// A small HTTP/1.1 server for tests and demos: one thread per connection, keep-alive, requests with a
// Content-Length body, responses either whole or written piece by piece by a body writer.
#include "net.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testservice {

using Header = std::pair<std::string, std::string>;

struct Request {
    std::string method;
    std::string target; // as sent: path and query
    std::string path;
    std::string query;           // without the '?'
    std::vector<Header> headers; // in the order received
    std::string body;

    // The value of the first header of that name (compared without letter case); empty when absent.
    std::string header(std::string_view name) const;
    // How many headers of that name were received.
    int headerCount(std::string_view name) const;
};

// Where a streamed body goes. Both calls return false once the client is gone or the server stops.
class BodySink {
public:
    virtual ~BodySink() = default;
    virtual bool write(std::string_view bytes) = 0;
    virtual bool pause(std::chrono::milliseconds duration) = 0;
};

struct Response {
    int status = 200;
    std::vector<Header> headers;
    std::string body;
    // When set, the head announces `length` and the writer sends the body itself; after it the connection
    // is closed (so a writer may stop short of `length` to cut the body).
    std::function<void(BodySink&)> writer;
    std::uint64_t length = 0;
    // A wait before the head is sent.
    std::chrono::milliseconds stall{0};
};

class HttpServer {
public:
    using Handler = std::function<Response(const Request&)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:port (0 picks one) and starts serving; false with `error` set when binding fails.
    bool start(int port, std::string& error);
    int port() const { return port_; }
    // Closes the listener and every connection, and waits for their threads.
    void stop();

private:
    struct Connection {
        net::Socket socket;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    bool stopping();
    std::size_t receive(net::Socket s, char* buffer, std::size_t size);
    void acceptLoop();
    void serve(Connection& connection);
    bool pause(std::chrono::milliseconds duration);
    void reapFinished();

    Handler handler_;
    net::Socket listener_ = net::kInvalid;
    int port_ = 0;
    std::thread acceptThread_;
    std::mutex mu_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::list<std::unique_ptr<Connection>> connections_;
};

} // namespace testservice

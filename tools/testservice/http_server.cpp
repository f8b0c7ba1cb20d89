/*
 * Runs a small HTTP/1.1 server on the loopback address, with one thread accepting clients and one
 * thread for each connection. A connection thread reads a request, passes it to the handler and
 * sends the response, then repeats until either side closes. Bytes that arrive early wait in a
 * buffer for the next round. The mutex guards the stop flag and the closing of sockets, and the
 * connection list while the accept thread runs. stop() sets the flag, wakes the waiting threads
 * and joins them, so the handler must return for it to finish.
 */
#include "http_server.h"

#include <algorithm>
#include <cctype>

namespace testservice {
namespace {

// 64 KiB for the request line and headers, and below it 64 MiB for a body.
constexpr std::size_t kHeadLimit = 64 * 1024;
constexpr std::uint64_t kBodyLimit = 64u << 20;

bool equalFold(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 406:
        return "Not Acceptable";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Reads one request from the connection; `buffer` keeps bytes that arrived after it (pipelining).
enum class ReadOutcome { Ok, Closed, Bad };

using Receive = std::function<std::size_t(char*, std::size_t)>;

// Gives Closed when the connection ends or the server stops, even halfway through a request.
// badStatus is set only along with Bad. The buffer must be the same one for the whole connection,
// since it may already hold the start of the next request.
ReadOutcome readRequest(const Receive& receive, std::string& buffer, Request& request, int& badStatus) {
    std::size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        // Tested before each further read, so a client that never ends its headers cannot grow the
        // buffer without bound.
        if (buffer.size() > kHeadLimit) {
            badStatus = 431;
            return ReadOutcome::Bad;
        }
        char chunk[16384];
        const std::size_t n = receive(chunk, sizeof chunk);
        if (n == 0)
            return ReadOutcome::Closed;
        buffer.append(chunk, n);
    }
    const std::string head = buffer.substr(0, headEnd);
    // Drops the head and the four bytes of its blank line, so the buffer now starts with the body.
    buffer.erase(0, headEnd + 4);

    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = requestLine.rfind(' ');
    // The first and last spaces frame the target: "GET /a?b=1 HTTP/1.1" gives GET and /a?b=1. When
    // both are the same space, a part is missing and the answer is 400.
    if (sp1 == std::string::npos || sp2 == sp1) {
        badStatus = 400;
        return ReadOutcome::Bad;
    }
    request = Request{};
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // Splits the target above into path /a and query b=1. Without a question mark the path is the
    // whole target, because substr accepts npos as a length.
    const std::size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    request.query = q == std::string::npos ? "" : request.target.substr(q + 1);

    // lineEnd stands at the break before the next header, so a head with only a request line skips
    // the loop. The line is a view into head; the name and value are copied out of it.
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line(head.data() + start,
                                    (lineEnd == std::string::npos ? head.size() : lineEnd) - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     std::string(trim(line.substr(colon + 1))));
    }

    // Only Content-Length can mark where a body ends here. A chunked body would be left in the
    // buffer and read as the next request.
    if (!request.header("Transfer-Encoding").empty()) {
        badStatus = 501;
        return ReadOutcome::Bad;
    }
    const std::string lengthText = request.header("Content-Length");
    std::uint64_t length = 0;
    for (char c : lengthText) {
        // Testing the limit before multiplying keeps the sum far from overflow: length is at most
        // 67,108,864 when it is multiplied by ten. A missing header runs no rounds and leaves 0.
        if (c < '0' || c > '9' || length > kBodyLimit) {
            badStatus = 413;
            return ReadOutcome::Bad;
        }
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Catches a value that passed the limit with its last digit, after the test in the loop.
    if (length > kBodyLimit) {
        badStatus = 413;
        return ReadOutcome::Bad;
    }
    while (buffer.size() < length) {
        char chunk[65536];
        const std::size_t n = receive(chunk, sizeof chunk);
        if (n == 0)
            return ReadOutcome::Closed;
        buffer.append(chunk, n);
    }
    // Takes exactly the declared length; whatever follows stays for the next call.
    request.body = buffer.substr(0, static_cast<std::size_t>(length));
    buffer.erase(0, static_cast<std::size_t>(length));
    return ReadOutcome::Ok;
}

std::string headText(const Response& response, std::uint64_t length, bool close) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    for (const Header& h : response.headers)
        head += h.first + ": " + h.second + "\r\n";
    // Responses with these two statuses never have a body, so they declare no length.
    if (response.status != 204 && response.status != 304)
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    return head + "\r\n";
}

// Lets a response writer send its body piece by piece. It uses the connection's socket without
// owning it: serve() closes it afterwards.
class SocketSink final : public BodySink {
public:
    SocketSink(net::Socket s, std::function<bool(std::chrono::milliseconds)> pause)
        : socket_(s), pause_(std::move(pause)) {}
    bool write(std::string_view bytes) override { return net::sendAll(socket_, bytes.data(), bytes.size()); }
    bool pause(std::chrono::milliseconds duration) override { return pause_(duration); }

private:
    net::Socket socket_;
    std::function<bool(std::chrono::milliseconds)> pause_;
};

} // namespace

// Compares names without regard to case and returns the first match. A missing header and an empty
// one both give empty text; headerCount tells them apart.
std::string Request::header(std::string_view name) const {
    for (const Header& h : headers)
        if (equalFold(h.first, name))
            return h.second;
    return {};
}

int Request::headerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(headers.begin(), headers.end(),
                                          [&](const Header& h) { return equalFold(h.first, name); }));
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

// Joins the threads before the members go: destroying a std::thread that is still joinable ends
// the program.
HttpServer::~HttpServer() {
    stop();
}

// The accept thread starts only once the listener is valid, since its loop waits on that socket
// straight away.
bool HttpServer::start(int port, std::string& error) {
    listener_ = net::listenLoopback(port, port_, error);
    if (listener_ == net::kInvalid)
        return false;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

// Does nothing if start() failed or a stop has already begun. The lock is released before the
// joins because serve() needs it to finish; holding it would block both sides.
void HttpServer::stop() {
    {
        std::lock_guard lock(mu_);
        if (stopping_ || listener_ == net::kInvalid)
            return;
        stopping_ = true;
        // Finished connections are passed over: their sockets are closed, and the number may
        // belong to something else by now.
        for (auto& c : connections_)
            if (!c->finished)
                net::shutdownSocket(c->socket);
    }
    // Cuts short any thread waiting in pause().
    wake_.notify_all();
    if (acceptThread_.joinable())
        acceptThread_.join();
    // Closed only after the accept thread has ended, as it waits on this socket. With that thread
    // gone nothing adds to or reaps the list, so the loop below can walk it without the lock.
    net::closeSocket(listener_);
    for (auto& c : connections_)
        if (c->thread.joinable())
            c->thread.join();
    connections_.clear();
}

// The caller must hold the lock. The join is brief, because a thread marks itself finished as its
// last step under that same lock.
void HttpServer::reapFinished() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

bool HttpServer::stopping() {
    std::lock_guard lock(mu_);
    return stopping_;
}

// Sockets are waited on in short slices with a look at the stop flag in between: some socket layers do not
// wake a blocked call when another thread shuts the socket down.
std::size_t HttpServer::receive(net::Socket s, char* buffer, std::size_t size) {
    for (;;) {
        if (stopping())
            return 0;
        // Waits at most 100 ms, so a stop is noticed within about that time. Stop, failure and end
        // of stream all give 0, which readRequest takes as closed.
        const int ready = net::waitReadable(s, 100);
        if (ready < 0)
            return 0;
        if (ready > 0)
            return net::receive(s, buffer, size);
    }
}

void HttpServer::acceptLoop() {
    for (;;) {
        int ready = 0;
        while (!stopping() && (ready = net::waitReadable(listener_, 100)) == 0) {
        }
        if (stopping() || ready < 0)
            return;
        const net::Socket s = net::acceptClient(listener_);
        // Held until the thread is stored, so stop() either sees the whole connection or has set
        // the flag tested next. In the second case the new socket is closed here, since nothing
        // else knows of it.
        std::lock_guard lock(mu_);
        if (s == net::kInvalid || stopping_) {
            if (s != net::kInvalid)
                net::closeSocket(s);
            return;
        }
        // Ended threads are collected whenever a new client arrives, which keeps the list from
        // growing with each connection served.
        reapFinished();
        auto connection = std::make_unique<Connection>();
        connection->socket = s;
        // Refers to the object on the heap, so it stays valid when the list moves its pointers.
        Connection& c = *connection;
        connections_.push_back(std::move(connection));
        c.thread = std::thread([this, &c] { serve(c); });
    }
}

// Returns true after the full wait and false if the server stops first. The predicate also handles
// a stop that came before the wait, and wake-ups without cause.
bool HttpServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mu_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void HttpServer::serve(Connection& connection) {
    const net::Socket s = connection.socket;
    std::string buffer;
    for (;;) {
        Request request;
        int badStatus = 400;
        const ReadOutcome outcome = readRequest(
            [this, s](char* b, std::size_t n) { return receive(s, b, n); }, buffer, request, badStatus);
        if (outcome == ReadOutcome::Closed)
            break;
        // After a bad request it is unknown where the next one would start, so the error is sent
        // and the connection closed.
        if (outcome == ReadOutcome::Bad) {
            Response bad;
            bad.status = badStatus;
            const std::string head = headText(bad, 0, true);
            net::sendAll(s, head.data(), head.size());
            break;
        }
        // Runs without the lock on the connection's own thread, so the handler can be called by
        // several threads at once.
        Response response = handler_(request);
        if (response.stall.count() > 0 && !pause(response.stall))
            break;
        // A streamed body always ends the connection: the writer may send fewer bytes than
        // declared, and the client could not find the next response.
        const bool close =
            static_cast<bool>(response.writer) || equalFold(request.header("Connection"), "close");
        const std::uint64_t length = response.writer ? response.length : response.body.size();
        const std::string head = headText(response, length, close);
        if (!net::sendAll(s, head.data(), head.size()))
            break;
        if (response.writer) {
            SocketSink sink(s, [this](std::chrono::milliseconds d) { return pause(d); });
            response.writer(sink);
            break;
        }
        // A HEAD answer still declares the length the body would have, but sends none of it.
        const bool hasBody = request.method != "HEAD" && response.status != 204 && response.status != 304;
        if (hasBody && !net::sendAll(s, response.body.data(), response.body.size()))
            break;
        if (close)
            break;
    }
    // Closed under the lock, so that stop() never shuts down a socket number that was already given back.
    std::lock_guard lock(mu_);
    net::shutdownSocket(s);
    net::closeSocket(s);
    // Set last, under the lock, so whoever sees it knows that the socket is closed and the thread
    // can be joined.
    connection.finished = true;
}

} // namespace testservice

// The HTTP client on WinHTTP, used in asynchronous mode: every operation is started, then the calling thread
// waits for WinHTTP's completion callback until the exchange's deadline. When the deadline passes, the
// calling thread closes the request handle itself, which cancels what is pending. WinHTTP's own time-outs are
// only a backstop (under some WinHTTP versions they do not bound the wait for the response head).
#include "base/format.h"
#include "platform/network/http.h"
#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"

#include <optional>
#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace tolvarin::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kReadChunk = 64 * 1024;

// WSAETIMEDOUT: some WinHTTP builds (Wine's among them) pass the socket's own time-out through instead of
// ERROR_WINHTTP_TIMEOUT when a backstop ends a stalled exchange.
constexpr DWORD kSocketTimedOut = 10060;

bool isTimeout(DWORD code) {
    return code == ERROR_WINHTTP_TIMEOUT || code == kSocketTimedOut;
}

using InternetHandle = OwnedHandle<ClosedBy<HINTERNET, &WinHttpCloseHandle>>;

struct Session {
    InternetHandle handle;
};

// What the calling thread and WinHTTP's callback share. The callback's context (an Anchor) keeps it alive
// until WinHTTP reports the request handle closing, so a cancelled operation can still complete into it.
struct Exchange {
    std::mutex mu;
    std::condition_variable cv;
    bool completed = false;
    DWORD error = 0;
    DWORD count = 0; // bytes available or bytes read
    std::string body;
    std::vector<char> buffer = std::vector<char>(kReadChunk);
};

struct Anchor {
    std::shared_ptr<Exchange> exchange;
};

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD code, LPVOID info, DWORD length) {
    auto* anchor = reinterpret_cast<Anchor*>(context);
    if (!anchor)
        return;
    if (code == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        delete anchor;
        return;
    }
    Exchange& ex = *anchor->exchange;
    std::lock_guard lock(ex.mu);
    switch (code) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        ex.count = info ? *static_cast<DWORD*>(info) : 0;
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        ex.count = length;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        ex.error = info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
        break;
    default:
        return;
    }
    ex.completed = true;
    ex.cv.notify_all();
}

std::string describe(DWORD code) {
    if (isTimeout(code))
        return "délai dépassé";
    switch (code) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return "connexion impossible";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "nom d'hôte introuvable";
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return "connexion interrompue";
    case ERROR_WINHTTP_REDIRECT_FAILED:
        return "redirection impossible";
    case ERROR_WINHTTP_SECURE_FAILURE:
        return "échec de la connexion sécurisée";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return "adresse invalide";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        return "réponse invalide du serveur";
    default:
        return "erreur WinHTTP " + std::to_string(code);
    }
}

class WinHttpResponse final : public HttpResponse {
public:
    WinHttpResponse(std::shared_ptr<Session> session, Clock::time_point deadline, std::string url)
        : session_(std::move(session)), exchange_(std::make_shared<Exchange>()), deadline_(deadline),
          url_(std::move(url)) {}

    ~WinHttpResponse() override { closeHandles(); }

    Status start(const HttpRequest& request, const HttpClientOptions& options) {
        const std::wstring url = widen(url_);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
            DWORD(-1);
        if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
            (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
            return fail(base::errorf("%s : adresse invalide", url_));
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
        target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (target.empty())
            target = L"/";

        connect_.reset(WinHttpConnect(session_->handle.get(), host.c_str(), parts.nPort, 0));
        if (!connect_)
            return lastError();
        const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
        request_.reset(WinHttpOpenRequest(connect_.get(), widen(request.method).c_str(), target.c_str(),
                                          nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
        if (!request_)
            return lastError();

        // From here on the callback owns the anchor: it frees it when the request handle closes.
        auto* anchor = new Anchor{exchange_};
        if (WinHttpSetStatusCallback(request_.get(), onStatus,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK) {
            delete anchor;
            return lastError();
        }
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(anchor);
        if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
            delete anchor;
            return lastError();
        }

        DWORD noCookies = WINHTTP_DISABLE_COOKIES;
        WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
        DWORD redirects = static_cast<DWORD>(std::max(0, options.maxRedirects));
        WinHttpSetOption(request_.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                         sizeof redirects);
        const int backstop =
            static_cast<int>(std::clamp<std::int64_t>(options.timeout.count(), 1, INT32_MAX));
        WinHttpSetTimeouts(request_.get(), backstop, backstop, backstop, backstop);
        DWORD headWait = static_cast<DWORD>(backstop);
        WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headWait, sizeof headWait);

        for (const HttpHeader& h : request.headers) {
            const std::wstring line = widen(h.name + ": " + h.value);
            if (!WinHttpAddRequestHeaders(request_.get(), line.c_str(), static_cast<DWORD>(line.size()),
                                          WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
                return lastError();
        }

        exchange_->body = request.body;
        const DWORD length = static_cast<DWORD>(exchange_->body.size());
        void* data = length ? exchange_->body.data() : WINHTTP_NO_REQUEST_DATA;
        begin();
        if (!WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length,
                                context))
            return lastError();
        if (Status s = wait(); !s.ok())
            return s;
        begin();
        if (!WinHttpReceiveResponse(request_.get(), nullptr))
            return lastError();
        if (Status s = wait(); !s.ok())
            return s;

        DWORD code = 0, size = sizeof code;
        if (!WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX))
            return lastError();
        status_ = static_cast<int>(code);

        // A connection closed before the announced length is a failed transfer, not the end of the body
        // (some WinHTTP versions report it as a normal end).
        wchar_t lengthText[32];
        DWORD lengthSize = sizeof lengthText;
        if (request.method != "HEAD" && status_ != 204 && status_ != 304 &&
            WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                                lengthText, &lengthSize, WINHTTP_NO_HEADER_INDEX)) {
            std::uint64_t value = 0;
            bool digits = lengthSize > 0;
            for (const wchar_t* c = lengthText; c < lengthText + lengthSize / sizeof(wchar_t); ++c) {
                if (*c < L'0' || *c > L'9' || value > (UINT64_MAX - 9) / 10) {
                    digits = false;
                    break;
                }
                value = value * 10 + static_cast<std::uint64_t>(*c - L'0');
            }
            if (digits)
                announced_ = value;
        }
        return {};
    }

    int status() const override { return status_; }

    Result<std::size_t> read(char* buffer, std::size_t size) override {
        if (failure_)
            return *failure_;
        if (ended_ || size == 0)
            return std::size_t{0};
        if (Clock::now() >= deadline_)
            return timedOut().error();
        if (available_ == 0) {
            begin();
            if (!WinHttpQueryDataAvailable(request_.get(), nullptr))
                return lastError().error();
            TOLVARIN_TRY(wait());
            available_ = exchange_->count;
            if (available_ == 0)
                return end();
        }
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>({size, available_, kReadChunk}));
        begin();
        if (!WinHttpReadData(request_.get(), exchange_->buffer.data(), want, nullptr))
            return lastError().error();
        TOLVARIN_TRY(wait());
        const DWORD got = std::min(exchange_->count, want);
        if (got == 0)
            return end();
        std::memcpy(buffer, exchange_->buffer.data(), got);
        available_ -= std::min(available_, got);
        received_ += got;
        return std::size_t{got};
    }

private:
    Result<std::size_t> end() {
        if (announced_ && received_ < *announced_)
            return fail(
                       base::errorf("%s : réponse incomplète (%d / %d octets)", url_, received_, *announced_))
                .error();
        ended_ = true;
        return std::size_t{0};
    }

    void begin() {
        std::lock_guard lock(exchange_->mu);
        exchange_->completed = false;
        exchange_->error = 0;
        exchange_->count = 0;
    }

    Status wait() {
        std::unique_lock lock(exchange_->mu);
        if (!exchange_->cv.wait_until(lock, deadline_, [this] { return exchange_->completed; })) {
            lock.unlock();
            return timedOut();
        }
        if (exchange_->error != 0) {
            const DWORD code = exchange_->error;
            lock.unlock();
            return failCode(code);
        }
        return {};
    }

    Status timedOut() {
        closeHandles();
        return fail(base::errorf("%s : délai dépassé", url_));
    }

    Status lastError() { return failCode(GetLastError()); }

    Status failCode(DWORD code) {
        closeHandles();
        if (isTimeout(code))
            return fail(base::errorf("%s : délai dépassé", url_));
        return fail(base::errorf("%s : %s", url_, describe(code)));
    }

    Status fail(Error e) {
        failure_ = e;
        return e;
    }

    void closeHandles() {
        request_.reset();
        connect_.reset();
    }

    std::shared_ptr<Session> session_;
    std::shared_ptr<Exchange> exchange_;
    Clock::time_point deadline_;
    std::string url_;
    InternetHandle connect_;
    InternetHandle request_;
    int status_ = 0;
    DWORD available_ = 0;
    bool ended_ = false;
    std::optional<std::uint64_t> announced_; // Content-Length, when the answer gave one
    std::uint64_t received_ = 0;
    std::optional<Error> failure_;
};

class WinHttpClient final : public HttpClient {
public:
    explicit WinHttpClient(const HttpClientOptions& options)
        : options_(options), session_(std::make_shared<Session>()) {
        // The proxy as Windows is configured (automatic detection included); older systems lack the
        // automatic access type and get the default one.
        session_->handle.reset(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                           WINHTTP_FLAG_ASYNC));
        if (!session_->handle)
            session_->handle.reset(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                               WINHTTP_FLAG_ASYNC));
    }

    Result<std::unique_ptr<HttpResponse>> send(const HttpRequest& request) override {
        if (!session_->handle)
            return base::errorf("%s : WinHTTP indisponible", request.url);
        auto response =
            std::make_unique<WinHttpResponse>(session_, Clock::now() + options_.timeout, request.url);
        TOLVARIN_TRY(response->start(request, options_));
        return std::unique_ptr<HttpResponse>(std::move(response));
    }

private:
    HttpClientOptions options_;
    std::shared_ptr<Session> session_;
};

} // namespace

std::unique_ptr<HttpClient> HttpClient::create(const HttpClientOptions& options) {
    return std::make_unique<WinHttpClient>(options);
}

} // namespace tolvarin::platform

// The HTTP client on libcurl. Each exchange is driven by the calling thread through a multi handle: send()
// runs the transfer until the final response head is in, read() runs it until body bytes are buffered. A
// full buffer pauses the transfer, so a slow reader never makes memory grow. The deadline is checked by the
// driving loop itself, so a server that trickles bytes cannot stretch it.
#include "base/format.h"
#include "platform/network/http.h"

#include <curl/curl.h>
#include <optional>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tolvarin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Body bytes held between the transfer and the reader before the transfer is paused.
constexpr std::size_t kBufferLimit = 256 * 1024;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Idle multi handles, each with its connection cache. An exchange takes one and gives it back, so that
// consecutive exchanges reuse connections while concurrent ones never share a cache between threads.
class MultiPool {
public:
    ~MultiPool() {
        for (CURLM* m : idle_)
            curl_multi_cleanup(m);
    }
    CURLM* take() {
        {
            std::lock_guard lock(mu_);
            if (!idle_.empty()) {
                CURLM* m = idle_.back();
                idle_.pop_back();
                return m;
            }
        }
        return curl_multi_init();
    }
    void give(CURLM* m) {
        {
            std::lock_guard lock(mu_);
            if (idle_.size() < 4) {
                idle_.push_back(m);
                return;
            }
        }
        curl_multi_cleanup(m);
    }

private:
    std::mutex mu_;
    std::vector<CURLM*> idle_;
};

class CurlResponse final : public HttpResponse {
public:
    CurlResponse(std::shared_ptr<MultiPool> pool, Clock::time_point deadline, std::string url)
        : pool_(std::move(pool)), deadline_(deadline), url_(std::move(url)) {
        errorText_[0] = '\0';
    }

    ~CurlResponse() override {
        if (easy_) {
            if (added_)
                curl_multi_remove_handle(multi_, easy_);
            curl_easy_cleanup(easy_);
        }
        if (multi_) {
            // A connection left in the middle of a body cannot serve another request; curl closes it.
            pool_->give(multi_);
        }
        curl_slist_free_all(headers_);
    }

    Status start(const HttpRequest& request, const HttpClientOptions& options) {
        multi_ = pool_->take();
        easy_ = curl_easy_init();
        if (!multi_ || !easy_)
            return base::errorf("%s : initialisation de libcurl impossible", url_);
        body_ = request.body;

        bool hasExpect = false;
        for (const HttpHeader& h : request.headers) {
            headers_ = curl_slist_append(headers_, (h.name + ": " + h.value).c_str());
            hasExpect = hasExpect || curl_strequal(h.name.c_str(), "Expect");
        }
        // No "100-continue" round trip before a body: the body goes with the request.
        if (!hasExpect)
            headers_ = curl_slist_append(headers_, "Expect:");

        const long timeoutMs = static_cast<long>(std::max<std::int64_t>(1, options.timeout.count()));
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
        curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlResponse::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlResponse::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

        if (request.method == "GET") {
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "HEAD") {
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        } else {
            if (request.method != "POST")
                curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
        }

        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            return base::errorf("%s : initialisation de libcurl impossible", url_);
        added_ = true;

        if (Status s = pump([this] { return headDone_; }); !s.ok())
            return s;
        if (done_ && result_ != CURLE_OK)
            return transferError();
        long code = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        status_ = static_cast<int>(code);
        return {};
    }

    int status() const override { return status_; }

    Result<std::size_t> read(char* buffer, std::size_t size) override {
        if (size == 0)
            return std::size_t{0};
        if (failure_)
            return *failure_;
        if (pending_.size() == pendingPos_ && !done_) {
            if (paused_) {
                paused_ = false;
                curl_easy_pause(easy_, CURLPAUSE_CONT);
            }
            TOLVARIN_TRY(pump([this] { return pending_.size() > pendingPos_; }));
        }
        if (pending_.size() > pendingPos_) {
            const std::size_t n = std::min(size, pending_.size() - pendingPos_);
            std::memcpy(buffer, pending_.data() + pendingPos_, n);
            pendingPos_ += n;
            if (pendingPos_ == pending_.size()) {
                pending_.clear();
                pendingPos_ = 0;
            }
            return n;
        }
        if (result_ != CURLE_OK)
            return transferError();
        return std::size_t{0};
    }

private:
    static bool isRedirect(long code) {
        return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* r = static_cast<CurlResponse*>(self);
        const std::string_view line(data, size * count);
        if (line.substr(0, 5) == "HTTP/") {
            r->lastLocation_ = false;
        } else if (line.size() > 9 && curl_strnequal(line.data(), "location:", 9)) {
            r->lastLocation_ = true;
        } else if (line == "\r\n" || line == "\n") {
            // The end of one response head: the final one unless it is informational or a redirect that
            // curl is about to follow. A redirect not followed shows itself by its body or its end.
            long code = 0;
            curl_easy_getinfo(r->easy_, CURLINFO_RESPONSE_CODE, &code);
            if (code >= 200 && !(isRedirect(code) && r->lastLocation_))
                r->headDone_ = true;
        }
        return size * count;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* r = static_cast<CurlResponse*>(self);
        const std::size_t n = size * count;
        r->headDone_ = true;
        if (r->pending_.size() - r->pendingPos_ >= kBufferLimit) {
            r->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        r->pending_.append(data, n);
        return n;
    }

    // Runs the transfer until `ready` holds, the transfer ends, or the deadline passes.
    template <class Ready> Status pump(Ready ready) {
        while (!ready() && !done_) {
            const auto now = Clock::now();
            if (now >= deadline_)
                return fail(base::errorf("%s : délai dépassé", url_));
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK)
                return fail(base::errorf("%s : échec de libcurl", url_));
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) {
                    done_ = true;
                    headDone_ = true;
                    result_ = msg->data.result;
                }
            }
            if (ready() || done_)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            const int waitMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 1, 1000));
            curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
        }
        if (done_ && result_ == CURLE_OPERATION_TIMEDOUT)
            return fail(base::errorf("%s : délai dépassé", url_));
        return {};
    }

    Error transferError() {
        const char* text = errorText_[0] ? errorText_ : curl_easy_strerror(result_);
        return fail(base::errorf("%s : %s", url_, text)).error();
    }

    Status fail(Error e) {
        failure_ = e;
        return e;
    }

    std::shared_ptr<MultiPool> pool_;
    Clock::time_point deadline_;
    std::string url_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool added_ = false;
    curl_slist* headers_ = nullptr;
    std::string body_;
    char errorText_[CURL_ERROR_SIZE];

    bool lastLocation_ = false;
    bool headDone_ = false;
    bool done_ = false;
    bool paused_ = false;
    CURLcode result_ = CURLE_OK;
    int status_ = 0;
    std::string pending_;
    std::size_t pendingPos_ = 0;
    std::optional<Error> failure_;
};

class CurlClient final : public HttpClient {
public:
    explicit CurlClient(const HttpClientOptions& options)
        : options_(options), pool_(std::make_shared<MultiPool>()) {}

    Result<std::unique_ptr<HttpResponse>> send(const HttpRequest& request) override {
        auto response = std::make_unique<CurlResponse>(pool_, Clock::now() + options_.timeout, request.url);
        TOLVARIN_TRY(response->start(request, options_));
        return std::unique_ptr<HttpResponse>(std::move(response));
    }

private:
    HttpClientOptions options_;
    std::shared_ptr<MultiPool> pool_;
};

} // namespace

std::unique_ptr<HttpClient> HttpClient::create(const HttpClientOptions& options) {
    globalInit();
    return std::make_unique<CurlClient>(options);
}

} // namespace tolvarin::platform

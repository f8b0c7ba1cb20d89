#pragma once
// The one HTTP client of the process, with its 60-second limit per exchange.
#include "platform/http.h"

#include <memory>

// Created on first use and never replaced; safe for concurrent use.
platform::HttpClient& httpClient();

// While an object of this class lives, httpClient() hands out the given client instead (tests use it to
// shorten the time limit). Objects must not overlap and must not outlive the requests they serve.
class HttpClientOverride {
public:
    explicit HttpClientOverride(std::unique_ptr<platform::HttpClient> client);
    ~HttpClientOverride();
    HttpClientOverride(const HttpClientOverride&) = delete;
    HttpClientOverride& operator=(const HttpClientOverride&) = delete;

private:
    std::unique_ptr<platform::HttpClient> client_;
};

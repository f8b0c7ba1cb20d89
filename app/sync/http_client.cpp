/*
 * Hands out one HTTP client, created on the first call that finds no override, unless an override
 * object has published its own through an atomic pointer.
 */
#include "sync/http_client.h"

#include <atomic>

namespace {
std::atomic<platform::HttpClient*> overrideClient{nullptr};
}

platform::HttpClient& httpClient() {
    if (platform::HttpClient* client = overrideClient.load())
        return *client;
    static const std::unique_ptr<platform::HttpClient> shared = platform::HttpClient::create();
    return *shared;
}

HttpClientOverride::HttpClientOverride(std::unique_ptr<platform::HttpClient> client)
    : client_(std::move(client)) {
    // Only the raw pointer is shared; client_ keeps the ownership.
    overrideClient.store(client_.get());
}

HttpClientOverride::~HttpClientOverride() {
    overrideClient.store(nullptr);
}

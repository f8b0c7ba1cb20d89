#pragma once
// A GET of a small document from the service or GitHub, read up to a limit.
#include "base/error.h"
#include "core/app_fwd.h"
#include "platform/network/http.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::core {

enum class NotFound { IsError, MeansNothing };

// The body of a 200 answer, at most `limit` bytes. A 404 gives no body when `notFound` says it means that
// nothing is published; any other status is the error "<what> : HTTP <status>".
Result<std::optional<std::string>> fetchBody(App& app, const platform::HttpRequest& request,
                                             std::string_view what, std::uint64_t limit, NotFound notFound);

// A published record: nothing on 404, else the body decoded by `decode` (a function of the body text
// returning a Result<T>).
template <class T, class Decode>
Result<std::optional<T>> fetchRecord(App& app, const platform::HttpRequest& request, std::string_view what,
                                     std::uint64_t limit, Decode decode) {
    auto body = fetchBody(app, request, what, limit, NotFound::MeansNothing);
    if (!body.ok())
        return body.error();
    if (!body.value())
        return std::optional<T>();
    Result<T> record = decode(*body.value());
    if (!record.ok())
        return record.error();
    return std::optional<T>(std::move(record.value()));
}

} // namespace tolvarin::core

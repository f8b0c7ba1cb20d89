#pragma once
// A GET of a small document from the service or GitHub, read up to a limit.
#include "core/app_fwd.h"
#include "platform/error.h"
#include "platform/http.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::core {

enum class NotFound { IsError, MeansNothing };

// The body of a 200 answer, at most `limit` bytes. A 404 gives no body when `notFound` says it means that
// nothing is published; any other status is the error "<what> : HTTP <status>".
Result<std::optional<std::string>> fetchBody(App& app, const platform::HttpRequest& request, std::string_view what,
                                             std::uint64_t limit, NotFound notFound);

} // namespace tolvarin::core

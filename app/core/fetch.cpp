/*
 * Sends one request and returns its body only for status 200, turning other outcomes into an error
 * or, where the caller allows it, an empty optional.
 */
#include "core/fetch.h"

#include "base/format.h"
#include "core/app.h"

namespace tolvarin::core {

Result<std::optional<std::string>> fetchBody(App& app, const platform::HttpRequest& request,
                                             std::string_view what, std::uint64_t limit, NotFound notFound) {
    TOLVARIN_TRY_ASSIGN(const std::unique_ptr<platform::HttpResponse> response, app.http->send(request));
    // A 404 counts as an answer only if the caller asked for that; otherwise it falls through to
    // the HTTP error below.
    if (response->status() == 404 && notFound == NotFound::MeansNothing)
        return std::optional<std::string>();
    if (response->status() != 200)
        return base::errorf("%s : HTTP %d", what, response->status());
    TOLVARIN_TRY_ASSIGN(std::string body, platform::readBody(*response, limit));
    return std::optional<std::string>(std::move(body));
}

} // namespace tolvarin::core

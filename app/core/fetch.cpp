/*
 * Sends one request through the App's HTTP client and turns the answer into a body, an empty
 * optional or an error, passing send and read errors on unchanged.
 */
#include "core/fetch.h"

#include "base/format.h"
#include "core/app.h"

namespace tolvarin::core {

Result<std::optional<std::string>> fetchBody(App& app, const platform::HttpRequest& request,
                                             std::string_view what, std::uint64_t limit, NotFound notFound) {
    auto sent = app.http->send(request);
    if (!sent.ok())
        return sent.error();
    const std::unique_ptr<platform::HttpResponse> response = std::move(sent.value());
    // Must precede the 200 test, which would turn this accepted 404 into an error.
    if (response->status() == 404 && notFound == NotFound::MeansNothing)
        return std::optional<std::string>();
    if (response->status() != 200)
        return base::errorf("%s : HTTP %d", what, response->status());
    auto body = platform::readBody(*response, limit);
    if (!body.ok())
        return body.error();
    return std::optional<std::string>(std::move(body.value()));
}

} // namespace tolvarin::core

#include "core/download.h"

#include "core/app.h"
#include "core/sha.h"

namespace tolvarin::core {

Result<std::string> download(App& app, const std::string& path, const std::string& expected) {
    auto sent = app.http->send(platform::HttpRequest{"GET", app.api + path, {}, {}});
    if (!sent.ok())
        return sent.error();
    // The response closes the exchange when it goes out of scope, on every path below.
    std::unique_ptr<platform::HttpResponse> response = std::move(sent.value());
    if (response->status() != 200)
        return base::errorf("%s : HTTP %d", path, response->status());
    auto body = platform::readBody(*response, kDownloadLimit);
    if (!body.ok())
        return body.error();
    if (sha(body.value()) != expected)
        return base::errorf("%s : empreinte incorrecte, fichier ignoré", path);
    return std::move(body.value());
}

} // namespace tolvarin::core

#include "core/download.h"

#include "core/app.h"
#include "core/sha.h"

namespace tolvarin::core {

Result<std::string> download(App& app, const std::string& path, const std::string& expected) {
    // The response closes the exchange when it goes out of scope, on every path below.
    TOLVARIN_TRY_ASSIGN(const std::unique_ptr<platform::HttpResponse> response,
                        app.http->send(platform::HttpRequest{"GET", app.api + path, {}, {}}));
    if (response->status() != 200)
        return base::errorf("%s : HTTP %d", path, response->status());
    TOLVARIN_TRY_ASSIGN(std::string body, platform::readBody(*response, kDownloadLimit));
    if (sha(body) != expected)
        return base::errorf("%s : empreinte incorrecte, fichier ignoré", path);
    return body;
}

} // namespace tolvarin::core

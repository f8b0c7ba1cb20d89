#include "platform/network/http.h"

#include <algorithm>

namespace tolvarin::platform {

Result<std::string> readBody(HttpResponse& response, std::uint64_t limit) {
    // The buffer grows with what arrives, never ahead of it: a large limit costs nothing for a small body.
    std::string body;
    char chunk[65536];
    while (body.size() < limit) {
        const std::uint64_t want = std::min<std::uint64_t>(sizeof chunk, limit - body.size());
        TOLVARIN_TRY_ASSIGN(const std::size_t n, response.read(chunk, static_cast<std::size_t>(want)));
        if (n == 0)
            break;
        body.append(chunk, n);
    }
    return body;
}

} // namespace tolvarin::platform

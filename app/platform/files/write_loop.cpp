#include "platform/files/write_loop.h"

#include <algorithm>

namespace tolvarin::platform {

WriteEnd writeWhole(std::string_view data, std::size_t chunk,
                    const std::function<bool(std::string_view, std::size_t&)>& writeSome) {
    while (!data.empty()) {
        std::size_t written = 0;
        if (!writeSome(data.substr(0, std::min(data.size(), chunk)), written))
            return WriteEnd::Failed;
        if (written == 0)
            return WriteEnd::Stalled;
        data.remove_prefix(std::min(written, data.size()));
    }
    return WriteEnd::Done;
}

} // namespace tolvarin::platform

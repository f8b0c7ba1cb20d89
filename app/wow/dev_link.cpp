/*
 * Hands the question to the platform layer and keeps no state.
 */
#include "wow/dev_link.h"

#include "platform/files/folders.h"

namespace tolvarin::wow {

bool isDevLink(const std::string& path) {
    return platform::isLinkOrJunction(path);
}

} // namespace tolvarin::wow

#include "wow/dev_link.h"

#include "platform/folders.h"

bool isDevLink(const std::string& path) {
    return platform::isLinkOrJunction(path);
}

/*
 * Makes symbolic links with symlink() and reports that junctions cannot be made on this system.
 */
#include "link_fixture.h"

#include <unistd.h>

namespace tolvarin::wow {

bool makeFolderSymlink(const std::string& target, const std::string& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool makeJunction(const std::string&, const std::string&) {
    return false;
}

} // namespace tolvarin::wow

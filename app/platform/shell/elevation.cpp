/*
 * Walks a text word by word, split at single spaces, until one whole word equals RUNASADMIN in any
 * ASCII case; repeated spaces only yield harmless empty words.
 */
#include "platform/shell/elevation.h"
#include "base/text.h"

namespace tolvarin::platform {

bool layersRunAsAdministrator(std::string_view layers) {
    while (!layers.empty()) {
        const std::size_t space = layers.find(' ');
        const std::string_view word = layers.substr(0, space);
        if (base::equalsIgnoringAsciiCase(word, "RUNASADMIN"))
            return true;
        if (space == std::string_view::npos)
            break;
        layers.remove_prefix(space + 1);
    }
    return false;
}

} // namespace tolvarin::platform

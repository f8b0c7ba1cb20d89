/*
 * Tries three environment variables in order and takes the first that is not empty, so an empty
 * one counts as unset.
 */
#include "platform/env/data_folder.h"
#include "platform/env/env.h"

namespace tolvarin::platform {
std::string appDataFolder() {
    if (std::string v = getEnv("APPDATA"); !v.empty())
        return v;
    if (std::string v = getEnv("XDG_DATA_HOME"); !v.empty())
        return v;
    if (std::string home = getEnv("HOME"); !home.empty())
        return home + "/.local/share";
    return {};
}
} // namespace tolvarin::platform

/*
 * Takes APPDATA as getEnv gives it, with no fallback folder.
 */
#include "platform/env/data_folder.h"
#include "platform/env/env.h"

namespace tolvarin::platform {
std::string appDataFolder() {
    return getEnv("APPDATA");
}
} // namespace tolvarin::platform

#include "platform/system/env.h"

#include <cstdlib>

namespace tolvarin::platform {
std::string getEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

void setEnv(const std::string& name, const std::string& value) {
    if (value.empty())
        ::unsetenv(name.c_str());
    else
        ::setenv(name.c_str(), value.c_str(), 1);
}
} // namespace tolvarin::platform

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

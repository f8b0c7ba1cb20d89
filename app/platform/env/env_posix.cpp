/*
 * Reads and changes the process environment through the C library.
 */
#include "platform/env/env.h"

#include <cstdlib>

namespace tolvarin::platform {
std::string getEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return v ? std::string(v) : std::string();
}

void setEnv(const std::string& name, const std::string& value) {
    if (value.empty())
        ::unsetenv(name.c_str());
    else
        ::setenv(name.c_str(), value.c_str(), 1);
}
} // namespace tolvarin::platform

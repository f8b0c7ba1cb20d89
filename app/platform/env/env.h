#pragma once
// Process environment, as UTF-8 text.
#include <string>

namespace tolvarin::platform {
// The variable's value, or empty text when it is unset.
std::string getEnv(const std::string& name);
// Sets (or, with an empty value, removes) a variable of this process; used by tests.
void setEnv(const std::string& name, const std::string& value);
} // namespace tolvarin::platform

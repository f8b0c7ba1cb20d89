/*
 * Turns the first usable locale variable into a list of at most one name, with any suffix such as
 * ".UTF-8" left on.
 */
#include "platform/env/env.h"
#include "platform/env/ui_languages.h"

namespace tolvarin::platform {
std::vector<std::string> preferredUiLanguages() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = getEnv(name);
        if (value.empty())
            continue;
        // LANGUAGE may hold a list: "fr:en" gives "fr", while ":en" gives nothing and the loop
        // goes on to LC_ALL.
        if (std::string(name) == "LANGUAGE")
            value = value.substr(0, value.find(':'));
        if (!value.empty())
            return {value};
    }
    return {};
}
} // namespace tolvarin::platform

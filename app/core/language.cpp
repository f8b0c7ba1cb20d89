#include "core/language.h"

#include "base/text.h"
#include "platform/system/env.h"

namespace tolvarin::core {

bool uiFrench = false;

bool isFrenchLanguageList(const std::vector<std::string>& names) {
    if (names.empty())
        return false;
    const std::string& first = names.front();
    if (first.size() < 2)
        return false;
    return base::equalsIgnoringAsciiCase(std::string_view(first).substr(0, 2), "fr");
}

bool isFrench() {
    return isFrenchLanguageList(platform::preferredUiLanguages());
}

} // namespace tolvarin::core

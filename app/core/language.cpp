#include "core/language.h"

#include "platform/ui_languages.h"

namespace tolvarin::core {

bool uiFrench = false;

bool isFrenchLanguageList(const std::vector<std::string>& names) {
    if (names.empty())
        return false;
    const std::string& first = names.front();
    if (first.size() < 2)
        return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(first[0]) == 'f' && lower(first[1]) == 'r';
}

bool isFrench() {
    return isFrenchLanguageList(platform::preferredUiLanguages());
}

} // namespace tolvarin::core

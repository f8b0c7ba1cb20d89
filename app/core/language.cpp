/*
 * Decides the interface language from the first entry of the platform's list alone.
 */
#include "core/language.h"

#include "base/text.h"
#include "platform/env/ui_languages.h"

namespace tolvarin::core {

Language languageOfList(const std::vector<std::string>& names) {
    if (names.empty() || names.front().size() < 2)
        return Language::English;
    // "fr-CA" and "FR" give French; "en-US" followed by "fr-FR" gives English.
    return base::equalsIgnoringAsciiCase(std::string_view(names.front()).substr(0, 2), "fr")
               ? Language::French
               : Language::English;
}

Language systemLanguage() {
    return languageOfList(platform::preferredUiLanguages());
}

} // namespace tolvarin::core

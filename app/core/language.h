#pragma once
// The interface language: French or English texts, chosen once at start.
#include <string>
#include <vector>

namespace tolvarin::core {

enum class Language { English, French };

// French when the first preferred UI language name starts with "fr" (any letter case); English otherwise.
Language languageOfList(const std::vector<std::string>& names);
// The language of the system's preferred UI languages.
Language systemLanguage();

} // namespace tolvarin::core

#include "core/language.h"

#include <gtest/gtest.h>

namespace tolvarin::core {

TEST(Language, FirstPreferredNameDecides) {
    struct Case {
        std::vector<std::string> names;
        Language language;
    };
    const Case cases[] = {
        {{"fr-FR"}, Language::French},
        {{"fr-CA", "en-US"}, Language::French},
        {{"FR"}, Language::French},
        {{"fr_FR.UTF-8"}, Language::French},
        {{"en-US", "fr-FR"}, Language::English},
        {{"f"}, Language::English},
        {{}, Language::English},
        {{""}, Language::English},
        {{"de-DE"}, Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageOfList(c.names), c.language) << (c.names.empty() ? "(none)" : c.names[0]);
}

} // namespace tolvarin::core

/*
 * Pins that the first name of a preference list alone decides for French: {"fr-CA", "en-US"} is
 * French, {"en-US", "fr-FR"} is not, and an empty list or empty name counts as not French.
 */
#include "core/language.h"

#include <gtest/gtest.h>

namespace tolvarin::core {

TEST(Language, FirstPreferredNameDecides) {
    struct Case {
        std::vector<std::string> names;
        bool french;
    };
    const Case cases[] = {
        {{"fr-FR"}, true},
        {{"fr-CA", "en-US"}, true},
        {{"FR"}, true},
        {{"fr_FR.UTF-8"}, true},
        {{"en-US", "fr-FR"}, false},
        {{"f"}, false},
        {{}, false},
        {{""}, false},
        {{"de-DE"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFrenchLanguageList(c.names), c.french) << (c.names.empty() ? "(none)" : c.names[0]);
}

} // namespace tolvarin::core

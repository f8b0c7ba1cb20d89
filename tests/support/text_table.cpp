/*
 * Extracts the format verbs of the two wordings of a text and reports a mismatch as a test failure
 * that names the row.
 */
#include "support/text_table.h"

#include <gtest/gtest.h>

namespace tolvarin::test {

std::string formatVerbs(std::string_view text) {
    std::string verbs;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Stepping onto the character after '%' consumes both signs of "%%": "%d of 100%%" gives
        // "d". A width is taken as the verb, so "%5d" gives "5" and fails the check of known
        // verbs.
        if (text[++i] != '%')
            verbs += text[i];
    }
    return verbs;
}

void expectTextRow(int id, std::string_view french, std::string_view english) {
    SCOPED_TRACE("text " + std::to_string(id) + ": \"" + std::string(english) + "\"");
    EXPECT_FALSE(french.empty());
    EXPECT_FALSE(english.empty());
    EXPECT_NE(french, english) << "left untranslated";
    const std::string verbs = formatVerbs(english);
    EXPECT_EQ(formatVerbs(french), verbs) << french;
    EXPECT_EQ(verbs.find_first_not_of("sdvqt"), std::string::npos) << "a verb base::format does not know";
}

} // namespace tolvarin::test

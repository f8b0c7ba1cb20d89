// The table of the first-run boxes' texts: every text in each language, with the same values. The exact
// wordings are pinned by the tests of the greeting and the report.
#include "welcome/texts.h"

#include "support/text_table.h"

#include <gtest/gtest.h>

namespace tolvarin::welcome {

TEST(WelcomeTexts, EveryTextInEachLanguageWithTheSameValues) {
    test::expectEveryTextRow(TextId::Count, text);
}

} // namespace tolvarin::welcome

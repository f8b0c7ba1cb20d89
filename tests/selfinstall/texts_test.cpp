// The table of the uninstall's texts: every text in each language, with the same values. The exact
// wordings are pinned by the uninstall's tests.
#include "selfinstall/texts.h"

#include "support/text_table.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

TEST(SelfinstallTexts, EveryTextInEachLanguageWithTheSameValues) {
    test::expectEveryTextRow(TextId::Count, text);
}

} // namespace tolvarin::selfinstall

// The tray's table of texts (the menu's titles, the status lines, the second start's balloon): every text in
// each language, with the same values. The exact wordings are pinned by the tests of what shows them.
#include "tray/texts.h"

#include "support/text_table.h"

#include <gtest/gtest.h>

namespace tolvarin::tray {

TEST(TrayTexts, EveryTextInEachLanguageWithTheSameValues) {
    test::expectEveryTextRow(TextId::Count, text);
}

} // namespace tolvarin::tray

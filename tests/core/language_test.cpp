#include "core/language.h"

#include "support/text_table.h"

#include <gtest/gtest-spi.h>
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

namespace {
enum class Sample { First, Second, Count };
constexpr TextRow<Sample> kInOrder[] = {{Sample::First, "un", "one"}, {Sample::Second, "deux", "two"}};
constexpr TextRow<Sample> kSwapped[] = {{Sample::Second, "deux", "two"}, {Sample::First, "un", "one"}};
constexpr TextRow<Sample> kShort[] = {{Sample::First, "un", "one"}};
constexpr TextRow<Sample> kTwice[] = {{Sample::First, "un", "one"}, {Sample::First, "un", "one"}};
} // namespace

// A table is looked up by its ids as indexes: one out of order, short or with an id twice would give another
// text, so it must not compile.
static_assert(indexedByIds(kInOrder, Sample::Count));
static_assert(!indexedByIds(kSwapped, Sample::Count));
static_assert(!indexedByIds(kShort, Sample::Count));
static_assert(!indexedByIds(kTwice, Sample::Count));
static_assert(textIn(kInOrder, Sample::Second, Language::French) == "deux");
static_assert(textIn(kInOrder, Sample::Second, Language::English) == "two");

// The check every layer's table passes fails a row that lost a wording, was left untranslated or lost a
// value in one language.
TEST(TextTable, RowCheckFailsBrokenRows) {
    EXPECT_EQ(test::formatVerbs("%s at %d, 100%% %q"), "sdq");
    EXPECT_EQ(test::formatVerbs("trailing %"), "");
    test::expectTextRow(0, "Ouvrir %s", "Open %s");
    EXPECT_NONFATAL_FAILURE(test::expectTextRow(1, "", "Quit"), "french.empty()");
    EXPECT_NONFATAL_FAILURE(test::expectTextRow(2, "Quit", "Quit"), "left untranslated");
    EXPECT_NONFATAL_FAILURE(test::expectTextRow(3, "Ouvrir", "Open %s"), "Ouvrir");
    EXPECT_NONFATAL_FAILURE(test::expectTextRow(4, "%d le %s", "%s on %d"), "%d le %s");
    EXPECT_NONFATAL_FAILURE(test::expectTextRow(5, "100 % sûr", "100 % sure"), "a verb base::format");
}

} // namespace tolvarin::core

// The first-run texts: the greeting, the report of each forever client and the boxes' styles.
#include "welcome/welcome.h"

#include "support/game_tree.h"

#include <gtest/gtest.h>

namespace tolvarin::welcome {

namespace {
// It ends with a blank line, so the tests can append the closing sentence directly. The same list
// is expected whether the report warns or not.
const std::string kChecklistEn = "✔ \"Tolvarin\" shortcut on the desktop and in the Start menu\n"
                                 "✔ Starts with Windows and updates itself\n"
                                 "✔ Icon near the clock (right-click for the menu)\n\n";
const std::string kChecklistFr = "✔ Raccourci « Tolvarin » sur le Bureau et dans le menu Démarrer\n"
                                 "✔ Démarre avec Windows et se met à jour tout seul\n"
                                 "✔ Icône près de l'horloge (clic droit pour le menu)\n\n";

// `line` is the exact text one call must append, line feed included; `warn` is the flag expected
// from a report that starts without a warning.
struct LineCase {
    const char* version;
    core::Language language;
    const char* line;
    bool warn;
};
class AddonLineTable : public testing::TestWithParam<LineCase> {};
} // namespace

// The report starts with some text in it, so a call that replaced the text instead of appending to
// it would fail here.
TEST_P(AddonLineTable, OneLinePerAddon) {
    const LineCase& c = GetParam();
    Report report{"before\n", false};
    addonLine(report, "Questie", c.version, c.language);
    EXPECT_EQ(report.text, std::string("before\n") + c.line);
    EXPECT_EQ(report.warn, c.warn);
}

// One leading lowercase v is dropped: "vv1" is shown as "v1", while the capital in "V1" stays. An
// empty version is what marks an addon as not installed and raises the warning. The French line
// also has a space before its colon.
INSTANTIATE_TEST_SUITE_P(
    Versions, AddonLineTable,
    testing::Values(LineCase{"v2.5.1", core::Language::English, "   ✔ Questie 2.5.1\n", false},
                    LineCase{"2.5.1", core::Language::English, "   ✔ Questie 2.5.1\n", false},
                    LineCase{"vv1", core::Language::English, "   ✔ Questie v1\n", false},
                    LineCase{"V1", core::Language::English, "   ✔ Questie V1\n", false},
                    // Only the letter v: not empty, so a ✔ line ending with the name and a space.
                    LineCase{"v", core::Language::French, "   ✔ Questie \n", false},
                    LineCase{"", core::Language::English,
                             "   ✘ Questie: not installed yet (will retry automatically)\n", true},
                    LineCase{"", core::Language::French,
                             "   ✘ Questie : pas encore installé (nouvel essai automatique)\n", true}));

// The tree has no client, so the warning stands where the client blocks would be. The checklist
// still follows it, and the last sentence points to the log.
TEST(WelcomeReport, NoForeverClientWarnsInBothLanguages) {
    test::GameTree game;
    const Report en = welcomeReport(game.root, core::Language::English);
    EXPECT_TRUE(en.warn);
    EXPECT_EQ(en.text,
              "⚠ WoW Forever was not found on this PC.\nInstall the game with Battle.net: Tolvarin will "
              "install the addon by itself as soon as it finds it.\n\n" +
                  kChecklistEn + "Details: icon menu > Show log.");
    const Report fr = welcomeReport(game.root, core::Language::French);
    EXPECT_TRUE(fr.warn);
    EXPECT_EQ(fr.text,
              "⚠ WoW Forever n'a pas été trouvé sur ce PC.\nInstalle le jeu avec Battle.net : Tolvarin "
              "installera l'addon tout seul dès qu'il le trouvera.\n\n" +
                  kChecklistFr + "Le détail est dans le menu de l'icône > Voir le journal.");
    EXPECT_EQ(reportTitle(core::Language::English), "Tolvarin is ready");
    EXPECT_EQ(reportTitle(core::Language::French), "Tolvarin est prêt");
}

// Two versions are stored with a leading v and one without, yet all three lines show the bare
// number. The block is the client's path, one line for each addon and a blank line; with nothing
// missing, the closing sentence says that all is ready.
TEST(WelcomeReport, CompleteClientIsAllSet) {
    test::GameTree game;
    const std::string client = game.addClient("_classic_era_");
    game.installAddon(client, "Tolvarin", "v1.2.0");
    game.installAddon(client, "Questie", "11.0.0");
    game.installAddon(client, "QuestieDB", "v2.1.0");
    const Report en = welcomeReport(game.root, core::Language::English);
    EXPECT_FALSE(en.warn);
    EXPECT_EQ(en.text, client + "\n   ✔ Tolvarin 1.2.0\n   ✔ Questie 11.0.0\n   ✔ QuestieDB 2.1.0\n\n" +
                           kChecklistEn + "All set: start WoW Forever and happy leveling!");
    const Report fr = welcomeReport(game.root, core::Language::French);
    EXPECT_FALSE(fr.warn);
    EXPECT_EQ(fr.text, client + "\n   ✔ Tolvarin 1.2.0\n   ✔ Questie 11.0.0\n   ✔ QuestieDB 2.1.0\n\n" +
                           kChecklistFr + "Tout est prêt : lance WoW Forever et bon pex !");
}

// A single missing addon is enough to set `warn` for the whole report. The complete client keeps
// its three ✔ lines, but the closing sentence becomes the one about the log.
TEST(WelcomeReport, TwoClientsOneIncompleteWarnsAfterBothBlocks) {
    test::GameTree game;
    const std::string first = game.addClient("_classic_era_");
    const std::string second = game.addClient("_classic_era_ptr_");
    // Both clients get these two addons. Questie goes to the first client alone, so exactly one ✘
    // line is expected, between the two ✔ lines of the second block.
    for (const std::string& client : {first, second}) {
        game.installAddon(client, "Tolvarin", "1.2.0");
        game.installAddon(client, "QuestieDB", "2.1.0");
    }
    game.installAddon(first, "Questie", "11.0.0");
    const Report en = welcomeReport(game.root, core::Language::English);
    EXPECT_TRUE(en.warn);
    EXPECT_EQ(en.text,
              first + "\n   ✔ Tolvarin 1.2.0\n   ✔ Questie 11.0.0\n   ✔ QuestieDB 2.1.0\n\n" + second +
                  "\n   ✔ Tolvarin 1.2.0\n   ✘ Questie: not installed yet (will retry automatically)\n"
                  "   ✔ QuestieDB 2.1.0\n\n" +
                  kChecklistEn + "Details: icon menu > Show log.");
}

} // namespace tolvarin::welcome

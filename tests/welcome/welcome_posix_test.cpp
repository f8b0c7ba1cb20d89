// The boxes as the POSIX build records them: the report's title, text and style, and the greeting's text.
#include "welcome/welcome.h"

#include "core/app.h"
#include "core/language.h"
#include "platform/tray/message_box.h"
#include "support/game_tree.h"
#include "welcome/dialog.h"

#include <gtest/gtest.h>

namespace tolvarin::welcome {

TEST(WelcomeBoxes, ReportAndGreetingGoThroughTheOneBox) {
    // The record is shared by the whole process, so it is emptied first; otherwise a box from an
    // earlier test would break the count of one below.
    platform::message_box_record::clear();
    test::GameTree game;
    test::TempDir data{"app"};
    auto app = core::newAppInDir("http://127.0.0.1:1", data.path());
    // The folder and the language are set before welcomeDone, because the expected report is built
    // further down from these same two values.
    app->editState([&](core::State& s) { s.WowDir = game.root; });
    app->language = core::Language::French;
    welcomeDone(*app);
    const auto calls = platform::message_box_record::calls();
    // Stops the test here when the count is wrong, as reading calls[0] from an empty record would
    // be undefined.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Tolvarin est prêt");
    // Checks that the box carries the report's text unchanged; the wording itself is not pinned
    // here.
    EXPECT_EQ(calls[0].text, welcomeReport(game.root, core::Language::French).text);
    // The report on this tree, which has no client added, has a style other than Information:
    // 0x50030 against 0x50040 on the next line. Both share 0x50000 and differ only in the low
    // byte.
    EXPECT_EQ(platform::messageBoxFlags(calls[0].style), 0x50030u);
    EXPECT_EQ(platform::messageBoxFlags(dialogStyle(DialogKind::Information)), 0x50040u);
    // Only the text is compared for the greeting; no box is opened for it here.
    EXPECT_EQ(greetingText(core::Language::English),
              "Tolvarin is installed!\n\nIt is now setting up your game: downloading Questie "
              "and the Tolvarin addon (1 to 2 minutes depending on your connection).\n\nA "
              "window will tell you when everything is ready.");
    EXPECT_EQ(greetingText(core::Language::French),
              "Tolvarin est installé !\n\nIl prépare maintenant ton jeu : téléchargement de "
              "Questie et de l'addon Tolvarin (1 à 2 minutes selon ta connexion).\n\nUne "
              "fenêtre te préviendra quand tout sera prêt.");
}

// The question goes through the same box, with Yes and No; the POSIX box answers No.
TEST(WelcomeBoxes, AQuestionIsAYesNoBoxInFront) {
    // Emptied again so that the report's box from the test above is not counted when both run in
    // one process.
    platform::message_box_record::clear();
    EXPECT_FALSE(askYesNo("Tolvarin", "Question ?"));
    const auto calls = platform::message_box_record::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Tolvarin");
    EXPECT_EQ(calls[0].text, "Question ?");
    // The same 0x50000 as the report's box, with 0x24 in the low byte for the question.
    EXPECT_EQ(platform::messageBoxFlags(calls[0].style), 0x50024u);
}

} // namespace tolvarin::welcome

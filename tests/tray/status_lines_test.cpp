// The menu's status lines from the state and the game folders.
#include "tray/status_lines.h"

#include "support/game_tree.h"
#include "support/guide_client.h"

#include <gtest/gtest.h>

namespace tolvarin::tray {

namespace {
// Two facts about the game tree decide the lines: whether a client holds the guide addon, and
// whether a client counts as a forever one. GuideForever has both, the next two have one each, so
// that a line following the wrong fact shows up as a wrong text.
enum class Game { None, GuideForever, GuideNotForever, ForeverWithoutGuide };

// Rows fill this by position, so a field added or moved here has to be added or moved in each row
// of the table. The name also becomes the suffix of the test's name, which GoogleTest wants unique
// and made of letters and digits.
struct Case {
    const char* name;
    Game game;
    const char* lastUpload; // RFC 3339, empty for none
    const char* dataDate;
    // Shown only when a forever client is found: NoClientEvenWithUpload sets 1.2.0 and still
    // expects "WoW Forever not found".
    const char* addonVersion;
    bool questieMissing;
    const char* questieLatest;
    core::Language language;
    // Also filled by position: the upload line, the route data line, the addon line, the flag that
    // follows questieMissing, then the Questie line.
    StatusLines expected;
};

// Turns a row's text into the state's timestamp. A text that does not parse is a mistake in the
// table: it marks the test as failed and yields a default timestamp, so the row still runs to its
// end.
base::Timestamp at(const char* text) {
    // Leaves before the parser, since an empty text is no RFC 3339 date and would fail the
    // expectation below.
    if (!*text)
        return {};
    const auto t = base::parseRfc3339(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(base::Timestamp{});
}

// Holds nothing shared: each row builds its own game tree and state in the test's body.
class StatusLinesTable : public testing::TestWithParam<Case> {};
} // namespace

TEST_P(StatusLinesTable, LinesFollowStateAndGameFolders) {
    const Case& c = GetParam();
    test::GameTree game;
    switch (c.game) {
    case Game::None:
        break;
    case Game::GuideForever:
        test::addGuideClient(game, "_classic_era_");
        break;
    case Game::GuideNotForever:
        // A client with the guide addon whose game version is not a forever one.
        game.dir.write("World of Warcraft/_retail_/Interface/AddOns/Tolvarin/Tolvarin.toc",
                       "## Version: 1.0\n");
        break;
    case Game::ForeverWithoutGuide:
        // The upload line then says that Tolvarin is not found, while the addon line still reads
        // "Addon installed: 1.2.0", because that version comes from the state and not from the
        // folder.
        game.addClient("_classic_era_");
        break;
    }
    core::State state;
    // Set for Game::None too, so its "not found" lines come from looking through a tree to which
    // the row added no client.
    state.WowDir = game.root;
    // Seconds are cut, not rounded: 23:59:59 on 31 December is expected as "31/12 23:59", where
    // rounding would give the next year's first minute.
    state.LastUpload = at(c.lastUpload);
    state.DataDate = c.dataDate;
    state.AddonVersion = c.addonVersion;
    // Independent of the version text set next: the QuestieMissing row expects the flag to be true
    // and the Questie line to stay "automatic updates".
    state.QuestieMissing = c.questieMissing;
    state.QuestieLatest = c.questieLatest;
    // Compares all the lines at once, so a row also catches a change in a line it was not written
    // for.
    EXPECT_EQ(statusLines(state, c.language), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StatusLinesTable, testing::Values(
    Case{"NoClientEvenWithUpload", Game::None, "2026-03-07T09:05:00+01:00", "", "1.2.0", false, "", core::Language::English,
         {"Tolvarin not found in WoW", "Route data: not published yet", "WoW Forever not found", false,
          "Questie: automatic updates"}},
    Case{"NoClientFr", Game::None, "", "", "", false, "", core::Language::French,
         {"Tolvarin introuvable dans WoW", "Données de route : pas encore publiées", "WoW Forever introuvable",
          false, "Questie : mises à jour automatiques"}},
    Case{"NoUploadYet", Game::GuideForever, "", "2026-05-01", "1.2.0", false, "11.0.0 / 2.1.0", core::Language::English,
         {"Nothing sent yet", "Route data from 2026-05-01", "Addon installed: 1.2.0", false,
          "Questie / QuestieDB: 11.0.0 / 2.1.0"}},
    Case{"NoUploadYetFr", Game::GuideForever, "", "2026-05-01", "1.2.0", false, "11.0.0 / 2.1.0", core::Language::French,
         {"Aucun envoi pour l'instant", "Données de route du 2026-05-01", "Addon installé : 1.2.0", false,
          "Questie / QuestieDB : 11.0.0 / 2.1.0"}},
    Case{"LastMinuteOfTheYear", Game::GuideForever, "2026-12-31T23:59:59+01:00", "", "", false, "", core::Language::English,
         {"Last upload: 31/12 23:59", "Route data: not published yet", "Addon: managed elsewhere (CurseForge...)",
          false, "Questie: automatic updates"}},
    Case{"FirstMinuteOfTheYearFr", Game::GuideForever, "2027-01-01T00:00:00-05:00", "", "", false, "", core::Language::French,
         {"Dernier envoi : 01/01 00:00", "Données de route : pas encore publiées",
          "Addon : géré à part (CurseForge...)", false, "Questie : mises à jour automatiques"}},
    // Printed in the zone of the upload, whatever the zone of the machine now.
    Case{"UploadInAnotherZone", Game::GuideForever, "2026-03-07T09:05:00.5+09:30", "", "", false, "", core::Language::English,
         {"Last upload: 07/03 09:05", "Route data: not published yet", "Addon: managed elsewhere (CurseForge...)",
          false, "Questie: automatic updates"}},
    Case{"UploadInUtc", Game::GuideForever, "2026-03-07T23:30:00Z", "", "", false, "", core::Language::English,
         {"Last upload: 07/03 23:30", "Route data: not published yet", "Addon: managed elsewhere (CurseForge...)",
          false, "Questie: automatic updates"}},
    Case{"GuideButNoForeverClient", Game::GuideNotForever, "", "", "1.2.0", false, "", core::Language::English,
         {"Nothing sent yet", "Route data: not published yet", "WoW Forever not found", false,
          "Questie: automatic updates"}},
    Case{"ForeverClientWithoutGuide", Game::ForeverWithoutGuide, "", "", "1.2.0", false, "", core::Language::English,
         {"Tolvarin not found in WoW", "Route data: not published yet", "Addon installed: 1.2.0", false,
          "Questie: automatic updates"}},
    Case{"QuestieMissing", Game::GuideForever, "", "", "", true, "", core::Language::English,
         {"Nothing sent yet", "Route data: not published yet", "Addon: managed elsewhere (CurseForge...)", true,
          "Questie: automatic updates"}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
// clang-format on

} // namespace tolvarin::tray

/*
 * Checks which version addonVersion reads from an addon folder filled with small .toc files. Each
 * table row gets a fresh temporary folder, so the files of one row can't answer for another. A
 * folder, file or version that can't be found gives an empty string.
 */
#include "questie/addon_version.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tolvarin::questie {

TEST(AddonVersion, ListsAndOrder) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Files files;
        std::string want;
    };
    // A name ending in _Camelot.toc, in that exact case, goes first; the rest follow in byte
    // order, where B.toc (0x42) comes before C.toc and a.toc (0x61). A file with no version line
    // is passed over, but an empty version line is an answer and ends the search.
    const Case cases[] = {
        {"camelot file first",
         {{"Questie_Camelot.toc", "## Version: 11.1\n"}, {"Questie.toc", "## Version: 11.0\n"}},
         "11.1"},
        // Order: Questie_Camelot.toc, then Questie.toc ('.' sorts before '_'), then Questie_Camelot.toc
        // again.
        {"camelot without version line",
         {{"Questie_Camelot.toc", "## Title: Q\n"}, {"Questie.toc", "## Version: 11.0\n"}},
         "11.0"},
        {"empty version stops the search",
         {{"Questie_Camelot.toc", "## Version:\n"}, {"Questie.toc", "## Version: 11.0\n"}},
         ""},
        {"byte order of the names",
         {{"a.toc", "## Version: 1\n"}, {"C.toc", "## Version: 3\n"}, {"B.toc", "## Version: 2\n"}},
         "2"},
        {"capital extension not read", {{"Questie.TOC", "## Version: 9\n"}}, ""},
        {"camelot suffix letter case",
         {{"Questie_camelot.toc", "## Version: 7\n"}, {"A.toc", "## Version: 8\n"}},
         "8"},
        {"bare suffix matches", {{"_Camelot.toc", "## Version: 5\n"}, {"a.toc", "## Version: 4\n"}}, "5"},
        {"no toc files", {{"Questie.lua", "## Version: 1\n"}}, ""},
    };
    for (const Case& c : cases) {
        test::TempDir dir("addon");
        for (const auto& [name, content] : c.files)
            dir.write("Questie/" + name, content);
        EXPECT_EQ(addonVersion(dir.sub("Questie")), c.want) << c.name;
    }
}

TEST(AddonVersion, UnreadableEntriesAreSkipped) {
    test::TempDir dir("addon");
    // Its suffix would put this folder first; the search has to go on to QuestieDB.toc instead of
    // ending here.
    dir.mkdir("QuestieDB/A_Camelot.toc"); // a folder with a matching name
    dir.write("QuestieDB/QuestieDB.toc", "## Interface: 11507\n## Version: 3.2.1\n");
    EXPECT_EQ(addonVersion(dir.sub("QuestieDB")), "3.2.1");
    EXPECT_EQ(addonVersion(dir.sub("Missing")), "");
    EXPECT_EQ(addonVersion(dir.sub("QuestieDB/QuestieDB.toc")), "");
}

} // namespace tolvarin::questie

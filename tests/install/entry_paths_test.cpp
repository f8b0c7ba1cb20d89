/*
 * Checks two steps for zip entry names: joining them to a staging folder with dot parts resolved,
 * and refusing those Windows would alter or redirect. The join can return a path outside staging,
 * so its result alone does not prove containment.
 */
#include "install/entry_paths.h"

#include "platform/os/paths.h"

#include <gtest/gtest.h>

namespace tolvarin::install {

namespace {
TEST(ExtractPaths, JoinsEntryNamesWithEitherSeparator) {
    const std::string sep(1, platform::kPathSeparator);
    const std::string staging = sep + "d" + sep + ".tolvarin-new";
    EXPECT_EQ(joinClean(staging, "Questie\\sub\\..\\a.lua"), staging + sep + "Questie" + sep + "a.lua");
    EXPECT_EQ(joinClean(staging, "Questie/./x//y"), staging + sep + "Questie" + sep + "x" + sep + "y");
    // The first ".." cancels Questie and the second cancels .tolvarin-new, leaving x directly
    // under d.
    EXPECT_EQ(joinClean(staging, "Questie\\..\\..\\x"), sep + "d" + sep + "x");
    EXPECT_EQ(joinClean(staging, "Questie/.."), staging);
}

TEST(ExtractPaths, NamesWindowsWouldNotWriteAsNamed) {
    // The bytes C2 B9 are a superscript one in UTF-8, which Windows also accepts as a device
    // digit.
    const char* refused[] = {
        "Questie/a:b.lua",
        "Questie/a.lua:stream",
        "C:/Questie/a.lua",
        "/Questie/a.lua",
        "\\\\server\\share\\Questie",
        "Questie/CON",
        "Questie/con.lua",
        "Questie/Nul.txt.bak",
        "Questie/aux",
        "Questie/PRN",
        "Questie/COM1",
        "Questie/com9.lua",
        "Questie/LPT1.x",
        "Questie/lpt9",
        "Questie/CON /x",
        "Questie/COM\xC2\xB9.lua",
        "Questie/x.",
        "Questie/x ",
        "Questie/sub./a.lua",
        "Questie/sub /a.lua",
        "Questie/...",
    };
    for (std::string_view name : refused)
        EXPECT_FALSE(windowsWritesAsNamed(name)) << name;
    // The explicit length of 11 keeps the NUL and the b; without it the view would end at
    // "Questie/a".
    EXPECT_FALSE(windowsWritesAsNamed(std::string_view("Questie/a\0b", 11)));

    const char* accepted[] = {
        "Questie/Questie.toc", "Questie/",          "Questie/sub/../a.lua", "Questie/./a.lua", "Questie/..",
        "Questie/CONSOLE.lua", "Questie/COM10",     "Questie/LPT0",         "Questie/.hidden", "Questie/ a",
        "Questie/AUXX",        "Questie/Écran.lua",
    };
    for (std::string_view name : accepted)
        EXPECT_TRUE(windowsWritesAsNamed(name)) << name;
}
} // namespace

} // namespace tolvarin::install

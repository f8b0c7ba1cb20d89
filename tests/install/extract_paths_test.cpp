/*
 * Checks the text rules that turn a zip entry name into a target path, without touching a disk.
 * Path cleaning takes the separator as an argument, so Windows results can be compared on other
 * systems too. Name checking is a separate step: it refuses names that Windows would store under
 * another name, in a stream or on a device. Neither step replaces the other, since a name with
 * parent parts can pass the name check and still be moved by the cleaning.
 */
#include "install/entry_paths.h"

#include <gtest/gtest.h>

namespace {
TEST(ExtractPaths, CleansLikeWindows) {
    // Parent parts cancel the folder before them but stop at the root: four of them after two
    // folders still give C:\x, and a UNC path never rises above its server and share. In a
    // relative path an unmatched parent part is kept, so a\..\..\b becomes ..\b.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\AddOns\\.tolvarin-new\\Questie\\a.lua", "C:\\AddOns\\.tolvarin-new\\Questie\\a.lua"},
        {"C:/AddOns//Questie/./a.lua", "C:\\AddOns\\Questie\\a.lua"},
        {"C:\\AddOns\\Questie\\sub\\..\\a.lua", "C:\\AddOns\\Questie\\a.lua"},
        {"C:\\AddOns\\Questie\\..\\..\\..\\..\\x", "C:\\x"},
        {"C:\\AddOns\\", "C:\\AddOns"},
        {"C:\\", "C:\\"},
        {"\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b"},
        {"a\\..\\..\\b", "..\\b"},
        {"a\\..", "."},
        {"Dossier Hélène\\x", "Dossier Hélène\\x"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(cleanPath(in, '\\'), out) << in;
    EXPECT_EQ(cleanPath("/tmp//x/./y/../z/", '/'), "/tmp/x/z");
    EXPECT_EQ(joinClean("C:\\AddOns", ".tolvarin-new", '\\'), "C:\\AddOns\\.tolvarin-new");
    // Backslashes in the entry name count as separators even when the output uses '/'. The join
    // does not hold the result inside the base: the first parent part cancels Questie and the
    // second removes .tolvarin-new, which leaves /d/x.
    EXPECT_EQ(joinClean("/d/.tolvarin-new", "Questie\\..\\..\\x", '/'), "/d/x");
}

TEST(ExtractPaths, NamesWindowsWouldNotWriteAsNamed) {
    // Device names match in either case, with an extension or with a space after them, and the
    // superscript one (bytes C2 B9) counts as the digit in COM1. A final dot or space is refused
    // in a middle folder as well as in the last part.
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
    // The length is given because a string_view built from the bare literal would stop at the zero
    // byte and test Questie/a.
    EXPECT_FALSE(windowsWritesAsNamed(std::string_view("Questie/a\0b", 11)));

    // A device name counts only as the whole part before the extension, so CONSOLE.lua and COM10
    // pass. The parts . and .. are exempt from the final dot rule.
    const char* accepted[] = {
        "Questie/Questie.toc", "Questie/",          "Questie/sub/../a.lua", "Questie/./a.lua", "Questie/..",
        "Questie/CONSOLE.lua", "Questie/COM10",     "Questie/LPT0",         "Questie/.hidden", "Questie/ a",
        "Questie/AUXX",        "Questie/Écran.lua",
    };
    for (std::string_view name : accepted)
        EXPECT_TRUE(windowsWritesAsNamed(name)) << name;
}
} // namespace

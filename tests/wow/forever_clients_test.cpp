/*
 * Checks how a game root is narrowed down to its forever clients. `.build.info` gives a version
 * for each product, the `.flavor.info` of a client folder names that folder's product, and a
 * folder counts when its product's version passes `isForeverVersion`. The parsers are tested first
 * on plain text, then through files in temporary folders, with the size limits tried on both
 * sides, and the last test joins both files under one root. Missing, cut or oversized input is
 * expected to give empty results.
 */
#include "platform/os/paths.h"
#include "support/temp_dir.h"
#include "wow/forever_clients.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin::wow {

using Table = std::map<std::string, std::string>;

// The first element must be the text "1", so "01.60" fails. The second is read as a number of at
// least 60: "1.060" and "1.+60" pass as 60 and "1.600" as 600, while "1.59.9" fails.
TEST(ForeverClients, ForeverVersions) {
    struct Case {
        const char* version;
        bool want;
    };
    // The last two rows are about overflow: 9223372036854775807 is the largest signed 64-bit value
    // and still passes, while twenty nines do not fit and are refused instead of being clamped.
    const Case cases[] = {
        {"1.60.0", true},
        {"1.60", true},
        {"1.61.2.57000", true},
        {"1.060", true},
        {"1.+60", true},
        {"1.600", true},
        {"1.59.9", false},
        {"1.15.7", false},
        {"2.60.0", false},
        {"01.60", false},
        {"1", false},
        {"1.60b", false},
        {"", false},
        {"1.", false},
        {"1.-60", false},
        {" 1.60", false},
        {"1. 60", false},
        {"1.99999999999999999999", false},
        {"1.9223372036854775807", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isForeverVersion(c.version), c.want) << '"' << c.version << '"';
}

// Columns are found by their header name, the part before any "!", and not by position: the "crlf"
// case has no Active column and still finds Product and Version.
TEST(ForeverClients, BuildInfoParsing) {
    const std::string header = "Branch!STRING:0|Active!DEC:1|Product!STRING:0|Version!STRING:0\n";
    struct Case {
        const char* name;
        std::string content;
        Table want;
    };
    // A row cut before Version still adds its product, with an empty version, whereas an empty
    // product adds nothing. With two Version columns the later one is used, so "p|1.0|1.60" gives
    // 1.60.
    const Case cases[] = {
        {"rows",
         header + "eu|1|wow_anniversary|1.60.0.1234\neu|1|wow|11.1.5.60000\n",
         {{"wow_anniversary", "1.60.0.1234"}, {"wow", "11.1.5.60000"}}},
        {"crlf",
         "Branch!STRING:0|Product!STRING:0|Version!STRING:0\r\neu|wow_classic_era|1.15.7\r\n",
         {{"wow_classic_era", "1.15.7"}}},
        {"empty product adds nothing", header + "eu|1||1.60.0\n", {}},
        {"row cut before Version", header + "eu|1|wow_anniversary\n", {{"wow_anniversary", ""}}},
        {"later row replaces", header + "eu|1|p|1.59\nus|1|p|1.61\n", {{"p", "1.61"}}},
        {"extra cells ignored", header + "eu|1|p|1.60|x|y\n", {{"p", "1.60"}}},
        {"later duplicate column wins", "Product!A|Version!B|Version!C\np|1.0|1.60\n", {{"p", "1.60"}}},
        {"cells not trimmed", header + "eu|1| p |1.60 \n", {{" p ", "1.60 "}}},
        {"no final line feed", header + "eu|1|p|1.60", {{"p", "1.60"}}},
        {"only the last CR is dropped", header + "eu|1|p|1.60\r\r\n", {{"p", "1.60\r"}}},
        {"no Product column", "Branch|Version\neu|1.60\n", {}},
        {"header only", header, {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseBuildInfo(c.content), c.want) << c.name;
}

TEST(ForeverClients, BuildInfoLineLimit) {
    const std::string header = "Product|Version\n";
    const std::string row = "a|1.60\n";
    // 65,535 bytes of line (carriage return included) still read; one more ends the reading there.
    const std::string fits = "b|" + std::string(65535 - 2, '1');
    // With a carriage return the filler is one byte shorter, so the line has the same length as
    // without it: 2 + 65532 + 1 = 65535.
    const std::string fitsWithCr = "b|" + std::string(65535 - 3, '1') + "\r";
    const std::string tooLong = "b|" + std::string(65536 - 2, '1');
    const std::string tooLongWithCr = "b|" + std::string(65536 - 3, '1') + "\r";
    // Three entries mean that the long row was kept and that the reading went on to the row for c.
    EXPECT_EQ(parseBuildInfo(header + row + fits + "\nc|1.61\n").size(), 3u);
    EXPECT_EQ(parseBuildInfo(header + row + fitsWithCr + "\nc|1.61\n").size(), 3u);
    // A line that is too long ends the reading without undoing it: the row for a stays, while the
    // long row and the row for c are lost.
    EXPECT_EQ(parseBuildInfo(header + row + tooLong + "\nc|1.61\n"), (Table{{"a", "1.60"}}));
    EXPECT_EQ(parseBuildInfo(header + row + tooLongWithCr + "\nc|1.61\n"), (Table{{"a", "1.60"}}));
    // The limit also holds for a last line without a line feed.
    EXPECT_EQ(parseBuildInfo(header + row + tooLong), (Table{{"a", "1.60"}}));
    // A header over the limit leaves no columns, so the row after it adds nothing.
    EXPECT_EQ(parseBuildInfo(std::string(65536, 'P') + "\n" + row), Table{});
}

// The product is the second line of the file. The content of the first line is not checked, as
// "a\nb\nc\n" gives "b", and a file of one line names no product.
TEST(ForeverClients, FlavorProduct) {
    struct Case {
        const char* name;
        std::string content;
        std::string want;
    };
    // In the last case the `\r` in "w\row" is a carriage return between "w" and "ow"; taking it
    // out gives "wow".
    const Case cases[] = {
        {"lf", "[Flavor]\nwow_anniversary\n", "wow_anniversary"},
        {"crlf", "[Flavor]\r\nwow_anniversary\r\n", "wow_anniversary"},
        {"trimmed", "[Flavor]\n \twow_anniversary \n", "wow_anniversary"},
        {"one line only", "wow_anniversary", ""},
        {"one line with feed", "wow_anniversary\n", ""},
        {"third line ignored", "a\nb\nc\n", "b"},
        {"bare carriage returns removed", "a\nw\row\n", "wow"},
    };
    // Each case gets a folder of its own, so no file is left over from the case before.
    for (const Case& c : cases) {
        test::TempDir dir("flavor");
        dir.write(".flavor.info", c.content);
        EXPECT_EQ(flavorProduct(dir.path()), c.want) << c.name;
    }
    // A folder without the file gives the same empty product as a file with no second line.
    test::TempDir none("flavor");
    EXPECT_EQ(flavorProduct(none.path()), "");
}

TEST(ForeverClients, FlavorOverOneMebibyteIsNotRead) {
    // Read whole up to 1 MiB (1,048,576 bytes); one byte more and the file names no product.
    const std::string head = "[Flavor]\nwow_anniversary\n";
    // The filler forms a third line, which is ignored, so the size is the only thing that can
    // change the result.
    for (const auto& [size, want] :
         {std::pair<std::size_t, const char*>{1048576, "wow_anniversary"}, {1048577, ""}}) {
        test::TempDir dir("flavor");
        dir.write(".flavor.info", head + std::string(size - head.size(), 'x'));
        EXPECT_EQ(flavorProduct(dir.path()), want) << size;
    }
}

TEST(ForeverClients, BuildInfoIsReadUpToSixteenMebibytesOfWholeLines) {
    // Rows without a product, short enough for the line limit, fill the file up to its last row.
    const auto fill = [](std::size_t bytes) {
        // The first row takes the remainder, so that the others can be exactly 1000 bytes long. A
        // row needs at least 2 bytes, for its "|" and its line feed, hence the 1000 added to a
        // remainder of 0 or 1. For the 16 MiB case, 16777216 - 16 - 23 = 16777177 bytes give a
        // first row of 177 bytes and 16777 rows of 1000.
        std::size_t first = bytes % 1000;
        if (first < 2)
            first += 1000;
        std::string lines = "|" + std::string(first - 2, 'x') + "\n";
        for (bytes -= first; bytes > 0; bytes -= 1000)
            lines += "|" + std::string(998, 'x') + "\n";
        return lines;
    };
    const std::string header = "Product|Version\n";
    const std::string row = "wow_anniversary|1.60.1\n";
    // The last row ends at 16 MiB (16,777,216 bytes), then one byte past it: a line cut there does not count.
    const std::pair<std::size_t, Table> cases[] = {{16777216, Table{{"wow_anniversary", "1.60.1"}}},
                                                   {16777217, Table{}}};
    // In the second case only the final line feed lies past the limit. The text of the row is
    // complete within it, but the row is still dropped as a cut line.
    for (const auto& [size, want] : cases) {
        test::TempDir root("build");
        const std::string text = header + fill(size - header.size() - row.size()) + row;
        ASSERT_EQ(text.size(), size);
        root.write(".build.info", text);
        EXPECT_EQ(buildVersions(root.path()), want) << size;
    }
}

// A root without the file gives an empty table, the same as a file without rows.
TEST(ForeverClients, BuildVersionsFromFile) {
    test::TempDir root("build");
    EXPECT_EQ(buildVersions(root.path()), Table{});
    root.write(".build.info",
               "Branch!STRING:0|Product!STRING:0|Version!STRING:0\r\neu|wow_anniversary|1.60.1\r\n");
    EXPECT_EQ(buildVersions(root.path()), (Table{{"wow_anniversary", "1.60.1"}}));
}

// Two folders qualify, with versions 1.60 and 1.61. The others each fail for one reason: a version
// that is not forever, a product without a row, no `.flavor.info`, a name without underscores, or
// a plain file in place of a folder.
TEST(ForeverClients, FoldersOfARoot) {
    test::TempDir dir("forever");
    const std::string root = dir.mkdir("World of Warcraft");
    dir.write("World of Warcraft/.build.info", "Branch!STRING:0|Product!STRING:0|Version!STRING:0\n"
                                               "eu|wow_anniversary|1.60.0.61000\n"
                                               "eu|wow_classic_era|1.15.7.60000\n"
                                               "eu|wow_classic|5.5.0.61000\n"
                                               "eu|wow_hardcore|1.61.0\n");
    dir.write("World of Warcraft/_anniversary_/.flavor.info", "[Flavor]\nwow_anniversary\n");
    dir.write("World of Warcraft/_classic_era_/.flavor.info", "[Flavor]\nwow_classic_era\n");
    dir.write("World of Warcraft/_classic_/.flavor.info", "[Flavor]\r\nwow_classic\r\n");
    dir.write("World of Warcraft/_hardcore_/.flavor.info", "[Flavor]\r\nwow_hardcore\r\n");
    dir.write("World of Warcraft/_unknown_/.flavor.info", "[Flavor]\nwow_other\n");
    dir.mkdir("World of Warcraft/_noflavor_");
    dir.write("World of Warcraft/hardcore/.flavor.info", "[Flavor]\nwow_hardcore\n");
    dir.write("World of Warcraft/_file_", "[Flavor]\nwow_hardcore\n");

    // The vector is compared in order, so the order of the folders is part of the expected result.
    const std::vector<std::string> want = {dir.sub("World of Warcraft/_anniversary_"),
                                           dir.sub("World of Warcraft/_hardcore_")};
    EXPECT_EQ(foreverClients(root), want);
    // The state's folder may name a client folder: its root is used.
    EXPECT_EQ(foreverClients(dir.sub("World of Warcraft/_classic_")), want);

    // Without .build.info nothing is forever, whatever the folders hold.
    fs::remove(platform::u8path(dir.sub("World of Warcraft/.build.info")));
    EXPECT_TRUE(foreverClients(root).empty());
}

} // namespace tolvarin::wow

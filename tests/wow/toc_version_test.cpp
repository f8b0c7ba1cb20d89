/*
 * Checks how an addon's version is read from its .toc file. `versionLine` is tested on plain text
 * and tells a missing line (no value) from an empty one, while `tocVersion` reads the file named
 * after the addon's folder and gives an empty string whenever no version can be had.
 */
#include "support/temp_dir.h"
#include "wow/toc_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace tolvarin::wow {

TEST(TocVersion, VersionLineForms) {
    struct Case {
        std::string content;
        std::optional<std::string> want;
    };
    // The first matching line wins, even when it is empty. The prefix must match exactly from the
    // first byte, so a byte order mark before it hides the line. Trimming covers the no-break and
    // ideographic spaces but not a byte order mark inside the value. That literal is split because
    // "\xBF1" would be read as a single escape.
    const Case cases[] = {
        {"## Interface: 11507\n## Version: 2.1.0\r\n## Title: T\n", "2.1.0"},
        {"## Version:", ""},
        {"## Version:\r\n## Version: 3.0\n", ""},
        {"## Version:1.0", "1.0"},
        {"##Version: 1.0\n", std::nullopt},
        {" ## Version: 1.0\n", std::nullopt},
        {"\t## Version: 1.0\n", std::nullopt},
        {"\xEF\xBB\xBF## Version: 1.0\n", std::nullopt},
        {"## version: 1.0\n", std::nullopt},
        {"## Version: 1.0\n## Version: 2.0\n", "1.0"},
        {"## Title: x\n## Version: \t 4.5 \xC2\xA0\xE3\x80\x80\n", "4.5"},
        {"## Version: \xEF\xBB\xBF"
         "1\n",
         "\xEF\xBB\xBF"
         "1"},
        {"", std::nullopt},
        {"\n\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionLine(c.content), c.want) << c.content;
}

TEST(TocVersion, ReadsTolvarinToc) {
    test::TempDir dir("toc");
    const std::string addon = dir.mkdir("Tolvarin");
    // The folder exists but holds no .toc file yet.
    EXPECT_EQ(tocVersion(addon), "");
    dir.write("Tolvarin/Tolvarin.toc", "## Interface: 11507\r\n## Version: 2.1.0\r\n");
    EXPECT_EQ(tocVersion(addon), "2.1.0");
    EXPECT_EQ(tocVersion(dir.sub("missing")), "");
    // A folder where the file should be is unreadable: no version.
    test::TempDir other("toc");
    other.mkdir("Tolvarin/Tolvarin.toc");
    EXPECT_EQ(tocVersion(other.sub("Tolvarin")), "");
}

TEST(TocVersion, ATocOverFourMebibytesIsUnreadable) {
    // Read whole up to 4 MiB (4,194,304 bytes); one byte more and the file gives no version at all.
    const std::string head = "## Version: 2.1.0\n";
    // The filler follows the version line, so the version is within reach in both cases and only
    // the size decides.
    for (const auto& [size, want] : {std::pair<std::size_t, const char*>{4194304, "2.1.0"}, {4194305, ""}}) {
        test::TempDir dir("toc");
        dir.write("Tolvarin/Tolvarin.toc", head + std::string(size - head.size(), '#'));
        EXPECT_EQ(tocVersion(dir.sub("Tolvarin")), want) << size;
    }
}

} // namespace tolvarin::wow

// A second start's note: its text, checked as hostile input, and the running copy's answer to it.
#include "selfinstall/second_start.h"

#include "base/path_clean.h"
#include "platform/os/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::selfinstall {

namespace {
// Resolves nothing: every path is taken as written.
std::string unresolved(const std::string&) {
    return {};
}
// The installed file's digest when it differs from the running image's ("aa").
std::string otherFile(const std::string&) {
    return "bb";
}
} // namespace

TEST(SecondStartNote, RoundTripWithAUnicodePath) {
    const SecondStartNote note{
        "0.4.5", "C:\\Users\\Hélène O’Brien\\AppData\\Local\\Programs\\Tolvarin\\TolvarinApp.exe"};
    const std::optional<SecondStartNote> back = decodeNote(encodeNote(note));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, note.version);
    EXPECT_EQ(back->exe, note.exe);

    const std::optional<SecondStartNote> unknownPath = decodeNote("v0.4.5-beta+2\n");
    ASSERT_TRUE(unknownPath) << "a copy that cannot name its own path still announces itself";
    EXPECT_EQ(unknownPath->version, "v0.4.5-beta+2");
    EXPECT_EQ(unknownPath->exe, "");
}

TEST(SecondStartNote, RefusesWhatNoCopySends) {
    // A version of at most 64 bytes; a path of at most 98,301 bytes (32,767 UTF-16 units of 3 bytes each).
    const std::string longVersion(65, '1');
    const std::string longPath = "C:\\" + std::string(98302 - 3, 'a');
    const std::string cases[] = {
        "",
        "0.4.5",                                        // no line feed: no path part
        "\nC:\\x.exe",                                  // no version
        "0.4 5\nC:\\x.exe",                             // a space in the version
        "0.4.5;rm\nC:\\x.exe",                          // a character no version has
        "0.4.é\nC:\\x.exe",                             // nor a letter outside ASCII
        longVersion + "\nC:\\x.exe",                    // a version too long
        "0.4.5\nC:\\x.exe\nmore",                       // a second line
        "0.4.5\nC:\\x\t.exe",                           // a control character in the path
        "0.4.5\nC:\\x" + std::string(1, '\0') + ".exe", // a NUL
        "0.4.5\nC:\\x\xC2\x85.exe",                     // a C1 control character (NEL)
        "0.4.5\nC:\\\xC3(.exe",                         // invalid UTF-8
        "0.4.5\nC:\\\xED\xA0\x80.exe",                  // an encoded surrogate
        "0.4.5\n" + longPath,                           // a path longer than Windows allows
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(decodeNote(text)) << text;
    EXPECT_TRUE(decodeNote(std::string(64, '1') + "\nC:\\x.exe"));
    EXPECT_TRUE(decodeNote("0.4.5\nC:\\" + std::string(98301 - 3, 'a')));
}

TEST(AnswerSecondStart, StepsAsideOnlyForANewerBuildAtTheInstalledPath) {
    // The installed path, the same file spelled otherwise, and another copy, under the host's path rules.
    const bool windows = platform::hostPathRules() == base::PathRules::Windows;
    const std::string installed = windows
                                      ? "C:\\Users\\p\\AppData\\Local\\Programs\\Tolvarin\\TolvarinApp.exe"
                                      : "/home/p/.local/Programs/Tolvarin/TolvarinApp.exe";
    const std::string respelled = windows
                                      ? "c:\\users\\P\\AppData\\Local\\Programs\\Tolvarin\\.\\TolvarinApp.EXE"
                                      : "/home/p/.local/Programs/Tolvarin//./TolvarinApp.exe";
    const std::string downloaded =
        windows ? "C:\\Users\\p\\Downloads\\TolvarinApp.exe" : "/home/p/Downloads/TolvarinApp.exe";
    struct Case {
        std::string note;
        bool ending;
        SecondStartAnswer expected;
    };
    const Case cases[] = {
        {"0.4.5\n" + installed, false, SecondStartAnswer::StepAside},
        {"0.4.10\n" + installed, false, SecondStartAnswer::StepAside}, // numbers, not text
        {"v0.5\n" + installed, false, SecondStartAnswer::StepAside},
        {"0.4.5\n" + respelled, false, SecondStartAnswer::StepAside},
        {"0.4.4\n" + installed, false, SecondStartAnswer::ShowBalloon}, // the same build started again
        {"0.4.3\n" + installed, false, SecondStartAnswer::ShowBalloon}, // an older one
        {"0.4.5\n" + downloaded, false, SecondStartAnswer::ShowBalloon},
        {"0.4.5\n" + installed + ".old", false, SecondStartAnswer::ShowBalloon},
        {"0.4.5\n", false, SecondStartAnswer::ShowBalloon}, // a path it could not tell
        {"0.4.5\n" + installed, true, SecondStartAnswer::Ignore},
        {"0.4.4\n" + downloaded, true, SecondStartAnswer::Ignore},
        {"not a note", false, SecondStartAnswer::Ignore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerSecondStart(c.note, c.ending, "0.4.4", installed, unresolved, "aa", otherFile),
                  c.expected)
            << c.note << " ending=" << c.ending;
}

TEST(AnswerSecondStart, KnowsTheInstalledCopyReachedThroughALink) {
    // The sender names its own file resolved; the installed path as configured passes through a link.
    const auto resolve = [](const std::string& path) {
        return path == "/link/TolvarinApp.exe" || path == "C:\\Link\\TolvarinApp.exe"
                   ? std::string("/real/TolvarinApp.exe")
                   : std::string();
    };
    const std::string link = platform::hostPathRules() == base::PathRules::Windows
                                 ? "C:\\Link\\TolvarinApp.exe"
                                 : "/link/TolvarinApp.exe";
    EXPECT_EQ(
        answerSecondStart("0.4.5\n/real/TolvarinApp.exe", false, "0.4.4", link, resolve, "aa", otherFile),
        SecondStartAnswer::StepAside);
}

TEST(AnswerSecondStart, StepsAsideOnlyWhenTheInstalledFileIsNotTheRunningImage) {
    const bool windows = platform::hostPathRules() == base::PathRules::Windows;
    const std::string installed =
        windows ? "C:\\P\\Tolvarin\\TolvarinApp.exe" : "/p/Tolvarin/TolvarinApp.exe";
    struct Case {
        std::string running;   // the running image's digest taken at start
        std::string installed; // the installed file's digest now
        SecondStartAnswer expected;
    };
    const Case cases[] = {
        {"aa", "bb", SecondStartAnswer::StepAside},
        {"aa", "aa", SecondStartAnswer::ShowBalloon}, // this very build under the installed name
        {"aa", "", SecondStartAnswer::ShowBalloon},   // the installed file unreadable
        {"", "bb", SecondStartAnswer::ShowBalloon},   // the own image was unreadable at start
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto digestOf = [&](const std::string& path) {
            asked.push_back(path);
            return c.installed;
        };
        EXPECT_EQ(answerSecondStart("0.4.5\n" + installed, false, "0.4.4", installed, unresolved, c.running,
                                    digestOf),
                  c.expected)
            << c.running << " / " << c.installed;
        EXPECT_EQ(asked, std::vector<std::string>{installed});
    }
    // Not read at all for a note that asks nothing of it.
    int reads = 0;
    const auto counting = [&](const std::string&) {
        ++reads;
        return std::string("bb");
    };
    EXPECT_EQ(answerSecondStart("0.4.4\n" + installed, false, "0.4.4", installed, unresolved, "aa", counting),
              SecondStartAnswer::ShowBalloon);
    EXPECT_EQ(reads, 0);
}

TEST(FileDigest, HashesTheFileOrGivesNothing) {
    const test::TempDir dir("digest-é");
    const std::string file = dir.write("TolvarinApp.exe", "abc");
    EXPECT_EQ(fileDigest(file), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileDigest(dir.sub("missing.exe")), "");
}

} // namespace tolvarin::selfinstall

// The uninstall's temporary copy: its command line's checks, the program's own names, the removal of the
// install folder after the uninstaller has ended (held files through the platform's seam, time on the seam's
// clock), and the Run and RunOnce commands within Windows' 260 characters.
#include "selfinstall/folder_remover.h"

#include "base/text.h"
#include "platform/files/folders.h"
#include "platform/registry/registry.h"
#include "selfinstall/autostart.h"
#include "selfinstall/uninstall.h"
#include "support/env_override.h"
#include "support/held_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolvarin::selfinstall {

namespace mem = platform::memory_registry;
using platform::RegistryHive;

namespace {
bool exists(const std::string& path) {
    return platform::hasEntry(path);
}
} // namespace

TEST(FolderRemover, OwnNames) {
    const struct {
        const char* name;
        bool own;
    } rows[] = {
        {"TolvarinApp.exe", true},       {"tolvarinapp.EXE", true},         {"TolvarinApp.exe.new", true},
        {"TolvarinApp.exe.old", true},   {"TolvarinApp.exe.old.2", true},   {"TolvarinApp.exe.old.100", true},
        {"TolvarinApp.exe.old.", false}, {"TolvarinApp.exe.old.2a", false}, {"TolvarinApp.exe.old.*", false},
        {"TolvarinApp.exe.bak", false},  {"TolvarinApp.exe.new2", false},   {"mine.txt", false},
        {"TolvarinApp", false},          {"Tolvarin-uninstall.exe", false}, {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(isOwnFileName(row.name), row.own) << row.name;
}

// Only the exact form the uninstaller writes is taken: a crafted command line can name no other folder, and
// no process id that is not one.
TEST(FolderRemover, TheCommandLineIsChecked) {
    const std::string folder = "/home/h/.local/Programs/Tolvarin";
    const auto args = [](std::vector<std::string> rest) {
        rest.insert(rest.begin(), "--remove-install-folder");
        return rest;
    };
    EXPECT_EQ(removerArguments(4242, folder), args({"4242", folder}));
    const struct {
        const char* why;
        std::vector<std::string> args;
        std::optional<std::uint32_t> waitFor;
    } rows[] = {
        {"the uninstaller's own form", args({"4242", folder}), 4242u},
        {"the highest id", args({"4294967295", folder}), 4294967295u},
        {"past the highest id", args({"4294967296", folder}), std::nullopt},
        {"id 0", args({"0", folder}), std::nullopt},
        {"a leading zero", args({"042", folder}), std::nullopt},
        {"a sign", args({"-1", folder}), std::nullopt},
        {"a plus", args({"+1", folder}), std::nullopt},
        {"not a number", args({"12a", folder}), std::nullopt},
        {"no id", args({"", folder}), std::nullopt},
        {"another folder", args({"1", "/home/h"}), std::nullopt},
        {"a folder inside", args({"1", folder + "/x"}), std::nullopt},
        {"the folder with a separator", args({"1", folder + "/"}), std::nullopt},
        {"the folder through ..", args({"1", folder + "/../Tolvarin"}), std::nullopt},
        {"the folder in other letters", args({"1", "/home/h/.local/Programs/tolvarin"}), std::nullopt},
        {"an extra argument", args({"1", folder, "x"}), std::nullopt},
        {"no folder", args({"1"}), std::nullopt},
        {"another option", {"-remove-install-folder", "1", folder}, std::nullopt},
        {"the option alone", args({}), std::nullopt},
    };
    for (const auto& row : rows) {
        const std::optional<RemoverRequest> request = readRemoverRequest(row.args, folder);
        ASSERT_EQ(request.has_value(), row.waitFor.has_value()) << row.why;
        if (request) {
            EXPECT_EQ(request->waitFor, *row.waitFor) << row.why;
            EXPECT_EQ(request->folder, folder) << row.why;
        }
    }
    EXPECT_FALSE(readRemoverRequest(args({"1", "Programs/Tolvarin"}), "Programs/Tolvarin"))
        << "an install folder without LOCALAPPDATA is relative";
    EXPECT_TRUE(isRemoverCall(args({})));
    EXPECT_FALSE(isRemoverCall({"-uninstall"}));
    EXPECT_FALSE(isRemoverCall({}));
}

namespace {
struct RemoverFixture : ::testing::Test {
    RemoverFixture() {
        mem::reset();
        folder = profile.mkdir("Local/Programs/Tolvarin");
        system.clock = &held.clock();
        system.stillInstalled = [this] { return stillInstalled; };
        system.waitForEnd = [this](std::uint32_t id, std::chrono::milliseconds limit) {
            events.push_back("wait " + std::to_string(id) + " " + std::to_string(limit.count()));
            events.push_back(exists(folder + "/TolvarinApp.exe") ? "exe there while waiting"
                                                                 : "exe gone early");
            return uninstallerEnds;
        };
        system.leaveToNextLogon = [this] { events.push_back("next logon"); };
    }
    ~RemoverFixture() override { mem::reset(); }

    RemovalOutcome run() { return removeProgramFiles({77, folder}, system); }
    void writeOwnNames() {
        for (const char* name : {"TolvarinApp.exe", "TolvarinApp.exe.new", "TolvarinApp.exe.old",
                                 "TolvarinApp.exe.old.2", "tolvarinapp.exe.OLD.3"})
            profile.write(std::string("Local/Programs/Tolvarin/") + name, "x");
    }

    test::TempDir profile{"Hélène O’Brien & 100% ^!"};
    test::HeldFiles held;
    std::string folder;
    RemoverSystem system;
    bool uninstallerEnds = true;
    bool stillInstalled = false;
    std::vector<std::string> events;
};
} // namespace

TEST_F(RemoverFixture, WaitsForTheUninstallerThenRemovesTheFolder) {
    writeOwnNames();
    EXPECT_EQ(run(), RemovalOutcome::FolderGone);
    EXPECT_EQ(events, (std::vector<std::string>{"wait 77 60000", "exe there while waiting", "next logon"}));
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(profile.sub("Local/Programs")));
}

TEST_F(RemoverFixture, AnUninstallerThatDoesNotEndLeavesEverythingToTheNextLogon) {
    writeOwnNames();
    uninstallerEnds = false;
    EXPECT_EQ(run(), RemovalOutcome::Unfinished);
    EXPECT_EQ(events.back(), "next logon");
    EXPECT_TRUE(exists(folder + "/TolvarinApp.exe"));
    EXPECT_TRUE(exists(folder + "/TolvarinApp.exe.old.2"));
}

// Only the program's names go, and the folder only when that leaves it empty: no recursive removal.
TEST_F(RemoverFixture, WhatIsNotTheProgramsStays) {
    for (const char* name : {"TolvarinApp.exe", "tolvarinapp.exe.OLD.3"})
        profile.write(std::string("Local/Programs/Tolvarin/") + name, "x");
    const std::string mine = profile.write("Local/Programs/Tolvarin/mine.txt", "the player's");
    const std::string lookalike = profile.write("Local/Programs/Tolvarin/TolvarinApp.exe.old.2a", "x");
    const std::string inside = profile.write("Local/Programs/Tolvarin/TolvarinApp.exe.new/inner.txt", "x");
    EXPECT_EQ(run(), RemovalOutcome::PlayersFilesStay);
    EXPECT_TRUE(exists(mine));
    EXPECT_TRUE(exists(lookalike));
    EXPECT_TRUE(exists(inside)) << "a folder under a program's name is not the program's file";
    EXPECT_FALSE(exists(folder + "/TolvarinApp.exe"));
    EXPECT_FALSE(exists(folder + "/tolvarinapp.exe.OLD.3"));
    EXPECT_EQ(events.back(), "next logon");
}

TEST_F(RemoverFixture, AHeldFileGoesOnceLetGo) {
    writeOwnNames();
    held.holdFor(platform::FileCall::Remove, folder + "/TolvarinApp.exe.old", std::chrono::seconds(5));
    EXPECT_EQ(run(), RemovalOutcome::FolderGone);
    EXPECT_FALSE(exists(folder));
    EXPECT_GE(held.waited(), std::chrono::seconds(5));
}

TEST_F(RemoverFixture, AFileHeldPastThePatienceIsLeftToTheNextLogon) {
    writeOwnNames();
    held.hold(platform::FileCall::Remove, folder + "/TolvarinApp.exe.old");
    EXPECT_EQ(run(), RemovalOutcome::Unfinished);
    EXPECT_TRUE(exists(folder + "/TolvarinApp.exe.old"));
    EXPECT_FALSE(exists(folder + "/TolvarinApp.exe")) << "the rest went";
    EXPECT_GE(held.waited(), std::chrono::seconds(60));
    EXPECT_LT(held.waited(), std::chrono::seconds(65));
    EXPECT_EQ(events.back(), "next logon");
}

TEST_F(RemoverFixture, NothingGoesWhileTheProgramIsStillInstalled) {
    writeOwnNames();
    stillInstalled = true;
    EXPECT_EQ(run(), RemovalOutcome::Refused);
    EXPECT_TRUE(exists(folder + "/TolvarinApp.exe"));
    EXPECT_TRUE(exists(folder + "/TolvarinApp.exe.old.2"));
    EXPECT_TRUE(events.empty()) << "no wait, no next-logon command";
}

TEST_F(RemoverFixture, ALinkedOrRelativeFolderIsNotEntered) {
    test::TempDir elsewhere{"elsewhere"};
    const std::string exe = elsewhere.write("TolvarinApp.exe", "x");
    const std::string link = profile.sub("Local/Programs/Linked");
    std::filesystem::create_directory_symlink(elsewhere.path(), link);
    EXPECT_EQ(removeProgramFiles({77, link}, system), RemovalOutcome::Refused);
    EXPECT_EQ(removeProgramFiles({77, "Programs/Tolvarin"}, system), RemovalOutcome::Refused);
    EXPECT_TRUE(exists(exe));
    EXPECT_TRUE(events.empty()) << "no wait, no next-logon command";
}

// The next logon's command: cmd.exe by %SystemRoot% (expanded by the shell), the folders by cmd's delayed
// expansion. It holds no folder's path, so its length is the same on a PC whose system folder is long; no
// program pauses before a deletion.
TEST(NextLogonCommand, TextAndLength) {
    const std::string command = nextLogonRemoverCommand();
    EXPECT_EQ(
        command,
        "\"%SystemRoot%\\System32\\cmd.exe\" /d /v:on /c \"set \"F=!LOCALAPPDATA!\\Programs\\Tolvarin\" "
        "& cd /d \"!F!\" && del /f /q TolvarinApp.exe TolvarinApp.exe.new TolvarinApp.exe.old "
        "TolvarinApp.exe.old.* & cd /d \"!TEMP!\" && del /f /q Tolvarin-uninstall.exe & rd \"!F!\"\"");
    EXPECT_LE(command.size(), 260u);
    EXPECT_TRUE(fitsRunCommand(command));
    for (const char* pause : {"ping", "timeout", "choice", "/s"})
        EXPECT_EQ(base::asciiLower(command).find(pause), std::string::npos) << pause;
}

TEST(NextLogonCommand, WrittenAsAnExpandableString) {
    mem::reset();
    leaveRemovalToNextLogon();
    const auto value = mem::value(RegistryHive::CurrentUser, std::string(kRunOnceKey), "Tolvarin");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, mem::ValueType::ExpandSz);
    EXPECT_EQ(value->data, nextLogonRemoverCommand());
    mem::reset();
}

TEST(RunCommand, TheLimitIs260Characters) {
    EXPECT_TRUE(fitsRunCommand(std::string(260, 'x')));
    EXPECT_FALSE(fitsRunCommand(std::string(261, 'x')));
}

// The Run value: the quoted path while it fits in 260 characters; past that, LOCALAPPDATA by reference; none
// when even that is too long, or the exe lies elsewhere.
TEST(RunCommand, TheRunValueStaysWithin260Characters) {
    const std::string tail = "\\Programs\\Tolvarin\\TolvarinApp.exe"; // 34 characters
    const auto localOf = [&](std::size_t exeLength) { return "C:\\" + std::string(exeLength - 3 - 34, 'a'); };
    const struct {
        const char* why;
        std::size_t exeLength;
        std::optional<std::string> text;
        bool expandable;
    } rows[] = {
        {"a usual path", 60, "\"" + localOf(60) + tail + "\"", false},
        {"258 characters quoted: 260", 258, "\"" + localOf(258) + tail + "\"", false},
        {"259 characters quoted: 261", 259, "\"%LOCALAPPDATA%" + tail + "\"", true},
        {"a very long profile", 2000, "\"%LOCALAPPDATA%" + tail + "\"", true},
    };
    for (const auto& row : rows) {
        const std::string local = localOf(row.exeLength);
        const std::optional<RunCommand> command = runCommandFor(local + tail, local);
        ASSERT_TRUE(command) << row.why;
        EXPECT_EQ(command->text, *row.text) << row.why;
        EXPECT_EQ(command->expandable, row.expandable) << row.why;
        EXPECT_LE(command->text.size(), 260u) << row.why;
    }
    // The reference itself at the limit: 15 + the rest + 1 characters.
    const std::string rest260 = "\\" + std::string(260 - 15 - 1 - 1, 'b');
    const std::string rest261 = rest260 + "b";
    const std::string local(300, 'c');
    ASSERT_TRUE(runCommandFor(local + rest260, local));
    EXPECT_EQ(runCommandFor(local + rest260, local)->text.size(), 260u);
    EXPECT_FALSE(runCommandFor(local + rest261, local));
    EXPECT_FALSE(runCommandFor("D:\\" + std::string(300, 'd') + ".exe", local)) << "not under LOCALAPPDATA";
    EXPECT_FALSE(runCommandFor(local + "x\\TolvarinApp.exe", local)) << "a sibling folder sharing the prefix";
}

TEST(RunCommand, SetAutostartWritesTheCommandThatFits) {
    mem::reset();
    mem::createKey(RegistryHive::CurrentUser, std::string(kRunKey));
    const std::string local = "/" + std::string(260, 'p');
    test::EnvOverride env;
    env.set("LOCALAPPDATA", local);
    setAutostartPath(true, local + "/Programs/Tolvarin/TolvarinApp.exe");
    auto value = mem::value(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, mem::ValueType::ExpandSz);
    EXPECT_EQ(value->data, "\"%LOCALAPPDATA%/Programs/Tolvarin/TolvarinApp.exe\"");
    EXPECT_TRUE(autostartEnabled());
    setAutostartPath(true, "/" + std::string(300, 'q') + "/TolvarinApp.exe");
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin"))
        << "no command Windows would cut";
    setAutostartPath(true, "/short/TolvarinApp.exe");
    value = mem::value(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, mem::ValueType::Sz);
    EXPECT_EQ(value->data, "\"/short/TolvarinApp.exe\"");
    mem::reset();
}

} // namespace tolvarin::selfinstall

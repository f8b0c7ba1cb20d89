// The Run value and Task Manager's startup switch through the POSIX build's in-memory registry.
#include "selfinstall/autostart.h"

#include "platform/processes/self_path.h"
#include "platform/registry/registry.h"
#include "selfinstall/install_paths.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace tolvarin::selfinstall {

namespace mem = platform::memory_registry;
using platform::RegistryHive;

namespace {
// Drives the autostart functions against a registry held in memory, then reads that registry back
// to see what was written or deleted. Two values of the same name matter: the Run value with the
// quoted command, and the StartupApproved value with Task Manager's switch. autostartEnabled
// weighs both, setAutostartPath(true) writes the Run value and leaves the switch alone, and
// setAutostart chooses the path itself and clears the switch when turning on. The registry is
// shared between tests, so each test starts from an empty one.
const std::string kKey(kRunKey);
const std::string kName(kRunValue);
const std::string kApproved(kStartupApprovedKey);

// Built from a list because a string literal converted to std::string would be cut at its first
// zero byte.
std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

// Resets on both sides: before, against values left by other code, and after, so that later tests
// do not see this one's values.
struct Autostart : ::testing::Test {
    Autostart() { mem::reset(); }
    ~Autostart() override { mem::reset(); }
};
} // namespace

// The value's type counts, not its text: Sz and ExpandSz read as on even for another executable,
// while a missing key, a missing value or a DWORD reads as off.
TEST_F(Autostart, ReadsAnyStringValueAsOn) {
    EXPECT_FALSE(autostartEnabled()) << "no key";
    mem::createKey(RegistryHive::CurrentUser, kKey);
    EXPECT_FALSE(autostartEnabled()) << "no value";
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::Sz, "\"D:\\elsewhere.exe\""});
    EXPECT_TRUE(autostartEnabled());
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::ExpandSz, "%X%\\a.exe"});
    EXPECT_TRUE(autostartEnabled());
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::DWord, std::string(4, '\1')});
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(Autostart, SwitchingOnReplacesADwordWithTheQuotedPath) {
    // Setting the value also brings the Run key into being, which the write below depends on.
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::DWord, std::string(4, '\1')});
    setAutostartPath(true, "C:\\Users\\Hélène O'Brien\\Tolvarin\\TolvarinApp.exe");
    const auto value = mem::value(RegistryHive::CurrentUser, kKey, kName);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, mem::ValueType::Sz);
    // The quotes are part of the stored data: Windows runs the value as a command line, and the
    // space in this path could otherwise split it.
    EXPECT_EQ(value->data, "\"C:\\Users\\Hélène O'Brien\\Tolvarin\\TolvarinApp.exe\"");
    EXPECT_TRUE(autostartEnabled());
    // Switching off works with an empty path, since the value is found by its name.
    setAutostartPath(false, "");
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, kKey, kName));
    setAutostartPath(false, ""); // nothing to delete: nothing happens
    EXPECT_FALSE(autostartEnabled());
}

// Nothing has made the Run key here, and switching on does not make it either, so no value is
// stored and autostart still reads as off.
TEST_F(Autostart, TheKeyIsNeverCreated) {
    setAutostartPath(true, "/x/TolvarinApp");
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, kKey, kName));
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(Autostart, StoresTheInstalledExecutableWhenItExistsElseTheRunningOne) {
    test::TempDir profile("auto");
    test::EnvOverride env;
    // installedExe() follows LOCALAPPDATA, so an empty temporary folder gives a profile with
    // nothing installed.
    env.set("LOCALAPPDATA", profile.path());
    mem::createKey(RegistryHive::CurrentUser, kKey);
    setAutostart(true);
    const std::string running = mem::value(RegistryHive::CurrentUser, kKey, kName)->data;
    // Shows that the two candidate paths differ; if they were equal, the checks below could not
    // tell which one was chosen.
    EXPECT_NE(running, "\"" + installedExe() + "\"");
    EXPECT_EQ(running, "\"" + platform::runningExePath() + "\"");
    // The file's existence is what moves the choice to the installed path; one byte of content is
    // enough.
    profile.write("Programs/Tolvarin/TolvarinApp.exe", "x");
    setAutostart(true);
    EXPECT_EQ(mem::value(RegistryHive::CurrentUser, kKey, kName)->data, "\"" + installedExe() + "\"");
}

TEST_F(Autostart, TaskManagerSwitchTurnsTheRunValueOff) {
    struct Case {
        const char* what;
        std::optional<mem::Value> approval;
        bool enabled;
    };
    const std::string twelve = bytes({0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The first byte decides: 02 and 06 leave autostart on, 03 and 07 turn it off, and later bytes
    // do not count. Empty data, another registry type, or a value of 1 MiB plus one byte is
    // treated as no switch, which leaves the Run value in force.
    const Case cases[] = {
        {"no value", std::nullopt, true},
        {"02 enabled", mem::Value{mem::ValueType::Binary, twelve}, true},
        {"06 enabled", mem::Value{mem::ValueType::Binary, bytes({0x06, 0, 0, 0})}, true},
        {"03 disabled", mem::Value{mem::ValueType::Binary, bytes({0x03, 0x5a, 0x01, 0xd9, 0, 0, 0, 0})},
         false},
        {"07 disabled", mem::Value{mem::ValueType::Binary, bytes({0x07})}, false},
        {"odd bytes after an even first one", mem::Value{mem::ValueType::Binary, bytes({0x02, 0x03, 0x03})},
         true},
        {"zero-length binary", mem::Value{mem::ValueType::Binary, ""}, true},
        {"DWORD 3", mem::Value{mem::ValueType::DWord, bytes({0x03, 0, 0, 0})}, true},
        {"string \"03\"", mem::Value{mem::ValueType::Sz, "03"}, true},
        {"over 1 MiB, not read", mem::Value{mem::ValueType::Binary, "\x03" + std::string(1 << 20, '\0')},
         true},
    };
    for (const Case& c : cases) {
        // The previous round leaves its switch and a DWORD Run value behind, which must not carry
        // over into this one.
        mem::reset();
        mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::Sz, "\"C:\\T.exe\""});
        if (c.approval)
            mem::setValue(RegistryHive::CurrentUser, kApproved, kName, *c.approval);
        EXPECT_EQ(autostartEnabled(), c.enabled) << c.what;
        // Without the Run value the switch changes nothing.
        mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::DWord, bytes({1, 0, 0, 0})});
        // A DWORD does not count as a Run value, so even an enabling switch such as 02 cannot turn
        // autostart on by itself.
        EXPECT_FALSE(autostartEnabled()) << c.what;
    }
    // Another program's switch is its own.
    mem::reset();
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::Sz, "\"C:\\T.exe\""});
    mem::setValue(RegistryHive::CurrentUser, kApproved, "OneDrive", {mem::ValueType::Binary, bytes({0x03})});
    EXPECT_TRUE(autostartEnabled());
}

TEST_F(Autostart, OnlyThePlayersTickClearsTheTaskManagerSwitch) {
    test::TempDir profile("auto");
    test::EnvOverride env;
    // Nothing is installed under this folder, so the tick further down stores the running
    // executable's path.
    env.set("LOCALAPPDATA", profile.path());
    const std::string disabled = bytes({0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::Sz, "\"C:\\old.exe\""});
    mem::setValue(RegistryHive::CurrentUser, kApproved, kName, {mem::ValueType::Binary, disabled});
    mem::setValue(RegistryHive::CurrentUser, kApproved, "OneDrive", {mem::ValueType::Binary, disabled});
    const auto approval = [](const std::string& name) {
        return mem::value(RegistryHive::CurrentUser, kApproved, name);
    };

    // The self-install writes the Run value and leaves the player's choice alone.
    setAutostartPath(true, "C:\\Tolvarin\\TolvarinApp.exe");
    EXPECT_EQ(mem::value(RegistryHive::CurrentUser, kKey, kName)->data, "\"C:\\Tolvarin\\TolvarinApp.exe\"");
    ASSERT_TRUE(approval(kName));
    EXPECT_EQ(approval(kName)->data, disabled);
    // The Run value is present and correct, yet the switch still wins.
    EXPECT_FALSE(autostartEnabled());

    // Unticking removes the Run value only.
    setAutostart(false);
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, kKey, kName));
    ASSERT_TRUE(approval(kName));
    EXPECT_EQ(approval(kName)->data, disabled);

    // Ticking writes the Run value and deletes this program's switch, no other.
    setAutostart(true);
    EXPECT_EQ(mem::value(RegistryHive::CurrentUser, kKey, kName)->data,
              "\"" + platform::runningExePath() + "\"");
    EXPECT_FALSE(approval(kName));
    EXPECT_TRUE(approval("OneDrive"));
    EXPECT_TRUE(autostartEnabled());

    // With no StartupApproved key at all, ticking still writes the Run value.
    mem::reset();
    // Only the Run key is made again, because switching on writes nothing without it; the
    // StartupApproved key stays absent.
    mem::createKey(RegistryHive::CurrentUser, kKey);
    setAutostart(true);
    EXPECT_TRUE(autostartEnabled());
}

} // namespace tolvarin::selfinstall

// The Run value through the POSIX build's in-memory registry.
#include "selfinstall/autostart.h"

#include "platform/registry_memory.h"
#include "platform/self_path.h"
#include "selfinstall/install_paths.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace mem = platform::memory_registry;
using platform::RegistryHive;

namespace {
const std::string kKey(kRunKey);
const std::string kName(kRunValue);

struct Autostart : ::testing::Test {
    Autostart() { mem::reset(); }
    ~Autostart() override { mem::reset(); }
};
} // namespace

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
    mem::setValue(RegistryHive::CurrentUser, kKey, kName, {mem::ValueType::DWord, std::string(4, '\1')});
    setAutostartPath(true, "C:\\Users\\Hélène O'Brien\\Tolvarin\\TolvarinApp.exe");
    const auto value = mem::value(RegistryHive::CurrentUser, kKey, kName);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, mem::ValueType::Sz);
    EXPECT_EQ(value->data, "\"C:\\Users\\Hélène O'Brien\\Tolvarin\\TolvarinApp.exe\"");
    EXPECT_TRUE(autostartEnabled());
    setAutostartPath(false, "");
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, kKey, kName));
    setAutostartPath(false, ""); // nothing to delete: nothing happens
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(Autostart, TheKeyIsNeverCreated) {
    setAutostartPath(true, "/x/TolvarinApp");
    EXPECT_FALSE(mem::value(RegistryHive::CurrentUser, kKey, kName));
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(Autostart, StoresTheInstalledExecutableWhenItExistsElseTheRunningOne) {
    test::TempDir profile("auto");
    test::EnvOverride env;
    env.set("LOCALAPPDATA", profile.path());
    mem::createKey(RegistryHive::CurrentUser, kKey);
    setAutostart(true);
    const std::string running = mem::value(RegistryHive::CurrentUser, kKey, kName)->data;
    EXPECT_NE(running, "\"" + installedExe() + "\"");
    EXPECT_EQ(running, "\"" + platform::runningExePath() + "\"");
    profile.write("Programs/Tolvarin/TolvarinApp.exe", "x");
    setAutostart(true);
    EXPECT_EQ(mem::value(RegistryHive::CurrentUser, kKey, kName)->data, "\"" + installedExe() + "\"");
}

} // namespace tolvarin::selfinstall

// The Run value on the POSIX build's in-memory registry.
#include "selfinstall/autostart.h"

#include "platform/registry_memory.h"
#include "platform/self_path.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace {
namespace reg = platform::memory_registry;
using platform::RegistryHive;

class Autostart : public testing::Test {
protected:
    Autostart() {
        reg::reset();
        env.set("LOCALAPPDATA", local.path());
    }
    ~Autostart() override { reg::reset(); }
    static std::optional<reg::Value> value() {
        return reg::value(RegistryHive::CurrentUser, std::string(kRunKey), std::string(kRunValue));
    }

    test::TempDir local{"Hélène O’Brien"};
    test::EnvOverride env;
};
} // namespace

TEST_F(Autostart, WithoutTheRunKeyItIsOffAndStaysOff) {
    EXPECT_FALSE(autostartEnabled());
    EXPECT_FALSE(setAutostart(true).ok());
    EXPECT_FALSE(autostartEnabled());
    EXPECT_FALSE(value().has_value());
}

TEST_F(Autostart, AnyStringValueReadsAsOnAndOtherTypesAsOff) {
    reg::setValue(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin",
                  {reg::ValueType::Sz, "\"C:\\other.exe\""});
    EXPECT_TRUE(autostartEnabled());
    reg::setValue(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin",
                  {reg::ValueType::ExpandSz, "%X%"});
    EXPECT_TRUE(autostartEnabled());
    reg::setValue(RegistryHive::CurrentUser, std::string(kRunKey), "Tolvarin",
                  {reg::ValueType::DWord, "1234"});
    EXPECT_FALSE(autostartEnabled());
    // Switching on replaces the number with the quoted path.
    EXPECT_TRUE(setAutostart(true).ok());
    ASSERT_TRUE(value().has_value());
    EXPECT_EQ(value()->type, reg::ValueType::Sz);
    EXPECT_TRUE(autostartEnabled());
}

TEST_F(Autostart, OnStoresTheInstalledExeWhenItExistsElseTheRunningOne) {
    reg::createKey(RegistryHive::CurrentUser, std::string(kRunKey));
    ASSERT_TRUE(setAutostart(true).ok());
    EXPECT_EQ(value()->data, "\"" + platform::runningExePath() + "\"");
    const std::string installed = local.write("Programs/Tolvarin/TolvarinApp.exe", "MZ");
    ASSERT_TRUE(setAutostart(true).ok());
    EXPECT_EQ(value()->data, "\"" + installed + "\"");
    EXPECT_TRUE(setAutostart(false).ok());
    EXPECT_FALSE(value().has_value());
    EXPECT_FALSE(autostartEnabled());
    // Off with no value: nothing changes.
    (void)setAutostart(false);
    EXPECT_FALSE(value().has_value());
    ASSERT_TRUE(setAutostartPath("/opt/with space/TolvarinApp.exe").ok());
    EXPECT_EQ(value()->data, "\"/opt/with space/TolvarinApp.exe\"");
}

} // namespace tolvarin::selfinstall

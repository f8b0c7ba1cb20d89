// The in-memory registry that stands in for the Windows one in the POSIX build.
#include "platform/registry_memory.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
namespace reg = platform::memory_registry;
// No key exists at this path until the test makes it with createKey.
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
} // namespace

// Follows one value through its life: no key, key without the value, a value of another type, a
// string, and deleted again. Each step builds on the state the one before it left.
TEST(MemoryRegistry, ReadSetDelete) {
    // Clears what other tests in the same process may have stored, since the memory registry is
    // shared.
    reg::reset();
    EXPECT_FALSE(platform::readRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    // Writes never create the key.
    EXPECT_FALSE(platform::setRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin", "x").ok());
    EXPECT_FALSE(reg::value(RegistryHive::CurrentUser, kRun, "Tolvarin"));

    // The key has to be made explicitly; from here on the write that failed above can succeed.
    reg::createKey(RegistryHive::CurrentUser, kRun);
    reg::setValue(RegistryHive::CurrentUser, kRun, "Tolvarin", {reg::ValueType::DWord, "\1\0\0\0"});
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    // Overwrites the number under the same name and turns the value into a string.
    EXPECT_TRUE(
        platform::setRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin", "\"C:\\T.exe\"").ok());
    EXPECT_TRUE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "tolvarin"));
    EXPECT_EQ(platform::readRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin"), "\"C:\\T.exe\"");
    EXPECT_EQ(reg::value(RegistryHive::CurrentUser, kRun, "Tolvarin")->type, reg::ValueType::Sz);
    EXPECT_FALSE(platform::readRegistryString(RegistryHive::LocalMachine, kRun, "Tolvarin"));

    // The first delete succeeds and the second fails, because the value is then gone.
    EXPECT_TRUE(platform::deleteRegistryValue(RegistryHive::CurrentUser, kRun, "Tolvarin").ok());
    EXPECT_FALSE(platform::deleteRegistryValue(RegistryHive::CurrentUser, kRun, "Tolvarin").ok());
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    // Leaves nothing behind for tests that run later.
    reg::reset();
}

} // namespace tolvarin::platform

// The in-memory registry that stands in for the Windows one in the POSIX build.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
namespace reg = platform::memory_registry;
// Shared by the checks below; the key does not exist until createKey makes it.
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
} // namespace

TEST(MemoryRegistry, ReadSetDelete) {
    // The in-memory registry is shared by the whole test process, so each test empties it before
    // and after and does not depend on the order of the tests.
    reg::reset();
    EXPECT_FALSE(platform::readRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    // Writes never create the key.
    EXPECT_FALSE(platform::setRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin", "x").ok());
    EXPECT_FALSE(reg::value(RegistryHive::CurrentUser, kRun, "Tolvarin"));

    reg::createKey(RegistryHive::CurrentUser, kRun);
    reg::setValue(RegistryHive::CurrentUser, kRun, "Tolvarin", {reg::ValueType::DWord, "\1\0\0\0"});
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    // Setting a string replaces the number stored under the same name, type included, as the check
    // for Sz further down shows.
    EXPECT_TRUE(
        platform::setRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin", "\"C:\\T.exe\"").ok());
    // Value names are matched without regard to letter case: "tolvarin" finds "Tolvarin".
    EXPECT_TRUE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "tolvarin"));
    EXPECT_EQ(platform::readRegistryString(RegistryHive::CurrentUser, kRun, "Tolvarin"), "\"C:\\T.exe\"");
    EXPECT_EQ(reg::value(RegistryHive::CurrentUser, kRun, "Tolvarin")->type, reg::ValueType::Sz);
    // The same key path under the other hive is a separate key.
    EXPECT_FALSE(platform::readRegistryString(RegistryHive::LocalMachine, kRun, "Tolvarin"));

    EXPECT_TRUE(platform::deleteRegistryValue(RegistryHive::CurrentUser, kRun, "Tolvarin").ok());
    // Deleting a value that is already gone is reported as a failure, not passed over.
    EXPECT_FALSE(platform::deleteRegistryValue(RegistryHive::CurrentUser, kRun, "Tolvarin").ok());
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, kRun, "Tolvarin"));
    reg::reset();
}

// A read returns at most maxBytes from the start of a binary value, and nothing for another type,
// a missing name or a value that is too large.
TEST(MemoryRegistry, ReadsTheFirstBytesOfBinaryValuesOnly) {
    reg::reset();
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    const auto read = [&](const std::string& name, std::size_t maxBytes) {
        return platform::readRegistryBinary(RegistryHive::CurrentUser, key, name, maxBytes);
    };
    EXPECT_FALSE(read("Tolvarin", 1)) << "no key";
    // setValue needs no createKey before it, unlike the platform's write functions. The length 4
    // is given because a string built from the bare literal would end at its first zero byte.
    reg::setValue(RegistryHive::CurrentUser, key, "Tolvarin",
                  {reg::ValueType::Binary, std::string("\3\0\0\0", 4)});
    reg::setValue(RegistryHive::CurrentUser, key, "Empty", {reg::ValueType::Binary, ""});
    reg::setValue(RegistryHive::CurrentUser, key, "Number",
                  {reg::ValueType::DWord, std::string("\3\0\0\0", 4)});
    reg::setValue(RegistryHive::CurrentUser, key, "Text", {reg::ValueType::Sz, "03"});
    // (1 << 20) + 1 is 1048577 bytes, one more than 1 MiB. Such a value is refused even when a
    // single byte is asked for.
    reg::setValue(RegistryHive::CurrentUser, key, "Huge",
                  {reg::ValueType::Binary, std::string((1 << 20) + 1, '\3')});
    EXPECT_EQ(read("tolvarin", 1), "\3");
    // maxBytes is an upper bound: asking for 100 of a 4-byte value gives the 4.
    EXPECT_EQ(read("Tolvarin", 100), std::string("\3\0\0\0", 4));
    // An empty value that exists gives an empty string, which differs from the missing result
    // expected below.
    EXPECT_EQ(read("Empty", 1), "");
    EXPECT_FALSE(read("Number", 1));
    EXPECT_FALSE(read("Text", 1));
    EXPECT_FALSE(read("Huge", 1));
    EXPECT_FALSE(read("Missing", 1));
    EXPECT_FALSE(platform::readRegistryBinary(RegistryHive::LocalMachine, key, "Tolvarin", 1));
    reg::reset();
}

// Keys made and deleted whole, and REG_DWORD values, as the Settings > Apps entry needs them.
TEST(MemoryRegistry, CreatesAndDeletesKeysAndHoldsDwords) {
    reg::reset();
    const auto hive = RegistryHive::CurrentUser;
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvarin";
    // Begins with the same text as the key but is no subkey of it. A delete that compared prefixes
    // without the following backslash would remove it too.
    const std::string sibling = key + "Other";
    EXPECT_FALSE(platform::setRegistryDword(hive, key, "NoModify", 1).ok()) << "no key yet";
    // Deleting a key that does not exist is a failure, while creating one that exists is not.
    EXPECT_FALSE(platform::deleteRegistryKey(hive, key).ok());
    EXPECT_TRUE(platform::createRegistryKey(hive, key).ok());
    EXPECT_TRUE(platform::createRegistryKey(hive, key).ok()) << "an existing key is fine";
    EXPECT_TRUE(platform::setRegistryDword(hive, key, "EstimatedSize", 0x01020304).ok());
    // The number is stored with its lowest byte first, as REG_DWORD is on Windows: 0x01020304
    // becomes the bytes 4, 3, 2, 1.
    EXPECT_EQ(reg::value(hive, key, "EstimatedSize")->data, std::string("\4\3\2\1", 4));
    EXPECT_EQ(platform::readRegistryDword(hive, key, "estimatedsize"), 0x01020304u);
    EXPECT_TRUE(platform::setRegistryString(hive, key, "DisplayName", "Tolvarin").ok());
    EXPECT_FALSE(platform::readRegistryDword(hive, key, "DisplayName")) << "another type";
    EXPECT_FALSE(platform::readRegistryDword(hive, key, "Missing"));
    reg::setValue(hive, key + "\\Sub", "x", {reg::ValueType::Sz, "y"});
    reg::setValue(hive, sibling, "x", {reg::ValueType::Sz, "y"});

    EXPECT_TRUE(platform::deleteRegistryKey(hive, key).ok());
    EXPECT_FALSE(platform::readRegistryDword(hive, key, "EstimatedSize"));
    EXPECT_FALSE(reg::value(hive, key + "\\Sub", "x")) << "subkeys go with the key";
    EXPECT_TRUE(reg::value(hive, sibling, "x")) << "a key whose name only begins the same stays";
    reg::reset();
}

} // namespace tolvarin::platform

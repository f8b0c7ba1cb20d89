// The real registry functions, on a scratch key of the current user that the test creates and removes.
#include "platform/os/text_win32.h"
#include "platform/registry/registry.h"

#include <optional>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace tolvarin::platform {

namespace {

// Gives each test an empty key of its own and helpers that write through the Windows API, so that
// the platform's read functions are checked against data they did not write themselves.
class ScratchKey : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's key.
        path_ = "Software\\TolvarinTest-" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, platform::widen(path_).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        // The handle is closed first; RegDeleteTreeW then removes the key with the subkeys and
        // values a test has left in it.
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, platform::widen(path_).c_str());
    }
    // Stores raw bytes with a type, exactly as given (no zero added).
    void put(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }
    // The size covers the text alone, so a caller that wants a closing zero stored has to append
    // it. This makes it possible to store strings without one.
    void putText(const wchar_t* name, DWORD type, const std::wstring& text) {
        put(name, type, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    }
    std::optional<std::string> read(const std::string& name) {
        return platform::readRegistryString(RegistryHive::CurrentUser, path_, name);
    }

    // Relative to HKEY_CURRENT_USER. The tests append to it to name subkeys, which TearDown then
    // removes as well.
    std::string path_;
    HKEY key_ = nullptr;
};
} // namespace

TEST_F(ScratchKey, ReadsStringTypesAsStored) {
    putText(L"Sz", REG_SZ, std::wstring(L"Z:\\Jeux Hélène\\World of Warcraft") + L'\0');
    putText(L"Expand", REG_EXPAND_SZ, std::wstring(L"%ProgramFiles%\\WoW") + L'\0');
    // The registry does not force a closing zero on strings, so the reader must take the length
    // from the stored size.
    putText(L"NoZero", REG_SZ, L"abc");
    // The explicit length 7 keeps the zero in the middle and what follows it; the read must stop
    // at that zero and give "abc".
    putText(L"Inner", REG_SZ, std::wstring(L"abc\0def", 7));
    putText(L"Long", REG_SZ, std::wstring(3000, L'x') + L'\0');
    putText(L"Multi", REG_MULTI_SZ, std::wstring(L"a\0b\0\0", 5));
    const DWORD number = 7;
    put(L"Number", REG_DWORD, &number, sizeof number);

    EXPECT_EQ(read("Sz"), "Z:\\Jeux Hélène\\World of Warcraft");
    EXPECT_EQ(read("sz"), "Z:\\Jeux Hélène\\World of Warcraft");
    // The variable comes back by name: the read does not expand it.
    EXPECT_EQ(read("Expand"), "%ProgramFiles%\\WoW");
    EXPECT_EQ(read("NoZero"), "abc");
    EXPECT_EQ(read("Inner"), "abc");
    EXPECT_EQ(read("Long"), std::string(3000, 'x'));
    // A list of strings does not count as a string, unlike REG_SZ and REG_EXPAND_SZ.
    EXPECT_EQ(read("Multi"), std::nullopt);
    EXPECT_EQ(read("Number"), std::nullopt);
    EXPECT_EQ(read("Missing"), std::nullopt);
    EXPECT_EQ(platform::readRegistryString(RegistryHive::CurrentUser, path_ + "\\Missing", "Sz"),
              std::nullopt);
    // The scratch key exists only under the current user, so a read that ignored the hive would
    // find the value here.
    EXPECT_EQ(platform::readRegistryString(RegistryHive::LocalMachine, path_, "Sz"), std::nullopt);

    EXPECT_TRUE(platform::registryValueIsString(RegistryHive::CurrentUser, path_, "Expand"));
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, path_, "Number"));
    EXPECT_FALSE(platform::registryValueIsString(RegistryHive::CurrentUser, path_, "Missing"));
}

TEST_F(ScratchKey, ReadsTheFirstBytesOfBinaryValuesOnly) {
    // Four bytes are given and the language fills the other eight with zeros, so the value is 12
    // bytes long.
    const BYTE disabled[12] = {0x03, 0x5a, 0x01, 0xd9};
    put(L"Disabled", REG_BINARY, disabled, sizeof disabled);
    put(L"Empty", REG_BINARY, nullptr, 0);
    // Past the first read's buffer, and past the 1 MiB that is read at all.
    const std::string large = "\x07" + std::string(100000, '\x02');
    put(L"Large", REG_BINARY, large.data(), static_cast<DWORD>(large.size()));
    // One byte more than 1 MiB: 1 + 1048576.
    const std::string huge = "\x03" + std::string(1 << 20, '\0');
    put(L"Huge", REG_BINARY, huge.data(), static_cast<DWORD>(huge.size()));
    const DWORD number = 3;
    put(L"Number", REG_DWORD, &number, sizeof number);
    putText(L"Text", REG_SZ, std::wstring(L"03") + L'\0');
    const auto read = [&](const std::string& name, std::size_t maxBytes) {
        return platform::readRegistryBinary(RegistryHive::CurrentUser, path_, name, maxBytes);
    };

    EXPECT_EQ(read("disabled", 1), "\x03");
    // Asking for 100 bytes gives the 12 that are stored, zeros included.
    EXPECT_EQ(read("Disabled", 100), std::string(reinterpret_cast<const char*>(disabled), sizeof disabled));
    // An empty value is found and gives an empty string; std::nullopt stands for no usable value.
    EXPECT_EQ(read("Empty", 1), "");
    EXPECT_EQ(read("Large", 2), "\x07\x02");
    // The limit applies to the stored size, not to the amount asked for, so even one byte is
    // refused.
    EXPECT_EQ(read("Huge", 1), std::nullopt);
    EXPECT_EQ(read("Number", 1), std::nullopt);
    EXPECT_EQ(read("Text", 1), std::nullopt);
    EXPECT_EQ(read("Missing", 1), std::nullopt);
    EXPECT_EQ(platform::readRegistryBinary(RegistryHive::CurrentUser, path_ + "\\Missing", "Disabled", 1),
              std::nullopt);
}

TEST_F(ScratchKey, SetAndDeleteNeverCreateKeys) {
    const std::string missing = path_ + "\\Sub";
    EXPECT_FALSE(platform::setRegistryString(RegistryHive::CurrentUser, missing, "Tolvarin", "x").ok());
    HKEY probe = nullptr;
    // Checked with the Windows API itself, so that the failure reported above cannot hide a key
    // that was created all the same.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, platform::widen(missing).c_str(), 0, KEY_READ, &probe),
              ERROR_SUCCESS);

    const DWORD number = 1;
    // A number is stored first so that the write has to change the type as well as the data.
    put(L"Tolvarin", REG_DWORD, &number, sizeof number);
    EXPECT_TRUE(
        platform::setRegistryString(RegistryHive::CurrentUser, path_, "Tolvarin", "\"C:\\T é.exe\"").ok());
    EXPECT_EQ(read("Tolvarin"), "\"C:\\T é.exe\"");
    DWORD type = 0;
    DWORD bytes = 0;
    // With no data buffer the call only reports type and size.
    ASSERT_EQ(RegQueryValueExW(key_, L"Tolvarin", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The text has 12 characters, so with its closing zero 13 × 2 = 26 bytes must be stored.
    EXPECT_EQ(bytes, (std::wstring(L"\"C:\\T é.exe\"").size() + 1) * sizeof(wchar_t)); // with its zero

    EXPECT_TRUE(platform::deleteRegistryValue(RegistryHive::CurrentUser, path_, "Tolvarin").ok());
    EXPECT_EQ(read("Tolvarin"), std::nullopt);
    EXPECT_FALSE(platform::deleteRegistryValue(RegistryHive::CurrentUser, path_, "Tolvarin").ok());
    // A missing key fails in the same way as a missing value.
    EXPECT_FALSE(platform::deleteRegistryValue(RegistryHive::CurrentUser, missing, "Tolvarin").ok());
}

// A key made with its missing parents, REG_DWORD values, and the key deleted whole with its subkeys.
TEST_F(ScratchKey, CreatesKeysWritesDwordsAndDeletesKeys) {
    const auto hive = RegistryHive::CurrentUser;
    // The "Uninstall" level does not exist yet either, so creating this key has to make two
    // levels.
    const std::string made = path_ + "\\Uninstall\\Tolvarin";
    EXPECT_TRUE(createRegistryKey(hive, made).ok());
    EXPECT_TRUE(createRegistryKey(hive, made).ok()) << "an existing key is fine";
    EXPECT_TRUE(setRegistryDword(hive, made, "EstimatedSize", 123456).ok());
    EXPECT_EQ(readRegistryDword(hive, made, "estimatedsize"), 123456u);
    EXPECT_TRUE(setRegistryString(hive, made, "DisplayName", "Tolvarin").ok());
    EXPECT_EQ(readRegistryDword(hive, made, "DisplayName"), std::nullopt);
    EXPECT_EQ(readRegistryDword(hive, made, "Missing"), std::nullopt);
    // With a subkey present, a plain RegDeleteKeyW would refuse to delete the key; the delete must
    // take the whole tree.
    EXPECT_TRUE(createRegistryKey(hive, made + "\\Sub").ok());

    EXPECT_TRUE(deleteRegistryKey(hive, made).ok());
    EXPECT_EQ(readRegistryString(hive, made, "DisplayName"), std::nullopt);
    EXPECT_FALSE(deleteRegistryKey(hive, made).ok()) << "already gone";
    EXPECT_FALSE(setRegistryDword(hive, made, "NoModify", 1).ok()) << "writes never create the key";
    HKEY parent = nullptr;
    // Deleting the key must not take away the parent that was made along with it.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(path_ + "\\Uninstall").c_str(), 0, KEY_READ, &parent),
              ERROR_SUCCESS)
        << "the parent stays";
    // The handle is set only if the open succeeded.
    if (parent != nullptr)
        RegCloseKey(parent);
}

} // namespace tolvarin::platform

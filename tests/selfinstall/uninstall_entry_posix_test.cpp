// The Settings > Apps entry through the POSIX build's in-memory registry.
#include "selfinstall/uninstall_entry.h"

#include "platform/registry/registry.h"
#include "selfinstall/install_paths.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace mem = platform::memory_registry;
using platform::RegistryHive;

namespace {
const std::string kKey(kUninstallKey);

// The in-memory registry is shared by the whole process, so it is emptied before each test and
// after it: no test starts from values that another one left behind.
struct UninstallEntry : ::testing::Test {
    UninstallEntry() { mem::reset(); }
    ~UninstallEntry() override { mem::reset(); }

    static std::optional<mem::Value> stored(const std::string& name) {
        return mem::value(RegistryHive::CurrentUser, kKey, name);
    }
};

// The four bytes of a DWORD, lowest first, which is how the in-memory registry holds its data:
// dword(2) is 02 00 00 00.
std::string dword(std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
}
} // namespace

// Beyond the values themselves, the sizes at the end cover the limit of a DWORD: 0xffffffff * 1024
// + 5 bytes round up to 0x100000000 KB, one more than fits, and must come out as 0xffffffff
// instead of wrapping to 0.
TEST_F(UninstallEntry, ValuesNameTheInstalledProgram) {
    const std::string exe = "C:\\Users\\Hélène O’Brien\\AppData\\Local\\Programs\\Tolvarin\\TolvarinApp.exe";
    const std::string folder = "C:\\Users\\Hélène O’Brien\\AppData\\Local\\Programs\\Tolvarin";
    // One byte over 3 MB, so that rounding down would show: 3145729 bytes give 3073 KB.
    const auto values = uninstallEntryValues(exe, folder, "0.4.4", 3 * 1024 * 1024 + 1);
    // The order counts as well: the loop compares by position, and the size checks further down
    // read EstimatedSize as element 5.
    const std::vector<std::pair<std::string, std::variant<std::string, std::uint32_t>>> expected = {
        {"DisplayName", std::string("Tolvarin")},
        {"DisplayVersion", std::string("0.4.4")},
        {"Publisher", std::string("Tolvarin")},
        {"DisplayIcon", exe + ",0"},
        {"InstallLocation", folder},
        {"EstimatedSize", std::uint32_t{3 * 1024 + 1}},
        {"NoModify", std::uint32_t{1}},
        {"NoRepair", std::uint32_t{1}},
        {"UninstallString", "\"" + exe + "\" -uninstall"},
    };
    // Stops the test on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].first);
        EXPECT_EQ(values[i].data, expected[i].second) << values[i].name;
    }
    // The size in KB, rounded up.
    for (const auto& [bytes, kb] : std::vector<std::pair<std::uint64_t, std::uint32_t>>{
             {0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {0xffffffffull * 1024 + 5, 0xffffffffu}})
        EXPECT_EQ(uninstallEntryValues(exe, folder, "0.4.4", bytes)[5].data,
                  (std::variant<std::string, std::uint32_t>{kb}))
            << bytes;
}

TEST_F(UninstallEntry, IsCreatedAndRewrittenWhereItDiffers) {
    const auto values = uninstallEntryValues("C:\\T\\TolvarinApp.exe", "C:\\T", "0.4.4", 2048);
    EXPECT_FALSE(uninstallEntryMatches(values));
    writeUninstallEntry(values);
    EXPECT_TRUE(uninstallEntryMatches(values));
    EXPECT_EQ(stored("DisplayVersion")->type, mem::ValueType::Sz);
    EXPECT_EQ(stored("DisplayVersion")->data, "0.4.4");
    EXPECT_EQ(stored("EstimatedSize")->type, mem::ValueType::DWord);
    EXPECT_EQ(stored("EstimatedSize")->data, dword(2));
    EXPECT_EQ(stored("NoRepair")->data, dword(1));

    // A self-updated copy corrects its version; a value of the wrong type counts as different.
    const auto updated = uninstallEntryValues("C:\\T\\TolvarinApp.exe", "C:\\T", "0.4.5", 2048);
    // Only the version differs here, and that alone must make the whole entry count as different.
    EXPECT_FALSE(uninstallEntryMatches(updated));
    // The text "1" in place of the number 1: the rewrite has to restore the type as well as the
    // data.
    mem::setValue(RegistryHive::CurrentUser, kKey, "NoModify", {mem::ValueType::Sz, "1"});
    writeUninstallEntry(updated);
    EXPECT_TRUE(uninstallEntryMatches(updated));
    EXPECT_EQ(stored("DisplayVersion")->data, "0.4.5");
    EXPECT_EQ(stored("NoModify")->type, mem::ValueType::DWord);

    removeUninstallEntry();
    EXPECT_FALSE(stored("DisplayName"));
    removeUninstallEntry(); // nothing left: silent
}

TEST_F(UninstallEntry, RefreshReadsTheInstalledExecutable) {
    test::TempDir profile{"profile"};
    test::EnvOverride env;
    // installedExe() and installDir() follow LOCALAPPDATA, so they now point into the temporary
    // profile. The override is declared after the profile and therefore undone before the folder
    // goes.
    env.set("LOCALAPPDATA", profile.path());
    refreshUninstallEntry(installedExe(), "0.4.4");
    EXPECT_FALSE(stored("DisplayName")) << "no installed executable, no entry";

    // 5000 bytes make 5 KB once rounded up. The entry can only match below if the refresh took the
    // size from this file.
    profile.write("Programs/Tolvarin/TolvarinApp.exe", std::string(5000, 'x'));
    refreshUninstallEntry(installedExe(), "0.4.4");
    EXPECT_TRUE(uninstallEntryMatches(uninstallEntryValues(installedExe(), installDir(), "0.4.4", 5000)));
}

} // namespace tolvarin::selfinstall

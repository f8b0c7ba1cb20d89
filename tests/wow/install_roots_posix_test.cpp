// Registry candidates, through the POSIX build's in-memory registry; drive candidates, through the injected
// drive type.
#include "platform/files/working_folder.h"
#include "platform/registry/registry.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "wow/install_roots.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace tolvarin::wow {

namespace {
namespace reg = platform::memory_registry;
using Roots = std::vector<std::string>;
using platform::RegistryHive;

// Of the two keys, this one is looked at first: `CandidateOrderAndTypes` expects its folder before
// the one from `kKey`.
const std::string kWow64Key = "SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\World of Warcraft";
const std::string kKey = "SOFTWARE\\Blizzard Entertainment\\World of Warcraft";

// Writing again under the same key replaces the value, which lets the loops below reuse one key
// for several cases.
void setInstallPath(const std::string& key, reg::ValueType type, const std::string& data,
                    RegistryHive hive = RegistryHive::LocalMachine) {
    reg::setValue(hive, key, "InstallPath", {type, data});
}

// The in-memory registry outlives a single test, so it is emptied both before and after each one.
// The Program Files variables are cleared as well; otherwise a game folder on the build machine
// could add roots to the expected lists.
class RegistryRoots : public ::testing::Test {
protected:
    void SetUp() override {
        reg::reset();
        test::clearProgramFiles(env_);
    }
    void TearDown() override { reg::reset(); }
    test::EnvOverride env_;
};
} // namespace

// The client folder is never made on disk. The root is found all the same, because the underscore
// element and the trailing slash are taken off before the folder is looked for.
TEST_F(RegistryRoots, InstallPathNamingAClientFolder) {
    test::TempDir dir("reg");
    const std::string root = dir.mkdir("World of Warcraft");
    for (const std::string& value : {root + "/_classic_/", root + "/_classic_", root + "/"}) {
        setInstallPath(kWow64Key, reg::ValueType::Sz, value);
        EXPECT_EQ(wowRoots(""), Roots{root}) << value;
    }
}

// The state's folder comes first, then the WOW6432Node key, then the plain key.
TEST_F(RegistryRoots, CandidateOrderAndTypes) {
    test::TempDir dir("reg");
    const std::string a = dir.mkdir("A");
    const std::string b = dir.mkdir("B");
    const std::string state = dir.mkdir("S");
    setInstallPath(kWow64Key, reg::ValueType::Sz, a);
    setInstallPath(kKey, reg::ValueType::ExpandSz, b);
    EXPECT_EQ(wowRoots(state), (Roots{state, a, b}));

    struct Case {
        const char* name;
        reg::ValueType type;
        std::string data;
        Roots want;
    };
    // `kKey` still holds `b` during these cases. A result of `{b}` therefore means that the first
    // value was passed over and that the search went on to the next key. The explicit lengths keep
    // the zero bytes, at which a plain literal would end.
    const Case cases[] = {
        {"a number is not a string", reg::ValueType::DWord, std::string("\x01\0\0\0", 4), {b}},
        {"nor is a list of strings", reg::ValueType::MultiSz, a + std::string("\0\0", 2), {b}},
        {"text up to the first zero", reg::ValueType::Sz, a + std::string("\0junk", 5), {a, b}},
        {"environment references are not expanded", reg::ValueType::ExpandSz, "%WOWROOT%", {b}},
        {"empty value", reg::ValueType::Sz, "", {b}},
    };
    // The variable names a folder that exists, so expanding "%WOWROOT%" would put `a` in the
    // result and fail the case.
    env_.set("WOWROOT", a);
    for (const Case& c : cases) {
        setInstallPath(kWow64Key, c.type, c.data);
        EXPECT_EQ(wowRoots(""), c.want) << c.name;
    }
}

// Two near misses come first, the right value under the current user and a value named "Path"
// under the right key, and neither gives a root.
TEST_F(RegistryRoots, OnlyLocalMachineKeysCount) {
    test::TempDir dir("reg");
    const std::string a = dir.mkdir("A");
    setInstallPath(kWow64Key, reg::ValueType::Sz, a, RegistryHive::CurrentUser);
    reg::setValue(RegistryHive::LocalMachine, kKey, "Path", {reg::ValueType::Sz, a});
    EXPECT_EQ(wowRoots(""), Roots{});
    // Key paths and value names are not case-sensitive.
    reg::setValue(RegistryHive::LocalMachine, "software\\blizzard entertainment\\world of warcraft",
                  "installpath", {reg::ValueType::Sz, a});
    EXPECT_EQ(wowRoots(""), Roots{a});
}

// The registry and Program Files lead to the same folder in different letter case. It must be
// listed once, with the spelling of the candidate that came first.
TEST_F(RegistryRoots, RegistryCaseWinsOverProgramFiles) {
    test::TempDir dir("reg");
    const std::string root = dir.mkdir("World of Warcraft");
    setInstallPath(kWow64Key, reg::ValueType::Sz, root + "/_retail_/");
    std::string shouting = dir.path();
    // The cast to `unsigned char` is needed because `toupper` has undefined behaviour for negative
    // values, which bytes above 127 may be.
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    env_.set("ProgramFiles(x86)", shouting);
    EXPECT_EQ(wowRoots(root), Roots{root});
    EXPECT_EQ(wowRoots(""), Roots{root});
}

// POSIX has no drive letters: the drive candidates ("C:\World of Warcraft") are names relative to the current
// folder, made there by the test. Only fixed and removable drives are looked at, C to F, each asked once.
TEST_F(RegistryRoots, OnlyFixedAndRemovableDrivesAreLookedAt) {
    using platform::DriveType;
    test::TempDir dir("drives");
    // Folders are made for G too, so looking at a drive past F would show up as extra roots. A
    // backslash is an ordinary character in a POSIX name, so each call makes one folder with a
    // long name.
    for (const char* letter : {"C", "D", "E", "F", "G"}) {
        dir.mkdir(std::string(letter) + ":\\World of Warcraft");
        dir.mkdir(std::string(letter) + ":\\Games\\World of Warcraft");
    }
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder goes away.
    const std::string before = platform::currentFolder();
    ASSERT_TRUE(platform::setCurrentFolder(dir.path()).ok());

    // For each drive, the folder at the top comes before the one under Games.
    auto both = [](const std::string& letter) {
        return Roots{letter + ":\\World of Warcraft", letter + ":\\Games\\World of Warcraft"};
    };
    auto concat = [](std::initializer_list<Roots> parts) {
        Roots all;
        for (const Roots& r : parts)
            all.insert(all.end(), r.begin(), r.end());
        return all;
    };
    struct Case {
        const char* name;
        DriveType c, d, e, f;
        Roots want;
    };
    // In the last case C is removable and E is fixed, so those two give four roots, while the RAM
    // disk D and the network drive F give none.
    const Case cases[] = {
        {"fixed disks", DriveType::Fixed, DriveType::Fixed, DriveType::Fixed, DriveType::Fixed,
         concat({both("C"), both("D"), both("E"), both("F")})},
        {"network, optical, none, unknown",
         DriveType::Network,
         DriveType::Optical,
         DriveType::None,
         DriveType::Unknown,
         {}},
        {"removable and fixed among the others", DriveType::Removable, DriveType::RamDisk, DriveType::Fixed,
         DriveType::Network, concat({both("C"), both("E")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string asked;
        RootProbes probes;
        // Each question is recorded in order. Any letter outside C to F is answered as a fixed
        // drive, so asking about one would change both `asked` and the roots.
        probes.driveType = [&](char letter) {
            asked += letter;
            switch (letter) {
            case 'C':
                return c.c;
            case 'D':
                return c.d;
            case 'E':
                return c.e;
            case 'F':
                return c.f;
            default:
                return DriveType::Fixed;
            }
        };
        EXPECT_EQ(wowRoots("", probes), c.want);
        // Each drive has two candidate folders but is asked for its type once, and that holds for
        // drives that are refused too.
        EXPECT_EQ(asked, "CDEF");
    }
    // The program's own drive type: no drive letters here.
    EXPECT_EQ(wowRoots(""), Roots{});
    ASSERT_TRUE(platform::setCurrentFolder(before).ok());
}

} // namespace tolvarin::wow

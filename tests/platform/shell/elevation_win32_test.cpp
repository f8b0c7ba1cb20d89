// What Wine answers for elevation and the desktop's shell, and a start through the desktop's shell: the
// program it starts gets every argument back, in its own folder.
#include "platform/os/text_win32.h"
#include "platform/processes/self_path.h"
#include "platform/registry/registry.h"
#include "platform/shell/elevation.h"
#include "platform/win32_test_fixtures.h"

#include <gtest/gtest.h>

#include <sddl.h>

namespace tolvarin::platform {

TEST(Elevation, WineAnswers) {
    // Wine gives a process started from Linux the full half of an administrator's token, and registers no
    // shell window: no start under Wine is handed to the desktop.
    EXPECT_EQ(processElevation(), Elevation::Full);
    EXPECT_EQ(desktopShell(currentExe()), DesktopShell::Absent);
}

namespace {
// This process's user as a SID text.
std::string ownSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    unsigned char buffer[512];
    DWORD size = 0;
    std::string text;
    wchar_t* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = narrow(sid);
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

const std::string kLayers = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
} // namespace

TEST(Elevation, TheUsersRunAsAdministratorSettingIsRead) {
    const std::string sid = ownSid();
    ASSERT_FALSE(sid.empty());
    const std::string program = "C:\\Users\\Hélène O’Brien\\Downloads\\TolvarinApp.exe";
    ASSERT_TRUE(createRegistryKey(RegistryHive::CurrentUser, kLayers).ok());
    struct Case {
        std::optional<std::string> layers; // nullopt: a REG_DWORD
        std::optional<bool> runsAsAdministrator;
    };
    const Case cases[] = {
        {"~ RUNASADMIN", true},
        {"$ ~ WIN8RTM RUNASADMIN", true},
        {"~ WIN8RTM", false},
        {std::nullopt, std::nullopt},
        // 1024 characters are read, one more is not.
        {"~ RUNASADMIN" + std::string(1024 - 12, ' '), true},
        {"~ RUNASADMIN" + std::string(1025 - 12, ' '), std::nullopt},
    };
    EXPECT_EQ(programRunsAsAdministrator(sid, program), false);
    for (const Case& c : cases) {
        if (c.layers)
            ASSERT_TRUE(setRegistryString(RegistryHive::CurrentUser, kLayers, program, *c.layers).ok());
        else
            ASSERT_TRUE(setRegistryDword(RegistryHive::CurrentUser, kLayers, program, 1).ok());
        EXPECT_EQ(programRunsAsAdministrator(sid, program), c.runsAsAdministrator)
            << c.layers.value_or("dword");
        // Only the program's own path counts, in any letter case.
        EXPECT_EQ(programRunsAsAdministrator(sid, "C:\\USERS\\HÉLÈNE O’BRIEN\\DOWNLOADS\\TOLVARINAPP.EXE"),
                  c.runsAsAdministrator);
        EXPECT_EQ(programRunsAsAdministrator(sid, "C:\\Users\\Other\\TolvarinApp.exe"), false);
    }
    ASSERT_TRUE(deleteRegistryValue(RegistryHive::CurrentUser, kLayers, program).ok());
    EXPECT_EQ(programRunsAsAdministrator(sid, program), false);
}

TEST(Elevation, TheDesktopStartsTheProgramWithEveryArgumentInItsFolder) {
    test::TempDir dir("desktop-é");
    const std::string folder = pathText(u8path(dir.mkdir("Hélène O’Brien/Downloads")).lexically_normal());
    const fs::path program = u8path(folder) / L"tolvrec.exe";
    fs::copy_file(fixtureProgram(L"recorder.exe"), program);
    const std::string exe = pathText(program);
    const std::vector<std::string> arguments = {
        "-api", "https://example.test/a b", "Hélène O’Brien", "", "end\\", "say \"hi\""};
    const Status started = startThroughDesktop(exe, arguments);
    ASSERT_TRUE(started.ok()) << started.error().message;
    const std::string log = exe + ".log";
    ASSERT_TRUE(logAppears(log));
    const auto records = recorderLog(log);
    ASSERT_EQ(records.size(), 1u);
    std::vector<std::string> args = records[0].at("args").get<std::vector<std::string>>();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), arguments) << records[0].dump();
    EXPECT_EQ(records[0].at("workingFolder").get<std::string>(), folder) << records[0].dump();
}

} // namespace tolvarin::platform

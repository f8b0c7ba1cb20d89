// What Wine answers for elevation and the desktop's shell, and a start through the desktop's shell: the
// program it starts gets every argument back, in its own folder.
#include "platform/system/elevation.h"
#include "win32_test_fixtures.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

TEST(Elevation, WineAnswers) {
    // Wine gives a process started from Linux the full half of an administrator's token, and registers no
    // shell window: no start under Wine is handed to the desktop.
    EXPECT_EQ(processElevation(), Elevation::Full);
    EXPECT_EQ(desktopShell(), DesktopShell::Absent);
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

// Final paths under Windows: another letter case or an 8.3 short name gives the stored long spelling,
// never in the "\\?\" form; the running executable is identified the same way.
#include "platform/os/text_win32.h"
#include "platform/processes/process_start.h"
#include "platform/processes/self_path.h"
#include "platform/win32_test_fixtures.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace tolvarin::platform {

namespace {
// Changes the text only and never looks at the disk, so the result names the same file just where
// the file system ignores letter case.
std::string upperCase(const std::string& path) {
    std::wstring wide = platform::widen(path);
    for (wchar_t& c : wide)
        c = static_cast<wchar_t>(std::towupper(c));
    return platform::narrow(wide);
}

// GetShortPathNameW returns the length without the closing zero, which the resize cuts the buffer
// to. On failure it returns 0, so the result is an empty string.
std::string shortPath(const std::string& path) {
    const std::wstring wide = platform::widen(path);
    std::wstring out(32768, L'\0');
    out.resize(GetShortPathNameW(wide.c_str(), out.data(), static_cast<DWORD>(out.size())));
    return platform::narrow(out);
}
} // namespace

TEST(ResolvedPath, OtherSpellingsGiveTheStoredLongForm) {
    test::TempDir dir("resolve-é");
    const std::string file = dir.write("Hélène O’Brien/Long Folder Name/TolvarinApp.exe", "x");
    const std::string real = platform::resolvedPath(file);
    ASSERT_FALSE(real.empty());
    EXPECT_FALSE(real.starts_with("\\\\?\\")) << real;
    EXPECT_TRUE(real.ends_with("\\Hélène O’Brien\\Long Folder Name\\TolvarinApp.exe")) << real;

    const std::string upper = upperCase(file);
    const std::string shortened = shortPath(file);
    // Without a real difference in spelling the loop below would only compare the same path with
    // itself.
    ASSERT_NE(upper, file);
    ASSERT_FALSE(shortened.empty());
    EXPECT_NE(shortened, file) << "no 8.3 name to test with";
    for (const std::string& spelling : {file, upper, shortened})
        EXPECT_EQ(platform::resolvedPath(spelling), real) << spelling;
    // A folder resolves too, without a trailing backslash: the expected text is the file's
    // resolved path cut before its last one.
    EXPECT_EQ(platform::resolvedPath(upperCase(dir.sub("Hélène O’Brien/Long Folder Name"))),
              real.substr(0, real.rfind('\\')));
    EXPECT_EQ(platform::resolvedPath(dir.sub("Hélène O’Brien/missing.exe")), "");
}

TEST(CurrentExe, IsTheResolvedFormHoweverTheProgramWasStarted) {
    const std::string self = platform::currentExe();
    ASSERT_FALSE(self.empty());
    // runningExePath may give the path as the program was started; currentExe must equal its
    // resolved form.
    EXPECT_EQ(self, platform::resolvedPath(platform::runningExePath()));
    EXPECT_TRUE(self.ends_with("test_platform.exe")) << self;

    test::TempDir dir("self-é");
    const std::string exe =
        pathText(u8path(dir.mkdir("Hélène O’Brien/Programs/Tolvarin")) / L"TolvarinApp.exe");
    // The probe is copied to a path with spaces, accents and long names, so that the upper-case
    // and short spellings have something to change.
    fs::copy_file(fixtureProgram(L"platform_probe.exe"), u8path(exe));
    const std::string real = platform::resolvedPath(exe);
    ASSERT_FALSE(real.empty());
    for (const std::string& spelling : {exe, upperCase(exe), shortPath(exe)}) {
        const std::string out = dir.sub("self.txt");
        // A process sees only its own start path, so each spelling needs a new process. The probe
        // is told to write its report to the file.
        const Result<int> run = platform::runHiddenAndWait(spelling, {"self", out});
        ASSERT_TRUE(run.ok()) << run.error().message;
        ASSERT_EQ(run.value(), 0) << spelling;
        const std::string report = test::readAll(out);
        // Only the first line of the report is compared.
        EXPECT_EQ(report.substr(0, report.find('\n')), real) << spelling << " reported " << report;
    }
}

} // namespace tolvarin::platform

#include "selfinstall/install_paths.h"

#include "base/text.h"
#include "platform/env/env.h"
#include "platform/processes/program_search.h"

namespace tolvarin::selfinstall {

namespace {
std::string joinSkippingEmpty(std::initializer_list<std::string_view> parts) {
    const char separator = platform::hostPathRules() == base::PathRules::Windows ? '\\' : '/';
    std::string out;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        // A separator is added only where the text does not already end in one: "C:\Data\" and
        // "Programs" give "C:\Data\Programs", with no doubled backslash.
        if (!out.empty() && out.back() != '\\' && out.back() != '/')
            out += separator;
        out += part;
    }
    return out;
}
} // namespace

std::string installDir() {
    return joinSkippingEmpty({platform::getEnv("LOCALAPPDATA"), "Programs", "Tolvarin"});
}

std::string installedExe() {
    return joinSkippingEmpty({installDir(), kExeName});
}

std::string folderToRunIn(std::string_view exe) {
    if (!platform::isAbsoluteProgramPath(exe, platform::hostPathRules()))
        return {};
    return base::parentPath(exe, platform::hostPathRules());
}

bool sameFile(std::string_view a, std::string_view b, base::PathRules rules) {
    // Both sides get the same cleaning and lowering, so "C:\A\..\B\x.exe" and "c:\b\X.EXE" are
    // equal under Windows rules.
    return base::lowerText(base::cleanPath(a, rules)) == base::lowerText(base::cleanPath(b, rules));
}

} // namespace tolvarin::selfinstall

#pragma once
// The installed copy replaces itself with a newer published build and hands over to it.
#include "base/error.h"
#include "selfinstall/self_system.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::selfinstall {

// The published release record, "/v1/data/app.json".
struct AppInfo {
    std::string Version; // "version"
    std::string Sha256;  // "sha256": the published executable's digest
};
inline constexpr std::uint64_t kAppInfoLimit = 64 * 1024;
inline constexpr std::string_view kAppInfoPath = "/v1/data/app.json";
inline constexpr std::string_view kPublishedExePath = "/v1/data/TolvarinApp.exe";

// Reads the record; other keys are ignored.
Result<AppInfo> decodeAppInfo(std::string_view bytes);

// True when a newer build is in place under the installed name and has been started: the caller ends the
// process. False when nothing was started; only download and replacement failures are logged, and a new
// build that does not stay up once started, which is then undone (this copy back under the installed name,
// with its recorded version). Skipped
// silently by a copy that is not the installed one, and when the running image already is the published one
// (which also stops a published version that is newer than the build it names from updating again and
// again).
bool selfUpdate(core::App& app, const SelfSystem& system = hostSystem());

} // namespace tolvarin::selfinstall

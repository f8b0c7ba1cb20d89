#pragma once
// The published release record, "/v1/data/app.json": what the self-update reads, and what a release writes
// beside its exe.
#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

struct AppInfo {
    std::string Version; // "version"
    std::string Sha256;  // "sha256": the published executable's digest
};
inline constexpr std::uint64_t kAppInfoLimit = 64 * 1024;
inline constexpr std::string_view kAppInfoPath = "/v1/data/app.json";
inline constexpr std::string_view kPublishedExePath = "/v1/data/TolvarinApp.exe";

// Reads the record; other keys are ignored.
Result<AppInfo> decodeAppInfo(std::string_view bytes);

} // namespace tolvarin::selfinstall

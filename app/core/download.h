#pragma once
// The fetch of a service file that is handed out only when its digest is the expected one.
#include "base/error.h"

#include <cstdint>
#include <string>

namespace tolvarin::core {

struct App;

// Read limit of a service download: 20 MiB.
inline constexpr std::uint64_t kDownloadLimit = 20u << 20;

// GETs the base address followed by `path`; returns the body (at most 20 MiB of it) when its `sha` equals
// `expected` byte for byte. Writes nothing and logs nothing; the errors name `path`, not the address.
Result<std::string> download(App& app, const std::string& path, const std::string& expected);

} // namespace tolvarin::core

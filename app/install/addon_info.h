#pragma once
// The guide addon's published release record, addon.json.
#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::install {

struct AddonInfo {
    std::string Version;   // "version"
    std::string Sha256;    // "sha256": the archive's digest, 64 lower-case hex digits
    std::int64_t Size = 0; // "size": accepted, not used
};

// Reads the record from addon.json's bytes; other keys are ignored.
Result<AddonInfo> decodeAddonInfo(std::string_view bytes);

} // namespace tolvarin::install

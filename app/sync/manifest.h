#pragma once
// The route-data manifest published at /v1/data/manifest.json.
#include "base/error.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tolvarin::sync {

struct ManifestFile {
    std::string Sha256;
    std::int64_t Size = 0;
};

struct Manifest {
    std::string Date;
    std::map<std::string, ManifestFile> Files;
};

// Read limit of the manifest: 1 MiB.
inline constexpr std::uint64_t kManifestLimit = 1u << 20;

// Decodes a manifest: member keys matched without regard to letter case, unknown members ignored, null
// members left empty. Text that is not JSON, or a member of another type than its field, is an error.
Result<Manifest> decodeManifest(std::string_view body);

} // namespace tolvarin::sync

#pragma once
// The Questie project's release listing on GitHub and the choice of the bundle release and its archive.
#include "base/error.h"
#include "core/app_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::questie {

struct ghAsset {
    std::string Name;      // "name"
    std::string URL;       // "browser_download_url"
    std::int64_t Size = 0; // "size": enforced when above 0
    std::string Digest;    // "digest": "sha256:" and 64 lower-case hex digits; enforced when so prefixed
};

struct ghRelease {
    std::string TagName;         // "tag_name"
    bool Draft = false;          // "draft"
    bool Prerelease = false;     // "prerelease"
    std::vector<ghAsset> Assets; // "assets"
};

struct QuestieRelease {
    ghRelease release;
    ghAsset asset;
};

// "Tolvarin-app/<version>", the agent text of every request to GitHub.
std::string githubUserAgent();

// At most this many bytes of the listing are read.
inline constexpr std::uint64_t kReleaseListingLimit = 4194304;

Result<std::vector<ghRelease>> decodeReleases(std::string_view bytes);

// The first release, in listed order, that is neither a draft nor a prerelease, whose tag begins with
// "bundle/" and that has an asset named "Questie-*.zip" (the first such asset). Empty when none has.
std::optional<QuestieRelease> chooseQuestieRelease(const std::vector<ghRelease>& releases);

// Requests the first page of the listing (10 releases) from app.githubApi and chooses from it.
Result<QuestieRelease> latestQuestie(core::App& app);

} // namespace tolvarin::questie

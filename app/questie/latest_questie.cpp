#include "questie/latest_questie.h"

#include "base/format.h"
#include "base/json_read.h"
#include "core/app.h"
#include "core/fetch.h"
#include "core/version.h"
#include "platform/network/http.h"

namespace tolvarin::questie {

namespace {
constexpr std::string_view kWhat = "liste des versions Questie";

Status decodeAsset(const base::Json& json, ghAsset& asset) {
    // A null entry leaves the asset at its defaults; its empty name then fails the name test in
    // chooseQuestieRelease, so it is passed over there.
    if (!json.is_object())
        return json.is_null() ? Status{} : base::errorf("%s : un objet JSON est attendu", kWhat);
    const base::JsonFields fields(json, base::wrongTypeOf(kWhat));
    TOLVARIN_TRY(fields.text("name", asset.Name));
    TOLVARIN_TRY(fields.text("browser_download_url", asset.URL));
    TOLVARIN_TRY(fields.integer("size", asset.Size));
    return fields.text("digest", asset.Digest);
}

Status decodeRelease(const base::Json& json, ghRelease& release) {
    // Null is accepted here too: the release keeps an empty tag, which lacks the "bundle/" prefix
    // and is never chosen.
    if (!json.is_object())
        return json.is_null() ? Status{} : base::errorf("%s : un objet JSON est attendu", kWhat);
    const base::JsonFields fields(json, base::wrongTypeOf(kWhat));
    TOLVARIN_TRY(fields.text("tag_name", release.TagName));
    TOLVARIN_TRY(fields.flag("draft", release.Draft));
    TOLVARIN_TRY(fields.flag("prerelease", release.Prerelease));
    const base::Json* assets = base::jsonMember(json, "assets");
    // A release without assets is valid and simply offers nothing to choose.
    if (!assets || assets->is_null())
        return {};
    if (!assets->is_array())
        return base::errorf("%s : le champ assets n'a pas le type attendu", kWhat);
    for (const base::Json& item : *assets) {
        ghAsset asset;
        // One malformed asset fails its release, and through decodeReleases the whole listing.
        TOLVARIN_TRY(decodeAsset(item, asset));
        release.Assets.push_back(std::move(asset));
    }
    return {};
}
} // namespace

std::string githubUserAgent() {
    return std::string("Tolvarin-app/") + core::appVersion;
}

Result<std::vector<ghRelease>> decodeReleases(std::string_view bytes) {
    const base::Json json = base::parseJson(bytes);
    if (json.is_discarded())
        return base::unreadableJson(kWhat);
    std::vector<ghRelease> releases;
    if (json.is_null())
        return releases;
    if (!json.is_array())
        return base::errorf("%s : une liste JSON est attendue", kWhat);
    for (const base::Json& item : json) {
        ghRelease release;
        TOLVARIN_TRY(decodeRelease(item, release));
        releases.push_back(std::move(release));
    }
    return releases;
}

std::optional<QuestieRelease> chooseQuestieRelease(const std::vector<ghRelease>& releases) {
    for (const ghRelease& release : releases) {
        if (release.Draft || release.Prerelease || !release.TagName.starts_with("bundle/"))
            continue;
        // A bundle release without a matching archive does not end the search; the next listed
        // release is examined. Both name tests are case-sensitive.
        for (const ghAsset& asset : release.Assets)
            if (asset.Name.starts_with("Questie-") && asset.Name.ends_with(".zip"))
                return QuestieRelease{release, asset};
    }
    return {};
}

Result<QuestieRelease> latestQuestie(core::App& app) {
    platform::HttpRequest request;
    request.url = app.githubApi + "/repos/Questie/Questie/releases?per_page=10";
    request.headers = {{"User-Agent", githubUserAgent()}, {"Accept", "application/vnd.github+json"}};
    TOLVARIN_TRY_ASSIGN(const auto body, core::fetchBody(app, request, "GitHub Questie", kReleaseListingLimit,
                                                         core::NotFound::IsError));
    TOLVARIN_TRY_ASSIGN(const auto releases, decodeReleases(*body));
    auto chosen = chooseQuestieRelease(releases);
    if (!chosen)
        return Error{"aucune version Questie trouvée"};
    return std::move(*chosen);
}

} // namespace tolvarin::questie

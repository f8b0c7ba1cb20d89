#include "questie/latest_questie.h"

#include "install/json_fields.h"
#include "main/app.h"
#include "main/format.h"
#include "main/version.h"
#include "platform/http.h"
#include "sync/http_client.h"

namespace {
constexpr std::string_view kWhat = "liste des versions Questie";

Status decodeAsset(const Json& json, ghAsset& asset) {
    if (!json.is_object())
        return json.is_null() ? Status{} : errorf("%s : un objet JSON est attendu", kWhat);
    if (auto failed = readText(json, "name", asset.Name, kWhat))
        return failed;
    if (auto failed = readText(json, "browser_download_url", asset.URL, kWhat))
        return failed;
    if (auto failed = readInteger(json, "size", asset.Size, kWhat))
        return failed;
    return readText(json, "digest", asset.Digest, kWhat);
}

Status decodeRelease(const Json& json, ghRelease& release) {
    if (!json.is_object())
        return json.is_null() ? Status{} : errorf("%s : un objet JSON est attendu", kWhat);
    if (auto failed = readText(json, "tag_name", release.TagName, kWhat))
        return failed;
    if (auto failed = readFlag(json, "draft", release.Draft, kWhat))
        return failed;
    if (auto failed = readFlag(json, "prerelease", release.Prerelease, kWhat))
        return failed;
    const Json* assets = jsonMember(json, "assets");
    if (!assets || assets->is_null())
        return std::nullopt;
    if (!assets->is_array())
        return errorf("%s : le champ assets n'a pas le type attendu", kWhat);
    for (const Json& item : *assets) {
        ghAsset asset;
        if (auto failed = decodeAsset(item, asset))
            return failed;
        release.Assets.push_back(std::move(asset));
    }
    return std::nullopt;
}
} // namespace

std::string githubUserAgent() {
    return std::string("Tolvarin-app/") + appVersion;
}

Result<std::vector<ghRelease>> decodeReleases(std::string_view bytes) {
    const Json json = parseJson(bytes);
    if (json.is_discarded())
        return unreadableJson(kWhat);
    std::vector<ghRelease> releases;
    if (json.is_null())
        return releases;
    if (!json.is_array())
        return errorf("%s : une liste JSON est attendue", kWhat);
    for (const Json& item : json) {
        ghRelease release;
        if (auto failed = decodeRelease(item, release))
            return *failed;
        releases.push_back(std::move(release));
    }
    return releases;
}

std::optional<QuestieRelease> chooseQuestieRelease(const std::vector<ghRelease>& releases) {
    for (const ghRelease& release : releases) {
        if (release.Draft || release.Prerelease || !release.TagName.starts_with("bundle/"))
            continue;
        for (const ghAsset& asset : release.Assets)
            if (asset.Name.starts_with("Questie-") && asset.Name.ends_with(".zip"))
                return QuestieRelease{release, asset};
    }
    return std::nullopt;
}

Result<QuestieRelease> latestQuestie(App& app) {
    platform::HttpRequest request;
    request.url = app.githubApi + "/repos/Questie/Questie/releases?per_page=10";
    request.headers = {{"User-Agent", githubUserAgent()}, {"Accept", "application/vnd.github+json"}};
    auto sent = httpClient().send(request);
    if (!sent)
        return sent.error();
    const std::unique_ptr<platform::HttpResponse> response = std::move(sent.value());
    if (response->status() != 200)
        return errorf("GitHub Questie : HTTP %d", response->status());
    auto body = platform::readBody(*response, kReleaseListingLimit);
    if (!body)
        return body.error();
    auto releases = decodeReleases(body.value());
    if (!releases)
        return releases.error();
    auto chosen = chooseQuestieRelease(releases.value());
    if (!chosen)
        return Error{"aucune version Questie trouvée"};
    return std::move(*chosen);
}

/*
 * Checks how the Questie version to install is found in GitHub's list of releases. The listing's
 * JSON is decoded by decodeReleases, chooseQuestieRelease picks a release and one of its assets,
 * and latestQuestie does both after asking the service for the list. The first two are tested on
 * plain data, while the request tests use a local service in GitHub's place, where the listing
 * must be published before the call. A failure at any of these stages comes back as a message that
 * names it.
 */
#include "questie/latest_questie.h"

#include "core/app.h"
#include "platform/os/paths.h"
#include "support/local_service.h"

#include <gtest/gtest.h>

namespace tolvarin::questie {

namespace {
// Builds a release with the fields that the choice depends on. The address is made from the
// asset's name, so a test can tell that the chosen address belongs to the chosen asset.
ghRelease release(std::string tag, std::vector<std::string> assets, bool draft = false,
                  bool prerelease = false) {
    ghRelease r;
    r.TagName = std::move(tag);
    r.Draft = draft;
    r.Prerelease = prerelease;
    for (std::string& name : assets)
        r.Assets.push_back(ghAsset{name, "url:" + name, 1, ""});
    return r;
}

TEST(LatestQuestie, ChoosesTheFirstPublishedBundleWithAQuestieArchive) {
    // The list is read in order and the first release that passes wins. Each of the first five
    // fails for one reason, so a lost rule would make an earlier tag win. In 10.5 the notes are
    // passed over and the first fitting asset is taken, not Questie-second.zip; 10.4 would fit as
    // well but comes later.
    const std::vector<ghRelease> releases = {
        release("bundle/11+3", {"Questie-11.zip"}, true),            // draft
        release("bundle/10.9+3", {"Questie-10.9.zip"}, false, true), // prerelease
        release("v10.8", {"Questie-10.8.zip"}),                      // not a bundle tag
        release("Bundle/10.7+3", {"Questie-10.7.zip"}),              // prefix is case-sensitive
        release("bundle/10.6+3", {"questie-10.6.zip", "Questie-10.6.ZIP", "Other.zip"}), // no asset fits
        release("bundle/10.5+3", {"notes.txt", "Questie-10.5.zip", "Questie-second.zip"}),
        release("bundle/10.4+3", {"Questie-10.4.zip"}),
    };
    const auto chosen = chooseQuestieRelease(releases);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->release.TagName, "bundle/10.5+3");
    EXPECT_EQ(chosen->asset.Name, "Questie-10.5.zip");
    EXPECT_EQ(chosen->asset.URL, "url:Questie-10.5.zip");
    // These are the five refused releases alone. With nothing left to choose, the result is empty
    // instead of falling back on a draft or a prerelease.
    EXPECT_FALSE(chooseQuestieRelease({releases.begin(), releases.begin() + 5}));
}

TEST(LatestQuestie, DecodesTheListingFieldsAndRefusesWrongTypes) {
    // A null counts as an absent field, unknown fields such as uploader are skipped, and field
    // names are matched without regard to case, as TAG_NAME shows. The size of 5000000000 does not
    // fit in 32 bits.
    const auto releases = decodeReleases(R"([
        {"tag_name": "bundle/1+2", "draft": false, "prerelease": null, "extra": {"x": 1},
         "assets": [{"name": "Questie-1.zip", "browser_download_url": "https://h/a", "size": 5000000000,
                     "digest": null, "uploader": {}}]},
        {"TAG_NAME": "bundle/0+1", "assets": null}
    ])");
    ASSERT_TRUE(releases.ok()) << releases.error().message;
    ASSERT_EQ(releases->size(), 2u);
    EXPECT_EQ(releases.value()[0].Assets[0].Size, 5000000000);
    EXPECT_EQ(releases.value()[0].Assets[0].Digest, "");
    EXPECT_EQ(releases.value()[1].TagName, "bundle/0+1");

    // One wrong type refuses the whole listing, and the message gives the innermost field at
    // fault: size, not assets. 9223372036854775808 is one more than a signed 64-bit integer can
    // hold, so it is refused instead of wrapping to a negative size. The last text lacks its
    // closing bracket and is unreadable JSON, not a type error.
    const std::pair<const char*, const char*> bad[] = {
        {"[{\"tag_name\": 5}]", "liste des versions Questie : le champ tag_name n'a pas le type attendu"},
        {"[{\"draft\": \"no\"}]", "liste des versions Questie : le champ draft n'a pas le type attendu"},
        {"[{\"assets\": {}}]", "liste des versions Questie : le champ assets n'a pas le type attendu"},
        {"[{\"assets\": [{\"size\": 1.5}]}]",
         "liste des versions Questie : le champ size n'a pas le type attendu"},
        {"[{\"assets\": [{\"size\": 9223372036854775808}]}]",
         "liste des versions Questie : le champ size n'a pas le type attendu"},
        {"{\"message\": \"Not Found\"}", "liste des versions Questie : une liste JSON est attendue"},
        {"[{\"tag_name\": \"bundle/1+2\"}", "liste des versions Questie : JSON illisible"},
    };
    for (const auto& [text, message] : bad)
        EXPECT_EQ(decodeReleases(text).error().message, message) << text;
}

// Kept apart from the tests above, which need neither a service nor an app. The listing is asked
// at githubApi, so that base must point at the local service before the first call.
class LatestQuestieRequest : public ::testing::Test {
protected:
    test::LocalService local;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    void SetUp() override { app->githubApi = app->githubWeb = local.base(); }
};

TEST_F(LatestQuestieRequest, AsksForTheFirstPageWithGitHubHeaders) {
    // The service puts its own address in place of {{base}} when it serves the listing, which is
    // why the URL expected below starts with local.base().
    local.publish("releases.json", R"([{"tag_name": "bundle/v10.1.2+v2.3.4", "assets": [
        {"name": "Questie-10.1.2.zip", "browser_download_url": "{{base}}/Questie/Questie/releases/download/b/Questie-10.1.2.zip",
         "size": 12, "digest": "sha256:00"}]}])");
    auto chosen = latestQuestie(*app);
    ASSERT_TRUE(chosen.ok()) << chosen.error().message;
    EXPECT_EQ(chosen->asset.URL, local.base() + "/Questie/Questie/releases/download/b/Questie-10.1.2.zip");
    EXPECT_EQ(chosen->asset.Size, 12);
    // Requests are looked up by path without the query; the target compared below includes it, so
    // the page size is checked there.
    const auto requests = local.service.requestsTo("/repos/Questie/Questie/releases");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/repos/Questie/Questie/releases?per_page=10");
    EXPECT_EQ(requests[0].header("User-Agent"), "Tolvarin-app/0.4.4");
    EXPECT_EQ(requests[0].header("Accept"), "application/vnd.github+json");
}

TEST_F(LatestQuestieRequest, FailuresNameTheirCause) {
    // Nothing has been published yet, so the service answers 404. This check has to come before
    // the first publish.
    EXPECT_EQ(latestQuestie(*app).error().message, "GitHub Questie : HTTP 404");
    // The text is a valid empty list of 4194306 bytes. Read whole, it would give the "no version
    // found" message expected below; the unreadable JSON reported instead shows that reading stops
    // at a limit.
    local.publish("releases.json", "[" + std::string(4u << 20, ' ') + "]");
    EXPECT_EQ(latestQuestie(*app).error().message, "liste des versions Questie : JSON illisible");
    // This listing decodes without error but holds only a draft, so the failure comes from the
    // choice and not from the reading.
    local.publish("releases.json", R"([{"tag_name": "bundle/1+2", "draft": true,
        "assets": [{"name": "Questie-1.zip", "browser_download_url": "x"}]}])");
    EXPECT_EQ(latestQuestie(*app).error().message, "aucune version Questie trouvée");
    // Here no connection is made, so there is no HTTP status to report. Only the failure is
    // checked, as its text comes from the transfer.
    app->githubApi = "http://127.0.0.1:1";
    EXPECT_FALSE(latestQuestie(*app).ok());
}
} // namespace

} // namespace tolvarin::questie

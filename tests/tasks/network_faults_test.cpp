// Network faults on every endpoint a full sync reads, against the local service's fault switches: each gives
// its step's one failure line, leaves no partial file in the game or data folders, keeps state.json readable,
// lets the other steps do their work, and ends within the short limits given to the HTTP clients.
#include "core/app.h"
#include "core/sha.h"
#include "core/state.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "support/network_fault.h"
#include "support/zip_builder.h"
#include "tasks/sync_once.h"
#include "wow/toc_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <system_error>
#include <utility>

namespace tolvarin::tasks {

using namespace std::chrono_literals;

namespace {
// The two contents must differ: the old one is on disk before the sync and also ships in the addon
// archive, the new one is only published. Reading Live.lua afterwards therefore tells whether the
// data step did its work, even when the addon step has just installed its own copy.
const std::string kOldRoutes = "return { old = true }\n";
const std::string kRoutes = "return { routes = { 1, 2, 3 } }\n";

// These paths are the keys that tie the tests together: a fault is set under one, its read limit
// is looked up by it, and the failed step is deduced from it. The Questie archive has two: the
// fault goes on kAsset, while the listing hands out kAssetLink, which is the address a transport
// error is expected to name.
constexpr std::string_view kManifest = "/v1/data/manifest.json";
constexpr std::string_view kLive = "/v1/data/Live.lua";
constexpr std::string_view kAddonInfo = "/v1/data/addon.json";
constexpr std::string_view kAddonZip = "/v1/data/Tolvarin.zip";
constexpr std::string_view kListing = "/repos/Questie/Questie/releases";
constexpr std::string_view kAsset = "/assets/Questie-10.1.2.zip";
constexpr std::string_view kAssetLink = "/Questie/Questie/releases/download/b/Questie-10.1.2.zip";

// What the sync must log: `line` whole, or only its start when the rest is the transport's own wording
// (libcurl's and WinHTTP's differ). "{url}" stands for the address the step asked for.
struct Expected {
    std::string line;
    bool whole;
};

// Expects only the start of the line, up to the separator after the address; the placeholder stays
// until fill() puts in the address of the running service.
Expected transport(const std::string& prefix) {
    return {prefix + "{url} : ", false};
}

// The lines that report a failure, whichever step logs them.
bool isFailureLine(std::string_view message) {
    // A message counts as a failure only when it starts with one of these texts, so a step that
    // words its failure differently has to be added here, or the checks on the number of lines
    // will not see it.
    for (std::string_view prefix :
         {"Questie : ", "installation de l'addon : ", "données du jour : ", "installation impossible",
          "écriture impossible", "envoi échoué", "mise à jour de l'app : "})
        if (message.starts_with(prefix))
            return true;
    return false;
}

// Sets up one complete sync that succeeds when left alone: a local service publishing the routes,
// the addon and a Questie bundle, a game folder with an older addon, and an application whose
// addresses all lead to that service. A test then spoils one thing, runs syncOnce() and reads the
// outcome back through failureLines(), leftovers() and the files on disk.
class FullSyncFixture {
public:
    // The deadline is given twice, to the HTTP client and to the separate Questie download
    // timeout; with only the first set, a stalled archive would not be held to the short limit.
    explicit FullSyncFixture(std::chrono::milliseconds deadline = test::kFaultDeadline) {
        app->githubApi = app->githubWeb = local.base();
        app->http = platform::HttpClient::create({deadline, 10});
        app->questieDownloadTimeout = deadline;
        app->editState([&](core::State& s) { s.WowDir = game.root; });
        // Has to come before the first use of livePath(), which builds its path from client.Addon.
        client = test::addGuideClient(game, "_classic_");
        (void)platform::writeFile(livePath(), kOldRoutes);

        publishRoutes(kRoutes);
        publishAddon(addonZip());
        const std::string bundle = test::ZipBuilder()
                                       .file("Questie/Questie.toc", "## Version: 10.1.2\n")
                                       .file("Questie/Questie.lua", std::string(400, 'q'))
                                       .file("QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n")
                                       .build();
        // Kept because the archive's read limit and the expected "incomplet" message are both
        // worked out from the listed size.
        bundleSize = bundle.size();
        publish("Questie-10.1.2.zip", bundle);
        // Size and digest are computed from the bundle just built, so they match unless a fault
        // changes the body. The "{{base}}" marker is stored as it stands, because the service's
        // address belongs in the answer and not in the file; served() makes the same replacement.
        publish(
            "releases.json",
            R"([{"tag_name": "bundle/v10.1.2+2.3.4", "assets": [{"name": "Questie-10.1.2.zip", "size": )" +
                std::to_string(bundle.size()) + R"(, "digest": "sha256:)" + core::sha(bundle) +
                R"(", "browser_download_url": "{{base}})" + std::string(kAssetLink) + R"("}]}])");
    }

    std::string livePath() const { return platform::joinPath(client.Addon, "Data", "Live.lua"); }

    // The guide addon's archive; with `size`, a stored padding entry makes it exactly that many bytes.
    static std::string addonZip(std::size_t size = 0) {
        // Padding is measured rather than calculated: the archive is first built with an empty
        // Pad.txt, then the missing bytes become its content. If the bare archive took 900 bytes,
        // a size of 20971520 would need 20970620 spaces. A nonzero size must be at least the bare
        // size, since the subtraction is unsigned.
        test::ZipBuilder zip = test::ZipBuilder()
                                   .file("Tolvarin/Tolvarin.toc", "## Version: 1.1.0\n")
                                   .file("Tolvarin/Core.lua", std::string(400, '-'))
                                   .file("Tolvarin/Data/Live.lua", kOldRoutes); // what the archive ships
        if (size == 0)
            return zip.build();
        // Works on a copy, so that zip itself does not end up with two Pad.txt entries. The name
        // has to be the same in both builds because it adds to the archive's length, and the entry
        // is stored because compression would shrink the spaces and break the one byte per space
        // count.
        const std::size_t bare = test::ZipBuilder(zip).file("Tolvarin/Pad.txt", "", false).build().size();
        return zip.file("Tolvarin/Pad.txt", std::string(size - bare, ' '), false).build();
    }

    // Live.lua and the manifest naming it.
    void publishRoutes(const std::string& live) const {
        // The digest and size come from the argument, so a test can publish any content and still
        // have a manifest that agrees with it. The date is the one the saved DataDate is compared
        // with after a successful data step.
        publish("manifest.json", R"({"date": "2026-05-01", "files": {"Live.lua": {"sha256": ")" +
                                     core::sha(live) + R"(", "size": )" + std::to_string(live.size()) +
                                     "}}}");
        publish("Live.lua", live);
    }

    // The archive and the addon.json naming it.
    void publishAddon(const std::string& zip) const {
        // The version repeats the one in the .toc file that addonZip() packs; the two have to
        // change together.
        publish("addon.json", R"({"version": "1.1.0", "sha256": ")" + core::sha(zip) + R"(", "size": )" +
                                  std::to_string(zip.size()) + "}");
        publish("Tolvarin.zip", zip);
    }

    // The bytes the service answers for a path, as the client receives them.
    std::string served(std::string_view path) const {
        // The file name is the last part of the path, so "/assets/Questie-10.1.2.zip" gives
        // "Questie-10.1.2.zip". The listing is the exception: its path ends in "releases", while
        // its content is published as releases.json.
        const std::string name(path.substr(path.rfind('/') + 1));
        std::string bytes =
            test::readAll(local.folder.sub("root/" + (path == kListing ? "releases.json" : name)));
        // Each of the 8-character markers is replaced in turn. Without this the body would differ
        // in length and links from a normal answer, and a fault built on it would test something
        // else.
        for (std::size_t at; (at = bytes.find("{{base}}")) != std::string::npos;)
            bytes.replace(at, 8, local.base());
        return bytes;
    }

    // The address a step asks for: where a transport error names it.
    std::string address(std::string_view path) const {
        // The query is part of the address that is asked for and logged, but not of the path a
        // fault is set under, hence the two forms.
        if (path == kListing)
            return local.base() + std::string(kListing) + "?per_page=10";
        if (path == kAsset)
            return local.base() + std::string(kAssetLink);
        return local.base() + std::string(path);
    }

    // The messages of the log's lines that report a failure.
    std::vector<std::string> failureLines() const {
        // Keeps the order of the log, which lets a test check which step reported first.
        std::vector<std::string> found;
        const std::string text = test::readAll(data.sub("app.log"));
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            // A last line without a line break runs to the end of the text; start then passes the
            // size and the loop ends.
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            // "YYYY/MM/DD HH:MM:SS message"
            const std::size_t time = line.find(' ');
            // The message starts after the second space: the date fills positions 0 to 9, the time
            // 11 to 18, and the text begins at 20. A line with no space keeps npos, because npos +
            // 1 would wrap to 0 and search from the start again.
            const std::size_t message = time == std::string::npos ? time : line.find(' ', time + 1);
            if (message != std::string::npos && isFailureLine(std::string_view(line).substr(message + 1)))
                found.push_back(line.substr(message + 1));
        }
        return found;
    }

    // Side files, staging and backup folders and temporary archives left anywhere under `folder`.
    static std::vector<std::string> leftovers(const std::string& folder) {
        std::vector<std::string> found;
        std::error_code ec;
        // The error code forms report instead of throwing: a folder that cannot be opened gives an
        // empty list, and an error on the way ends the walk with what was found so far.
        for (fs::recursive_directory_iterator it(platform::u8path(folder), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = platform::pathText(it->path().filename());
            // Folders are tested as well as files. The comparison is case-sensitive, so a
            // lower-case "questie-" archive counts as left over while the installed "Questie"
            // folder does not.
            if (name.ends_with(".tmp") || name.ends_with(".new") || name.ends_with(".old") ||
                name.starts_with(".tolvarin-") || (name.starts_with("questie-") && name.ends_with(".zip")))
                found.push_back(platform::pathText(it->path()));
        }
        return found;
    }

    void publish(std::string_view name, std::string_view content) const { local.publish(name, content); }

    // The order of these members matters: app is built from the address of local and the path of
    // data, so both must be declared before it, and they also outlive it when the fixture is
    // destroyed.
    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    wow::Client client;
    std::size_t bundleSize = 0;
};

// One case of the fault table. The path says both where the fault goes and which step must fail;
// the expected line still holds its placeholders, since address and bundle size are known only
// once the fixture for that row exists.
struct Row {
    std::string_view path;
    test::NetFault kind;
    Expected expected;
};

// Replaces the first placeholder only; a line without one comes back unchanged.
std::string fill(std::string text, const std::string& url) {
    if (const std::size_t at = text.find("{url}"); at != std::string::npos)
        text.replace(at, 5, url);
    return text;
}
} // namespace

// Every row gets its own service, folders and application, so nothing carries over from the
// previous fault. One endpoint is spoiled and the other five answer normally, which is what lets
// the test demand both a single failure line and finished work from the two other steps.
TEST(NetworkFaults, EachFaultOfEachEndpointGivesItsStepsLineAndLeavesNoPartialFile) {
    const std::string data = "données du jour : ";
    const std::string addon = "installation de l'addon : ";
    const std::string questie = "Questie : ";
    // Compared whole, unlike the other transport failures: the wording after the address is the
    // same whatever HTTP library is used.
    const Expected late{"{url} : délai dépassé", true};
    auto timedOut = [&](const std::string& prefix) { return Expected{prefix + late.line, true}; };
    auto whole = [](std::string line) { return Expected{std::move(line), true}; };

    // The read limits the oversize faults go past; the Questie archive is read one byte past its listed size.
    std::map<std::string_view, std::uint64_t> limits = {{kManifest, 1u << 20},   {kLive, 20u << 20},
                                                        {kAddonInfo, 64u << 10}, {kAddonZip, 20u << 20},
                                                        {kListing, 4u << 20},    {kAsset, 0}};

    // Broken connections give a transport error, and the three slow kinds a timeout. Complete
    // answers with bad content are caught later: the JSON documents fail to parse, the downloads
    // fail their digest, and an oversize Questie archive fails its size check first. TruncatedJson
    // is listed only for the three JSON documents.
    const std::vector<Row> rows = {
        {kManifest, test::NetFault::Refused, transport(data)},
        {kManifest, test::NetFault::ResetMidBody, transport(data)},
        {kManifest, test::NetFault::Stalled, timedOut(data)},
        {kManifest, test::NetFault::BodyStops, timedOut(data)},
        {kManifest, test::NetFault::SlowDrip, timedOut(data)},
        {kManifest, test::NetFault::LongerLength, transport(data)},
        {kManifest, test::NetFault::Oversize, whole(data + "manifeste : JSON invalide")},
        {kManifest, test::NetFault::RedirectLoop, transport(data)},
        {kManifest, test::NetFault::WrongDigest, whole(data + "manifeste : JSON invalide")},
        {kManifest, test::NetFault::TruncatedJson, whole(data + "manifeste : JSON invalide")},

        {kLive, test::NetFault::Refused, transport(data)},
        {kLive, test::NetFault::ResetMidBody, transport(data)},
        {kLive, test::NetFault::Stalled, timedOut(data)},
        {kLive, test::NetFault::BodyStops, timedOut(data)},
        {kLive, test::NetFault::SlowDrip, timedOut(data)},
        {kLive, test::NetFault::LongerLength, transport(data)},
        {kLive, test::NetFault::Oversize,
         whole(data + "/v1/data/Live.lua : empreinte incorrecte, fichier ignoré")},
        {kLive, test::NetFault::RedirectLoop, transport(data)},
        {kLive, test::NetFault::WrongDigest,
         whole(data + "/v1/data/Live.lua : empreinte incorrecte, fichier ignoré")},

        {kAddonInfo, test::NetFault::Refused, transport(addon)},
        {kAddonInfo, test::NetFault::ResetMidBody, transport(addon)},
        {kAddonInfo, test::NetFault::Stalled, timedOut(addon)},
        {kAddonInfo, test::NetFault::BodyStops, timedOut(addon)},
        {kAddonInfo, test::NetFault::SlowDrip, timedOut(addon)},
        {kAddonInfo, test::NetFault::LongerLength, transport(addon)},
        {kAddonInfo, test::NetFault::Oversize, whole(addon + "addon.json : JSON illisible")},
        {kAddonInfo, test::NetFault::RedirectLoop, transport(addon)},
        {kAddonInfo, test::NetFault::WrongDigest, whole(addon + "addon.json : JSON illisible")},
        {kAddonInfo, test::NetFault::TruncatedJson, whole(addon + "addon.json : JSON illisible")},

        {kAddonZip, test::NetFault::Refused, transport(addon)},
        {kAddonZip, test::NetFault::ResetMidBody, transport(addon)},
        {kAddonZip, test::NetFault::Stalled, timedOut(addon)},
        {kAddonZip, test::NetFault::BodyStops, timedOut(addon)},
        {kAddonZip, test::NetFault::SlowDrip, timedOut(addon)},
        {kAddonZip, test::NetFault::LongerLength, transport(addon)},
        {kAddonZip, test::NetFault::Oversize,
         whole(addon + "/v1/data/Tolvarin.zip : empreinte incorrecte, fichier ignoré")},
        {kAddonZip, test::NetFault::RedirectLoop, transport(addon)},
        {kAddonZip, test::NetFault::WrongDigest,
         whole(addon + "/v1/data/Tolvarin.zip : empreinte incorrecte, fichier ignoré")},

        {kListing, test::NetFault::Refused, transport(questie)},
        {kListing, test::NetFault::ResetMidBody, transport(questie)},
        {kListing, test::NetFault::Stalled, timedOut(questie)},
        {kListing, test::NetFault::BodyStops, timedOut(questie)},
        {kListing, test::NetFault::SlowDrip, timedOut(questie)},
        {kListing, test::NetFault::LongerLength, transport(questie)},
        {kListing, test::NetFault::Oversize, whole(questie + "liste des versions Questie : JSON illisible")},
        {kListing, test::NetFault::RedirectLoop, transport(questie)},
        {kListing, test::NetFault::WrongDigest,
         whole(questie + "liste des versions Questie : JSON illisible")},
        {kListing, test::NetFault::TruncatedJson,
         whole(questie + "liste des versions Questie : JSON illisible")},

        {kAsset, test::NetFault::Refused, transport(questie)},
        {kAsset, test::NetFault::ResetMidBody, transport(questie)},
        {kAsset, test::NetFault::Stalled, timedOut(questie)},
        {kAsset, test::NetFault::BodyStops, timedOut(questie)},
        {kAsset, test::NetFault::SlowDrip, timedOut(questie)},
        {kAsset, test::NetFault::LongerLength, transport(questie)},
        {kAsset, test::NetFault::Oversize,
         whole(questie + "téléchargement Questie incomplet ({size+1} / {size} octets)")},
        {kAsset, test::NetFault::RedirectLoop, transport(questie)},
        {kAsset, test::NetFault::WrongDigest, whole(questie + "empreinte du zip Questie incorrecte")},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + ": " + test::netFaultName(row.kind));
        FullSyncFixture f(test::faultDeadline(row.kind));
        // Replaces the 0 in the table, because the archive's limit is its listed size and that is
        // known only now. It must precede the limits.at() call below.
        limits[kAsset] = f.bundleSize;
        // A download one byte past 20 MiB whose digest is published: whole it would be taken.
        if (row.kind == test::NetFault::Oversize && row.path == kLive)
            f.publishRoutes(test::paddedPastLimit(kRoutes, 20971520));
        // One byte over 20 × 1048576 = 20971520. Republishing has to happen before the fault is
        // made, because served() reads the published file at that moment.
        if (row.kind == test::NetFault::Oversize && row.path == kAddonZip)
            f.publishAddon(FullSyncFixture::addonZip(20971521));
        f.local.service.setFault(
            std::string(row.path),
            test::makeFault(row.kind, row.path, f.served(row.path), limits.at(row.path)));

        // Only the sync is timed; building the archives and starting the service stay outside.
        const auto started = std::chrono::steady_clock::now();
        syncOnce(*f.app, SyncKind::Full);
        const auto took = std::chrono::steady_clock::now() - started;

        std::string expected = fill(row.expected.line, f.address(row.path));
        // The placeholder pair is 17 characters long: 8 for "{size+1}", 3 for " / " and 6 for
        // "{size}". A bundle of 1000 bytes would give "1001 / 1000".
        if (const std::size_t at = expected.find("{size+1} / {size}"); at != std::string::npos)
            expected.replace(at, 17, std::to_string(f.bundleSize + 1) + " / " + std::to_string(f.bundleSize));
        const std::vector<std::string> lines = f.failureLines();
        // An assertion rather than an expectation, because lines[0] is read next; a failure here
        // ends the whole test, not just this row.
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        if (row.expected.whole)
            EXPECT_EQ(lines[0], expected);
        else
            EXPECT_TRUE(lines[0].starts_with(expected)) << lines[0] << "\nexpected the start: " << expected;

        // Nothing half-done anywhere; each file is the old one or the new one, whole.
        EXPECT_EQ(FullSyncFixture::leftovers(f.game.root), std::vector<std::string>{});
        EXPECT_EQ(FullSyncFixture::leftovers(f.data.path()), std::vector<std::string>{});
        // Each step reads two endpoints, a description and then the content it names, and a fault
        // on either must leave that step's files untouched.
        const bool routesFailed = row.path == kManifest || row.path == kLive;
        const bool addonFailed = row.path == kAddonInfo || row.path == kAddonZip;
        const bool questieFailed = row.path == kListing || row.path == kAsset;
        // The old routes are expected after a failed data step even though the addon step
        // succeeds, since the archive ships that same content.
        EXPECT_EQ(test::readAll(f.livePath()), routesFailed ? kOldRoutes : kRoutes);
        EXPECT_EQ(wow::tocVersion(f.client.Addon), addonFailed ? "1.0.0" : "1.1.0");
        const std::string addons = platform::joinPath(f.client.Dir, "Interface", "AddOns");
        EXPECT_EQ(test::readAll(platform::joinPath(addons, "Questie", "Questie.toc")),
                  questieFailed ? "" : "## Version: 10.1.2\n");
        // Both Questie folders come out of one archive, so they must appear together or not at
        // all.
        EXPECT_EQ(test::exists(platform::joinPath(addons, "QuestieDB")), !questieFailed);

        const std::optional<core::State> saved =
            core::decodeStateObject(test::readAll(f.data.sub("state.json")));
        ASSERT_TRUE(saved.has_value()) << "state.json no longer decodes";
        // The date is saved only with the routes; after a failure it stays empty, as no earlier
        // sync has set it.
        EXPECT_EQ(saved->DataDate, routesFailed ? "" : "2026-05-01");
        // Far below the product's limits: every exchange ended by the short deadline.
        EXPECT_LT(took, 30s);
    }
}

// Each read limit takes a body of exactly its size: the JSON documents behind white space, the downloads of
// 20 MiB named by their digests.
TEST(NetworkFaults, EachReadLimitTakesABodyOfExactlyItsSize) {
    FullSyncFixture f(test::faultDeadline(test::NetFault::Oversize));
    // kRoutes has 32 bytes, so 20971488 spaces bring the file to exactly 20971520.
    const std::string live = kRoutes + std::string(20971520 - kRoutes.size(), ' ');
    f.publishRoutes(live);
    f.publishAddon(FullSyncFixture::addonZip(20971520));
    // The same figures as the limits of the previous test, written out: 1 << 20, 64 << 10 and 4 <<
    // 20. The Questie archive needs no entry, as its limit is its own listed size, which the
    // normal answer meets exactly.
    const std::pair<std::string_view, std::size_t> documents[] = {
        {kManifest, 1048576}, {kAddonInfo, 65536}, {kListing, 4194304}};
    for (const auto& [path, size] : documents) {
        // Read after both publish calls above, so the padded manifest and addon.json carry the
        // digests of the large files.
        const std::string body = f.served(path);
        testservice::Fault whole;
        whole.status = 200;
        // White space before a JSON document is allowed, and placing it in front puts the closing
        // brackets in the very last bytes: a reader stopping one byte short would be left with
        // invalid JSON.
        whole.body = std::string(size - body.size(), ' ') + body;
        f.local.service.setFault(std::string(path), whole);
    }

    syncOnce(*f.app, SyncKind::Full);
    EXPECT_EQ(f.failureLines(), std::vector<std::string>{});
    EXPECT_EQ(test::readAll(f.livePath()), live);
    EXPECT_EQ(wow::tocVersion(f.client.Addon), "1.1.0");
    const std::string addons = platform::joinPath(f.client.Dir, "Interface", "AddOns");
    EXPECT_EQ(test::readAll(platform::joinPath(addons, "Questie", "Questie.toc")), "## Version: 10.1.2\n");
}

// With nothing listening at the service's or GitHub's addresses, every step that asks logs its own line
// and nothing is written.
TEST(NetworkFaults, EverythingRefused) {
    FullSyncFixture f;
    const std::string refused = test::LocalService::refusedBase();
    // All three addresses change after the fixture is built; the published files still exist, but
    // no step can reach them.
    f.app->api = f.app->githubApi = f.app->githubWeb = refused;
    syncOnce(*f.app, SyncKind::Full);
    const std::vector<std::string> lines = f.failureLines();
    // Three lines for six endpoints: each step gives up at its first request, so the routes and
    // the two archives are never asked for.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    // The expected text is put together by hand because address() always starts from the local
    // service's address. The indexes also fix the order of the steps: Questie, addon, then data.
    EXPECT_TRUE(lines[0].starts_with("Questie : " + refused + std::string(kListing) + "?per_page=10 : "))
        << lines[0];
    EXPECT_TRUE(
        lines[1].starts_with("installation de l'addon : " + refused + std::string(kAddonInfo) + " : "))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("données du jour : " + refused + std::string(kManifest) + " : "))
        << lines[2];
    EXPECT_EQ(test::readAll(f.livePath()), kOldRoutes);
    EXPECT_EQ(wow::tocVersion(f.client.Addon), "1.0.0");
    EXPECT_EQ(FullSyncFixture::leftovers(f.game.root), std::vector<std::string>{});
    EXPECT_TRUE(core::decodeStateObject(test::readAll(f.data.sub("state.json"))).has_value());
}

} // namespace tolvarin::tasks

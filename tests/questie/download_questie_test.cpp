/*
 * Downloads an archive from a local HTTP service through downloadQuestie and checks the file it
 * leaves, then checks which leftover archives are cleared away. The fixture points both GitHub
 * bases at the service, so local addresses pass the address check and the requests can be counted
 * afterwards. A successful download leaves its file to the caller, while a refused one must leave
 * nothing in the data folder. The cleaning tests depend on order: removeStaleArchives gets the
 * same FileStamps at each look, and an archive dated in the future can only go at a look after the
 * one that recorded it.
 */
#include "questie/download_questie.h"

#include "core/app.h"
#include "core/sha.h"
#include "platform/env/wall_clock.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/guide_client.h"
#include "support/local_service.h"

#include <gtest/gtest.h>
#include <optional>

#include <system_error>

namespace tolvarin::questie {

namespace {
// The service and the data folder are declared before app because app is built from both. Members
// are constructed in this order and destroyed in reverse, so app also goes before the folder it
// writes in.
class DownloadQuestie : public ::testing::Test {
protected:
    test::LocalService local;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    // 100000 letters and the 3 of "end" make 100003 bytes, the figure that the size messages below
    // are written with. The distinct ending makes a file cut short differ from the whole one in
    // content too.
    const std::string archive = std::string(100000, 'Q') + "end";
    std::string url;

    void SetUp() override {
        // githubWeb is the prefix that a download address has to start with. Left at its normal
        // value, it would have the local address below refused before any request.
        app->githubApi = app->githubWeb = local.base();
        url = local.base() + "/Questie/Questie/releases/download/bundle/Questie-10.1.2.zip";
        local.publish("Questie-10.1.2.zip", archive);
    }

    // The questie-*.zip files in the data folder.
    std::vector<std::string> tempFiles() const {
        // The name test is case-sensitive, so an archive named like the published one, with a
        // capital Q, would not be counted. The error_code overloads end the walk on a failure
        // instead of throwing, and what was found so far is returned.
        std::vector<std::string> found;
        std::error_code ec;
        for (fs::directory_iterator it(platform::u8path(data.path()), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = platform::pathText(it->path().filename());
            if (name.starts_with("questie-") && name.ends_with(".zip"))
                found.push_back(platform::pathText(it->path()));
        }
        return found;
    }
};

TEST_F(DownloadQuestie, StreamsToANewFileAndChecksSizeAndDigest) {
    auto path =
        downloadQuestie(*app, url, static_cast<std::int64_t>(archive.size()), "sha256:" + core::sha(archive));
    // The size and the digest are both given here and both match, so this is the path on which the
    // two checks run and pass.
    ASSERT_TRUE(path.ok()) << path.error().message;
    // Comparing the whole listing with the returned path shows two things at once: the file lies
    // in the data folder under a questie-*.zip name, and no other temporary file stays beside it.
    EXPECT_EQ(tempFiles(), std::vector<std::string>{path.value()});
    EXPECT_EQ(test::readAll(path.value()), archive);
    const auto asked =
        local.service.requestsTo("/Questie/Questie/releases/download/bundle/Questie-10.1.2.zip");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].header("User-Agent"), "Tolvarin-app/0.4.4");

    // A second download never reuses the first file.
    auto second = downloadQuestie(*app, url, 0, "");
    ASSERT_TRUE(second.ok());
    // The first file still exists at this point, so the second download has to find a name of its
    // own. Both files then remain, since nothing but the caller removes a successful download.
    EXPECT_NE(second.value(), path.value());
    EXPECT_EQ(tempFiles().size(), 2u);
}

TEST_F(DownloadQuestie, ChecksAreSkippedWithoutASizeOrASha256Digest) {
    // Zero and negative sizes both mean that no size was listed. The digest prefix is matched in
    // lower case only: "SHA256:00" could not be the archive's digest and would be refused if it
    // were recognised, yet the download succeeds.
    for (std::int64_t size : {0, -1})
        for (const char* digest : {"", "md5:abc", "SHA256:00"}) {
            auto path = downloadQuestie(*app, url, size, digest);
            ASSERT_TRUE(path.ok()) << size << digest;
            fs::remove(platform::u8path(path.value()));
        }
}

TEST_F(DownloadQuestie, RefusalsLeaveNoFileBehind) {
    // The same digest in capitals must be refused, because the comparison is exact and expects
    // lower-case hex. The cast to unsigned char is needed since std::toupper is undefined for
    // negative char values.
    std::string upper = core::sha(archive);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The cut response stops after 5000 of 100003 bytes. Its case lists neither size nor digest,
    // so only the transfer itself can report the failure, and its wording is not compared.
    testservice::Fault cut;
    cut.cutAt = 5000;
    testservice::Fault oversize;
    oversize.oversizeTo = 4000000;
    struct Case {
        std::string url;
        std::int64_t size;
        std::string digest;
        std::optional<testservice::Fault> fault;
        std::string message; // empty: the transfer's own error
    };
    const std::string other = local.base() + "/Questie/Questie/releases/download/bundle/missing.zip";
    // The second address differs from an accepted one only by the small q of its owner, so the
    // prefix is compared with case. With 7 bytes listed, reading stops at 8, which gives "8 / 7";
    // with 100004 listed, the body ends at 100003. A digest of the right characters plus one more
    // is refused as well, so a matching beginning is not enough.
    const Case cases[] = {
        {"https://example.org/Questie/Questie/releases/download/x/Questie-1.zip",
         0,
         "",
         {},
         "adresse de téléchargement Questie inattendue : "
         "https://example.org/Questie/Questie/releases/download/x/Questie-1.zip"},
        {local.base() + "/questie/Questie/releases/download/x/Questie-1.zip",
         0,
         "",
         {},
         "adresse de téléchargement Questie inattendue : " + local.base() +
             "/questie/Questie/releases/download/x/Questie-1.zip"},
        {other, 0, "", {}, "téléchargement Questie : HTTP 404"},
        {url,
         static_cast<std::int64_t>(archive.size()) + 1,
         "",
         {},
         "téléchargement Questie incomplet (100003 / 100004 octets)"},
        // Reading stops one byte past the listed size, whatever the body holds.
        {url, 7, "", {}, "téléchargement Questie incomplet (8 / 7 octets)"},
        {url, static_cast<std::int64_t>(archive.size()), "", oversize,
         "téléchargement Questie incomplet (100004 / 100003 octets)"},
        {url, 0, "sha256:" + upper, {}, "empreinte du zip Questie incorrecte"},
        {url, 0, "sha256:" + core::sha(archive) + "0", {}, "empreinte du zip Questie incorrecte"},
        {url, 0, "sha256:", {}, "empreinte du zip Questie incorrecte"},
        {url, 0, "", cut, ""},
    };
    for (const Case& c : cases) {
        // Faults stay set on the service until cleared; without this the oversize fault would also
        // spoil the digest cases that come after it.
        local.service.clearFaults();
        if (c.fault)
            local.service.setFault("/assets/Questie-10.1.2.zip", *c.fault);
        auto path = downloadQuestie(*app, c.url, c.size, c.digest);
        ASSERT_FALSE(path.ok()) << c.message;
        if (!c.message.empty()) {
            EXPECT_EQ(path.error().message, c.message);
        }
        // The folder is looked at after each refusal, so a file left by one case is reported under
        // that case and not at the end of the table.
        EXPECT_TRUE(tempFiles().empty()) << c.message;
    }
    // The refused addresses were never requested.
    EXPECT_TRUE(local.service.requestsTo("/questie/Questie/releases/download/x/Questie-1.zip").empty());
}
// Ages are counted from now, so a negative one means written in the future. The limit is strict:
// at exactly 15 minutes the archive stays, and one nanosecond more makes it stale. Being unchanged
// counts only for a future archive; a young one of 10 minutes is kept either way.
TEST(StaleArchive, OlderThanADownloadCanLastOrFromTheFutureAndUnchanged) {
    using namespace std::chrono_literals;
    struct Case {
        std::chrono::nanoseconds age;
        bool unchanged;
        bool stale;
    };
    // Three of these years are 26280 hours, about 9.5e16 nanoseconds, well within the 64-bit count
    // that the ages are converted to.
    constexpr std::chrono::hours kYear{24 * 365};
    const Case cases[] = {
        {15min + 1ns, false, true}, {15min, false, false},      {14min, false, false},
        {24h, false, true},         {10min, true, false}, // an unchanged young one waits for its age
        {0ns, true, false},         {-1ns, false, false},       {-1ns, true, true},
        {-1h, false, false},        {-1h, true, true},          {-7h, false, false},
        {-7h, true, true},          {-3 * kYear, false, false}, {-3 * kYear, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staleArchive(c.age.count(), c.unchanged), c.stale)
            << c.age.count() << " ns, unchanged " << c.unchanged;
}

// Looks five minutes apart on the wall clock. An archive written while the clock was ahead goes at the look
// after the one that first found it, when it is unchanged; the clock's reading of its age never would.
TEST_F(DownloadQuestie, StaleArchivesAreRemoved) {
    using namespace std::chrono_literals;
    constexpr std::chrono::hours kYear{24 * 365};
    struct Case {
        const char* name;
        std::chrono::nanoseconds age;
        bool removedAtFirstLook;
        bool removedAtSecondLook;
    };
    // The last three names are 60 minutes old, far past the limit, and still stay: only a
    // lower-case questie- prefix with a .zip ending is touched.
    const Case cases[] = {
        {"questie-1.zip", 16min, true, true},   {"questie-2.zip", 24h, true, true},
        {"questie-3.zip", 5min, false, false}, // another process may still be writing it
        {"questie-4.zip", -1h, false, true},   // written in the future
        {"questie-5.zip", -7h, false, true},    {"questie-6.zip", -3 * kYear, false, true},
        {"questie-7.zip", -1h, false, false}, // written again between the looks, still in the future
        {"questie-8.tmp", 60min, false, false}, {"Questie-9.zip", 60min, false, false},
        {"other.zip", 60min, false, false},
    };
    // Starts at the real time because setAge dates the files by the real clock; from another
    // starting point the ages in the table would not hold. It then moves only when advanced.
    test::FakeWallClock wall{platform::systemWallClock().now()};
    // Carries what one look saw of the future archives to the next. A fresh object at each look
    // would make every future archive seem newly found, and none would ever go.
    core::FileStamps futureArchives;
    for (const Case& c : cases)
        test::setAge(data.write(c.name, "zip"), c.age);

    removeStaleArchives(data.path(), wall, futureArchives);
    for (const Case& c : cases)
        EXPECT_NE(test::exists(data.sub(c.name)), c.removedAtFirstLook) << c.name << ", first look";

    // The new text is 11 bytes instead of 3 and the time is set again, so the file no longer
    // matches what the first look recorded. It counts as changed and its wait starts over.
    test::setAge(data.write("questie-7.zip", "zip, longer"), -1h);
    test::setAge(data.write("questie-11.zip", "zip"), -1h); // first found at the second look
    wall.advance(5min);
    // Five minutes later questie-4 is still dated 55 minutes ahead, so its removal here can only
    // come from its being unchanged. questie-3 is now 10 minutes old and stays under the 15-minute
    // limit.
    removeStaleArchives(data.path(), wall, futureArchives);
    for (const Case& c : cases)
        EXPECT_NE(test::exists(data.sub(c.name)), c.removedAtSecondLook) << c.name << ", second look";
    // A future archive seen for the first time has no earlier record to be compared with, so it is
    // only noted at this look.
    EXPECT_TRUE(test::exists(data.sub("questie-11.zip")));

    // Unchanged since the second look, both go at the third.
    wall.advance(5min);
    removeStaleArchives(data.path(), wall, futureArchives);
    EXPECT_FALSE(test::exists(data.sub("questie-7.zip")));
    EXPECT_FALSE(test::exists(data.sub("questie-11.zip")));
    // Records of removed archives are dropped too, so the map does not grow with files that no
    // longer exist.
    EXPECT_TRUE(futureArchives.empty());
}
} // namespace

} // namespace tolvarin::questie

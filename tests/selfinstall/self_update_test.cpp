// The self-update's decisions against the local service: what is asked, downloaded, replaced and logged.
#include "selfinstall/self_update.h"

#include "self_fixture.h"
#include "support/local_service.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvarin::selfinstall {

namespace {
const std::string kRunning = "running build 0.4.4";
const std::string kPublished = "published build";

std::string appJson(const std::string& version, const std::string& sha) {
    return "{\"version\":\"" + version + "\",\"sha256\":\"" + sha + "\",\"notes\":1}";
}

struct UpdateRun {
    bool result;
    std::vector<std::string> lines;
    std::size_t infoRequests;
    std::size_t exeRequests;
};
} // namespace

TEST(SelfUpdate, DecisionTable) {
    struct Case {
        const char* name;
        int status;          // 0: serve app.json as published
        std::string appJson; // the published record
        bool wrongDigest;    // the executable's bytes are spoiled on the way
        bool expectDownload;
        bool expectReplaced;
        const char* expectLine; // the start of the one log line's message, or nullptr for none
    };
    const std::string good = core::sha(kPublished);
    const Case cases[] = {
        {"404", 404, appJson("0.4.5", good), false, false, false, nullptr},
        {"garbage", 0, "not json {", false, false, false, nullptr},
        {"equal", 0, appJson("0.4.4", good), false, false, false, nullptr},
        {"older", 0, appJson("0.4.3", good), false, false, false, nullptr},
        {"0.4.10 against 0.4.4", 0, appJson("0.4.10", good), false, true, true,
         "app mise à jour : 0.4.4 -> 0.4.10"},
        {"leading v", 0, appJson("v0.4.5", good), false, true, true, "app mise à jour : 0.4.4 -> v0.4.5"},
        {"leading v, same version", 0, appJson("v0.4.4", good), false, false, false, nullptr},
        {"empty sha256", 0, appJson("0.4.5", ""), false, true, false,
         "mise à jour de l'app : /v1/data/TolvarinApp.exe : empreinte incorrecte, fichier ignoré"},
        {"digest mismatch", 0, appJson("0.4.5", good), true, true, false,
         "mise à jour de l'app : /v1/data/TolvarinApp.exe : empreinte incorrecte, fichier ignoré"},
        {"same digest as the running file", 0, appJson("0.4.5", core::sha(kRunning)), false, false, false,
         nullptr},
        {"app.json of exactly 64 KiB", 0,
         std::string(65536 - appJson("0.4.5", good).size(), ' ') + appJson("0.4.5", good), false, true, true,
         "app mise à jour : 0.4.4 -> 0.4.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LocalService local;
        SelfFixture f(local.base());
        f.runInstalled(kRunning);
        f.setRecorded("0.4.4");
        local.publish("app.json", c.appJson);
        local.publish("TolvarinApp.exe", kPublished);
        if (c.status != 0) {
            testservice::Fault fault;
            fault.status = c.status;
            local.service.setFault("/v1/data/app.json", fault);
        }
        if (c.wrongDigest) {
            testservice::Fault fault;
            fault.wrongDigest = true;
            local.service.setFault("/v1/data/TolvarinApp.exe", fault);
        }

        const bool result = selfUpdate(*f.app, f.system);

        const std::string installed = installedExe();
        EXPECT_EQ(result, c.expectReplaced);
        EXPECT_EQ(local.service.requestsTo("/v1/data/app.json").size(), 1u);
        EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), c.expectDownload ? 1u : 0u);
        EXPECT_EQ(test::readAll(installed), c.expectReplaced ? kPublished : kRunning);
        EXPECT_EQ(test::readAll(installed + ".old"), c.expectReplaced ? kRunning : "");
        EXPECT_FALSE(test::exists(installed + ".new"));
        EXPECT_EQ(f.starts,
                  c.expectReplaced ? std::vector<std::string>{installed} : std::vector<std::string>{});
        const std::vector<std::string> lines = f.logLines();
        if (!c.expectLine) {
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_EQ(f.app->readState().InstalledVersion, "0.4.4");
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].find(c.expectLine) != std::string::npos) << lines[0];
        // The published version is stored as published, leading "v" included.
        const std::string line = c.expectLine;
        const std::string stored = c.expectReplaced ? line.substr(line.find("-> ") + 3) : "0.4.4";
        EXPECT_EQ(f.app->readState().InstalledVersion, stored);
        if (c.expectReplaced) {
            EXPECT_EQ(f.savedState().InstalledVersion, stored);
        }
    }
}

TEST(SelfUpdate, ACopyOutsideTheInstallFolderAsksNothing) {
    test::LocalService local;
    SelfFixture f(local.base());
    f.runFrom("Downloads/TolvarinApp.exe", kRunning);
    local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
    EXPECT_FALSE(selfUpdate(*f.app, f.system));
    EXPECT_TRUE(local.service.requests().empty());
}

// A new build that is put in place but does not stay up (blocked, removed or damaged) is rolled back: the
// running copy goes back under the installed name, with its version, whether the previous update's ".old" was
// there or not, and the process runs on.
TEST(SelfUpdate, ANewBuildThatDoesNotStartIsRolledBack) {
    for (const bool previousOld : {false, true}) {
        SCOPED_TRACE(previousOld ? "with an .old of the previous update" : "without .old");
        test::LocalService local;
        SelfFixture f(local.base());
        f.runInstalled(kRunning);
        f.setRecorded("0.4.4");
        if (previousOld)
            f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe.old", "previous build");
        local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
        local.publish("TolvarinApp.exe", kPublished);
        f.startWorks = false;

        EXPECT_FALSE(selfUpdate(*f.app, f.system));

        const std::string installed = installedExe();
        EXPECT_EQ(f.starts, std::vector<std::string>{installed});
        EXPECT_EQ(test::readAll(installed), kRunning);
        for (const char* side : {".old", ".old.2", ".new"})
            EXPECT_FALSE(test::exists(installed + side)) << side;
        EXPECT_EQ(f.app->readState().InstalledVersion, "0.4.4");
        EXPECT_EQ(f.savedState().InstalledVersion, "0.4.4");
        const std::vector<std::string> lines = f.logLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("app mise à jour : 0.4.4 -> 0.4.5"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("mise à jour de l'app : démarrage refusé"), std::string::npos) << lines[1];
    }
}

// An older copy still holding the lock after a newer download replaced the installed file: the digest of
// its own image, not of the file now under its name, decides.
TEST(SelfUpdate, TheRunningImageDigestDecidesNotTheFileUnderItsName) {
    test::LocalService local;
    SelfFixture f(local.base());
    f.runInstalled(kRunning);
    f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", kPublished);
    local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
    local.publish("TolvarinApp.exe", kPublished);
    EXPECT_TRUE(selfUpdate(*f.app, f.system));
    EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), 1u);
}

} // namespace tolvarin::selfinstall

namespace tolvarin::selfinstall {

// The hourly self-update runs outside the application mutex while a sync may change and save the state:
// both go through the state lock, and neither loses the other's change.
TEST(SelfUpdate, RunsBesideASyncThatSavesTheState) {
    test::LocalService local;
    SelfFixture f(local.base());
    f.runInstalled(kRunning);
    local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
    local.publish("TolvarinApp.exe", kPublished);
    std::thread sync([&] {
        for (int i = 0; i < 50; ++i) {
            f.app->editState([i](core::State& s) { s.Uploaded["digest" + std::to_string(i)] = true; });
            f.app->saveState();
            f.app->logf("envoi %d", i);
        }
    });
    const bool updated = selfUpdate(*f.app, f.system);
    sync.join();
    EXPECT_TRUE(updated);
    const core::State saved = f.savedState();
    EXPECT_EQ(saved.InstalledVersion, "0.4.5");
    EXPECT_EQ(saved.Uploaded.size(), 50u);
}

} // namespace tolvarin::selfinstall

namespace tolvarin::selfinstall {

namespace {
// The subject's text form stands for the encoded name here: the POSIX comparison takes the blobs as bytes.
platform::CodeSigner signer(bool trusted, const std::string& subject, const std::string& issuer) {
    return platform::CodeSigner{true, trusted, subject, issuer, subject};
}
} // namespace

// A signed running copy takes only a build that the system trusts and that is signed for the same subject,
// whoever issued the certificate, or for a subject the build lists; checked on the file written beside the
// installed exe before anything moves. An unsigned running copy keeps to the published digest.
TEST(SelfUpdate, SignerTable) {
    struct Case {
        const char* name;
        platform::CodeSigner running;
        platform::CodeSigner downloaded;
        bool installed;
        std::vector<std::string> extraSubjects = {};
    };
    const platform::CodeSigner ours = signer(true, "/CN=Tolvarin", "/CN=Intermediate A");
    const std::vector<std::string> listed = {"/C=FR/O=Tolvarin SAS/CN=Tolvarin SAS", "/CN=Tolvarin 2"};
    const Case cases[] = {
        {"signed by us", ours, ours, true},
        {"unsigned build", ours, platform::CodeSigner{}, false},
        {"another subject", ours, signer(true, "/CN=Someone", "/CN=Intermediate A"), false},
        {"same subject, another issuer", ours, signer(true, "/CN=Tolvarin", "/CN=Intermediate B"), true},
        {"not trusted by the system", ours, signer(false, "/CN=Tolvarin", "/CN=Intermediate A"), false},
        {"a listed subject", ours, signer(true, "/CN=Tolvarin 2", "/CN=Intermediate B"), true, listed},
        {"a listed subject, not trusted", ours, signer(false, "/CN=Tolvarin 2", "/CN=Intermediate B"), false,
         listed},
        {"a subject that only starts like a listed one", ours,
         signer(true, "/C=FR/O=Tolvarin SAS", "/CN=Intermediate B"), false, listed},
        {"another subject, none listed", ours, signer(true, "/CN=Tolvarin 2", "/CN=Intermediate B"), false},
        {"unsigned copy, unsigned build", platform::CodeSigner{}, platform::CodeSigner{}, true},
        {"unsigned copy, build of another, untrusted", platform::CodeSigner{},
         signer(false, "/CN=Someone", "/CN=Intermediate B"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LocalService local;
        SelfFixture f(local.base());
        f.runInstalled(kRunning);
        f.setRecorded("0.4.4");
        f.runningSigner = c.running;
        f.downloadedSigner = c.downloaded;
        f.system.extraSignerSubjects = c.extraSubjects;
        local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
        local.publish("TolvarinApp.exe", kPublished);

        EXPECT_EQ(selfUpdate(*f.app, f.system), c.installed);

        const std::string installed = installedExe();
        EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), 1u);
        if (c.running.signedFile) {
            // The downloaded bytes were checked beside the installed exe, not under its name.
            ASSERT_EQ(f.checked.size(), 1u);
            EXPECT_EQ(f.checked[0].file, installed + ".new");
            EXPECT_EQ(f.checked[0].bytes, kPublished);
        } else {
            EXPECT_TRUE(f.checked.empty());
        }
        EXPECT_FALSE(test::exists(installed + ".new"));
        EXPECT_TRUE(f.autostart.empty());
        const std::vector<std::string> lines = f.logLines();
        ASSERT_EQ(lines.size(), 1u);
        if (c.installed) {
            EXPECT_EQ(test::readAll(installed), kPublished);
            EXPECT_EQ(f.starts, std::vector<std::string>{installed});
            EXPECT_NE(lines[0].find("app mise à jour : 0.4.4 -> 0.4.5"), std::string::npos) << lines[0];
            EXPECT_EQ(f.savedState().RejectedAppSha256, "");
            continue;
        }
        EXPECT_TRUE(lines[0].ends_with(" mise à jour de l'app : signature refusée\n")) << lines[0];
        EXPECT_EQ(test::readAll(installed), kRunning);
        EXPECT_FALSE(test::exists(installed + ".old"));
        EXPECT_TRUE(f.starts.empty());
        EXPECT_EQ(f.app->readState().InstalledVersion, "0.4.4");
        // Refused once, not fetched again while app.json names it.
        EXPECT_EQ(f.savedState().RejectedAppSha256, core::sha(kPublished));
        EXPECT_FALSE(selfUpdate(*f.app, f.system));
        EXPECT_EQ(local.service.requestsTo("/v1/data/app.json").size(), 2u);
        EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), 1u);
        EXPECT_EQ(f.logLines().size(), 1u);
    }
}

// A build rolled back because it did not stay up is fetched once: the next checks skip it in silence while
// app.json names its digest; another digest clears the memory and is downloaded.
TEST(SelfUpdate, ARolledBackBuildIsNotFetchedAgain) {
    test::LocalService local;
    SelfFixture f(local.base());
    f.runInstalled(kRunning);
    f.setRecorded("0.4.4");
    local.publish("app.json", appJson("0.4.5", core::sha(kPublished)));
    local.publish("TolvarinApp.exe", kPublished);
    f.startWorks = false;
    EXPECT_FALSE(selfUpdate(*f.app, f.system));
    ASSERT_EQ(f.logLines().size(), 2u);
    EXPECT_EQ(f.savedState().RejectedAppSha256, core::sha(kPublished));

    EXPECT_FALSE(selfUpdate(*f.app, f.system));
    EXPECT_EQ(local.service.requestsTo("/v1/data/app.json").size(), 2u);
    EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), 1u);
    EXPECT_EQ(f.logLines().size(), 2u);
    EXPECT_EQ(f.starts.size(), 1u);

    const std::string fixed = "published build, fixed";
    local.publish("app.json", appJson("0.4.6", core::sha(fixed)));
    local.publish("TolvarinApp.exe", fixed);
    f.startWorks = true;
    EXPECT_TRUE(selfUpdate(*f.app, f.system));
    EXPECT_EQ(local.service.requestsTo("/v1/data/TolvarinApp.exe").size(), 2u);
    EXPECT_EQ(test::readAll(installedExe()), fixed);
    EXPECT_EQ(f.app->readState().RejectedAppSha256, "");
    EXPECT_EQ(f.savedState().RejectedAppSha256, "");
    EXPECT_EQ(f.savedState().InstalledVersion, "0.4.6");
}

} // namespace tolvarin::selfinstall

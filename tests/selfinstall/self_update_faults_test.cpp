// Network faults on the self-update's two endpoints: app.json's are silent, the executable's give the one
// failure line; the installed executable stays whole, nothing is left beside it, the state stays readable.
#include "selfinstall/self_update.h"

#include "core/state.h"
#include "self_fixture.h"
#include "support/local_service.h"
#include "support/network_fault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

namespace tolvarin::selfinstall {

using namespace std::chrono_literals;
using test::NetFault;

// Every row gets its own service and profile, so files, log lines and request counts cannot leak
// from one fault to the next. The fault sits on one of the two paths only; the other is served
// normally, which shows which step of selfUpdate stopped.
TEST(SelfUpdateFaults, AppJsonFaultsAreSilentAndExecutableFaultsGiveOneLine) {
    const std::string running = "running build 0.4.4";
    // Long enough that the slow drip outlasts the deadline.
    const std::string published = "published build " + std::string(64, 'b');
    // The digest comes from the bytes passed in, so app.json matches the executable published
    // beside it. Its version is above the fixture's 0.4.4, so without a fault the run would go on
    // to the download.
    const auto infoFor = [](const std::string& exe) {
        return R"({"version": "0.4.5", "sha256": ")" + core::sha(exe) + R"(", "notes": "x"})";
    };
    const std::string prefix = "mise à jour de l'app : ";
    struct Row {
        std::string_view path;
        NetFault kind;
        std::string
            line; // the whole line, its start ending in " : " when the transport words it; "" for none
    };
    const std::string exe(kPublishedExePath);
    // The service's base address is known only once a row has created it, so {url} holds its place
    // until the comparison.
    const std::string transport = prefix + "{url} : ";
    const std::string late = prefix + "{url} : délai dépassé";
    const std::string fingerprint = prefix + exe + " : empreinte incorrecte, fichier ignoré";
    // The three kinds that stop or slow the transfer must end at the deadline with its fixed
    // wording. Oversize is no transport error for the executable: the cut body fails the digest
    // check, as altered bytes do.
    const std::vector<Row> rows = {
        {kAppInfoPath, NetFault::Refused, ""},
        {kAppInfoPath, NetFault::ResetMidBody, ""},
        {kAppInfoPath, NetFault::Stalled, ""},
        {kAppInfoPath, NetFault::BodyStops, ""},
        {kAppInfoPath, NetFault::SlowDrip, ""},
        {kAppInfoPath, NetFault::LongerLength, ""},
        {kAppInfoPath, NetFault::Oversize, ""},
        {kAppInfoPath, NetFault::RedirectLoop, ""},
        {kAppInfoPath, NetFault::WrongDigest, ""},
        {kAppInfoPath, NetFault::TruncatedJson, ""},
        {kPublishedExePath, NetFault::Refused, transport},
        {kPublishedExePath, NetFault::ResetMidBody, transport},
        {kPublishedExePath, NetFault::Stalled, late},
        {kPublishedExePath, NetFault::BodyStops, late},
        {kPublishedExePath, NetFault::SlowDrip, late},
        {kPublishedExePath, NetFault::LongerLength, transport},
        {kPublishedExePath, NetFault::Oversize, fingerprint},
        {kPublishedExePath, NetFault::RedirectLoop, transport},
        {kPublishedExePath, NetFault::WrongDigest, fingerprint},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + ": " + test::netFaultName(row.kind));
        test::LocalService local;
        SelfFixture f(local.base());
        // Must come before selfUpdate, which takes its client from the app; the deadline depends
        // on the fault, so that stalled rows end soon.
        f.app->http = platform::HttpClient::create({test::faultDeadline(row.kind), 10});
        f.runInstalled(running);
        f.setRecorded("0.4.4");
        // The read limits: 64 KiB for app.json, 20 MiB for the executable. An executable one byte past its
        // limit is named by its whole digest, so that only the cut stops it.
        const bool appInfo = row.path == kAppInfoPath;
        const std::uint64_t limit = appInfo ? 65536 : 20971520;
        const std::string exeBytes =
            !appInfo && row.kind == NetFault::Oversize ? test::paddedPastLimit(published, limit) : published;
        // Computed after the padding, since the digest has to cover the oversize bytes too.
        const std::string info = infoFor(exeBytes);
        local.publish("app.json", info);
        local.publish("TolvarinApp.exe", exeBytes);
        const std::string body = appInfo ? info : exeBytes;
        local.service.setFault(std::string(row.path), test::makeFault(row.kind, row.path, body, limit));

        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(selfUpdate(*f.app, f.system));
        const auto took = std::chrono::steady_clock::now() - started;

        const std::vector<std::string> lines = f.logLines();
        if (row.line.empty()) {
            EXPECT_EQ(lines, std::vector<std::string>{});
            // A failed app.json must end the check before the executable is requested.
            EXPECT_EQ(local.service.requestsTo(kPublishedExePath).size(), 0u);
        } else {
            std::string expected = row.line;
            // 5 is the length of "{url}". The fingerprint line has no placeholder, as it names the
            // path without the base, and stays unchanged.
            if (const std::size_t at = expected.find("{url}"); at != std::string::npos)
                expected.replace(at, 5, local.base() + exe);
            // ASSERT rather than EXPECT, because lines[0] is read next; a failure here ends the
            // whole test, later rows included.
            ASSERT_EQ(lines.size(), 1u);
            // "YYYY/MM/DD HH:MM:SS message\n"
            std::string message = lines[0].substr(lines[0].find(' ', lines[0].find(' ') + 1) + 1);
            if (message.ends_with('\n'))
                message.pop_back();
            // A transport row ends in " : " and is compared by its start only, while a row ending
            // in "délai dépassé" must match to the last character.
            if (expected.ends_with(" : "))
                EXPECT_TRUE(message.starts_with(expected)) << message << "\nexpected the start: " << expected;
            else
                EXPECT_EQ(message, expected);
        }
        const std::string installed = installedExe();
        EXPECT_EQ(test::readAll(installed), running);
        for (const char* side : {".new", ".old", ".tmp"})
            EXPECT_FALSE(test::exists(installed + side)) << side;
        EXPECT_TRUE(f.starts.empty());
        EXPECT_EQ(f.app->readState().InstalledVersion, "0.4.4");
        const std::string state = f.app->dir + "/state.json";
        // The file may not have been written when nothing was updated; if it is there, it must
        // still decode.
        if (test::exists(state)) {
            EXPECT_TRUE(core::decodeStateObject(test::readAll(state)).has_value());
        }
        EXPECT_LT(took, 30s) << "the short deadline was not kept";
    }
}

} // namespace tolvarin::selfinstall

#include "selfinstall/self_update.h"

#include "base/format.h"
#include "core/app.h"
#include "core/download.h"
#include "core/fetch.h"
#include "install/version_order.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/replace_exe.h"

#include <algorithm>

namespace tolvarin::selfinstall {

namespace {
// The published record, or nothing when the service cannot tell: the check is silent.
std::optional<AppInfo> publishedInfo(core::App& app) {
    auto info = core::fetchRecord<AppInfo>(
        app, platform::HttpRequest{"GET", app.api + std::string(kAppInfoPath), {}, {}}, "app.json",
        kAppInfoLimit, decodeAppInfo);
    if (!info.ok() || !info.value())
        return std::nullopt;
    return std::move(*info.value());
}

// Remembers the digest of a published build given up here, so that it is not fetched again while app.json
// names it; an empty digest forgets it.
void setRejected(core::App& app, const std::string& digest) {
    app.editState([&](core::State& s) { s.RejectedAppSha256 = digest; });
    app.saveState();
}

// A signed running copy admits only a build that the system trusts and that is signed for its own subject
// (or one the build lists): the published digest comes from the same service as the file and vouches for
// nothing more. The issuer is not compared, since authorities change the intermediate that issues a
// publisher's certificate at renewals. An unsigned copy keeps to the digest alone.
AdmitFile admitSigned(const SelfSystem& system, bool& refused) {
    const platform::CodeSigner ours = system.runningSigner ? system.runningSigner() : platform::CodeSigner{};
    if (!ours.signedFile)
        return {};
    return [&system, &refused, ours](const std::string& written) -> Status {
        const platform::CodeSigner theirs =
            system.signerOf ? system.signerOf(written) : platform::CodeSigner{};
        if (admitsSigner(ours, theirs, system.extraSignerSubjects))
            return {};
        refused = true;
        return Error{"signature refusée"};
    };
}
} // namespace

bool admitsSigner(const platform::CodeSigner& ours, const platform::CodeSigner& theirs,
                  const std::vector<std::string>& extraSubjects) {
    if (!theirs.signedFile || !theirs.trusted)
        return false;
    if (platform::sameSubject(ours, theirs))
        return true;
    return !theirs.subjectName.empty() &&
           std::find(extraSubjects.begin(), extraSubjects.end(), theirs.subjectName) != extraSubjects.end();
}

bool selfUpdate(core::App& app, const SelfSystem& system) {
    if (!system.selfManaged)
        return false;
    const std::string installed = installedExe();
    if (!isInstalledCopy(system.currentExe(), installed, system.resolve))
        return false;
    const std::optional<AppInfo> info = publishedInfo(app);
    if (!info || !install::newer(info->Version, system.version))
        return false;
    if (const std::string running = system.runningDigest(); !running.empty() && running == info->Sha256)
        return false;
    // A build given up before is not fetched again; another digest is a new build, which gets its chance.
    if (const std::string rejected = app.readState(&core::State::RejectedAppSha256); !rejected.empty()) {
        if (rejected == info->Sha256)
            return false;
        setRejected(app, std::string());
    }

    const Result<std::string> bytes = core::download(app, std::string(kPublishedExePath), info->Sha256);
    if (!bytes.ok()) {
        app.logf("mise à jour de l'app : %v", bytes.error());
        return false;
    }
    bool refused = false;
    const Result<std::string> aside =
        replaceExecutable(installed, bytes.value(), admitSigned(system, refused));
    if (!aside.ok()) {
        app.logf("mise à jour de l'app : %v", aside.error());
        if (refused)
            setRejected(app, info->Sha256);
        return false;
    }
    const std::string previous = app.readState(&core::State::InstalledVersion);
    app.editState([&](core::State& s) { s.InstalledVersion = info->Version; });
    app.saveState();
    app.logf("app mise à jour : %s -> %s", system.version, info->Version);
    const Status started = system.start(installed);
    if (started.ok())
        return true;
    // The new build was put in place but does not run (blocked, removed or damaged): this copy goes back
    // under the installed name, so that the Run value and the shortcuts start a program that runs, and goes
    // on.
    const Status restored = restoreExecutable(installed, aside.value());
    app.editState([&](core::State& s) {
        s.InstalledVersion = previous;
        s.RejectedAppSha256 = info->Sha256;
    });
    app.saveState();
    app.logf("mise à jour de l'app : %v", rollbackError(started.error(), restored));
    return false;
}

} // namespace tolvarin::selfinstall

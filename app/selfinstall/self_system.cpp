#include "selfinstall/self_system.h"

#include "core/build_settings.h"
#include "core/sha.h"
#include "core/version.h"
#include "platform/files/files.h"
#include "platform/files/working_folder.h"
#include "platform/processes/process_start.h"
#include "platform/processes/self_path.h"
#include "selfinstall/autostart.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/shortcuts.h"
#include "selfinstall/uninstall_entry.h"

namespace tolvarin::selfinstall {

namespace {
// The running image's digest, read at the first call (at start, before any update can replace the file under
// the installed name) and kept for the life of the process.
std::string runningImageDigest() {
    // An unknown path or a failed read is kept as an empty string and not tried again; selfUpdate
    // then skips its digest comparison.
    static const std::string digest = [] {
        const std::string exe = platform::currentExe();
        if (exe.empty())
            return std::string();
        const Result<std::string> bytes = platform::readFile(exe);
        return bytes.ok() ? core::sha(bytes.value()) : std::string();
    }();
    return digest;
}

// The running image's signer, read with its digest and kept for the life of the process.
platform::CodeSigner runningImageSigner() {
    static const platform::CodeSigner signer = [] {
        const std::string exe = platform::currentExe();
        return exe.empty() ? platform::CodeSigner{} : platform::codeSignerOf(exe);
    }();
    return signer;
}

SelfSystem makeHostSystem() {
    SelfSystem s;
    s.selfManaged = platform::selfInstallSupported();
    s.version = core::appVersion;
    s.currentExe = platform::currentExe;
    s.resolve = platform::resolvedPath;
    s.runningDigest = runningImageDigest;
    s.runningSigner = runningImageSigner;
    s.signerOf = platform::codeSignerOf;
    for (const char* const* subject = core::build::extraSignerSubjects; *subject != nullptr; ++subject)
        s.extraSignerSubjects.emplace_back(*subject);
    s.start = [](const std::string& exe) {
        return platform::startAndConfirm(exe, {}, folderToRunIn(exe), kStartSettle);
    };
    s.createShortcuts = [](const std::string& exe) { return createShortcuts(exe); };
    s.setAutostartPath = setAutostartPath;
    s.refreshUninstallEntry = [](const std::string& exe) { refreshUninstallEntry(exe, core::appVersion); };
    s.enterFolder = [](const std::string& folder) { (void)platform::setCurrentFolder(folder); };
    return s;
}
} // namespace

const SelfSystem& hostSystem() {
    static const SelfSystem system = makeHostSystem();
    return system;
}

void takeRunningDigest() {
    (void)runningImageDigest();
    (void)runningImageSigner();
}

} // namespace tolvarin::selfinstall

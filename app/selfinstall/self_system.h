#pragma once
// What the self-install and the self-update ask of the system, gathered so that tests can stand in for the
// running executable, the started programs, the shortcuts and the Run key. The program uses hostSystem().
#include "base/error.h"
#include "platform/trust/code_signer.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tolvarin::selfinstall {

struct SelfSystem {
    // False where the program runs in place and never installs or updates itself (Linux).
    bool selfManaged = true;
    // The version built into the running program.
    std::string version;
    // The running executable with links resolved (currentExe); empty when unknown.
    std::function<std::string()> currentExe;
    // The final form of an existing path, empty when there is none (platform::resolvedPath).
    std::function<std::string(const std::string&)> resolve;
    // The lower-case hex SHA-256 of the running program's own file, taken once; empty when unreadable.
    std::function<std::string()> runningDigest;
    // The running program's Authenticode signer, read once from its own file like its digest; unset or
    // unsigned: the published digest alone vouches for a new build.
    std::function<platform::CodeSigner()> runningSigner;
    // The signer of a file on disk (platform::codeSignerOf); a signed running copy puts a new build in place
    // only when the system trusts its signature and its subject is the running copy's or a listed one.
    std::function<platform::CodeSigner(const std::string& file)> signerOf;
    // The further signer subjects whose builds a signed copy takes, in platform::subjectNameText's form
    // (the build's list, core::build::extraSignerSubjects).
    std::vector<std::string> extraSignerSubjects;
    // Starts a copy of the program without arguments, in its own folder, and confirms that it stays up: an
    // error when it could not be started or ended within kStartSettle (blocked by the system or an antivirus,
    // removed, or damaged), so that the caller never hands over to a copy that does not run.
    std::function<Status(const std::string& exe)> start;
    std::function<Status(const std::string& exe)> createShortcuts;
    std::function<void(bool on, const std::string& path)> setAutostartPath;
    // Writes the entry in Settings > Apps for the installed executable where it differs; silent. May be left
    // unset (nothing is written).
    std::function<void(const std::string& exe)> refreshUninstallEntry;
    // Makes a folder this process's current folder; a failure changes nothing and is not reported.
    std::function<void(const std::string& folder)> enterFolder;
};

// A started copy counts as started when its process is still alive this long after its start.
inline constexpr std::chrono::milliseconds kStartSettle = std::chrono::seconds(3);

// The real system: this program's version, its executable, CreateProcessW, the shell's links and the Run key.
const SelfSystem& hostSystem();

// Takes the running image's digest and reads its signer now, while the file under the running name is still
// the one that was started; the tray road calls it at start. Later reads return the same values.
void takeRunningDigest();

} // namespace tolvarin::selfinstall

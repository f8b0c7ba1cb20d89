#pragma once
// A stand-in system for the self-install and the self-update: a profile folder with LOCALAPPDATA, a
// "running" executable file, and a SelfSystem that records what would be started, linked and registered,
// and which folder the process would move to.
#include "core/app.h"
#include "core/sha.h"
#include "platform/processes/self_path.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/self_system.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvarin::selfinstall {

class SelfFixture {
public:
    explicit SelfFixture(const std::string& api = "http://127.0.0.1:9") {
        env.set("LOCALAPPDATA", profile.sub("AppData/Local")).set("TOLVARIN_NO_INSTALL", "");
        app = core::newAppInDir(api, profile.sub("AppData/Roaming/Tolvarin"));
        app->log = std::make_unique<core::Logger>([this](std::string_view line) {
            std::lock_guard lock(mu);
            lines.emplace_back(line);
        });
        system.selfManaged = true;
        system.version = "0.4.4";
        system.currentExe = [this] { return running; };
        system.resolve = platform::resolvedPath;
        system.runningDigest = [this] { return core::sha(runningBytes); };
        system.start = [this](const std::string& exe) -> Status {
            starts.push_back(exe);
            if (!startWorks)
                return Error{"démarrage refusé"};
            return {};
        };
        system.createShortcuts = [this](const std::string& exe) -> Status {
            shortcuts.push_back(exe);
            if (!shortcutsWork)
                return Error{"raccourci : écriture refusée"};
            return {};
        };
        system.setAutostartPath = [this](bool on, const std::string& path) {
            autostart.push_back((on ? "on " : "off ") + path);
        };
        system.runningSigner = [this] { return runningSigner; };
        system.signerOf = [this](const std::string& file) {
            checked.push_back({file, test::readAll(file)});
            return downloadedSigner;
        };
        system.enterFolder = [this](const std::string& folder) { folders.push_back(folder); };
        system.refreshUninstallEntry = [this](const std::string& exe) { entries.push_back(exe); };
    }

    // Makes the running program a file in the download folder (or elsewhere) holding `bytes`.
    void runFrom(const std::string& relative, const std::string& bytes) {
        running = platform::resolvedPath(profile.write(relative, bytes));
        runningBytes = bytes;
    }
    void runInstalled(const std::string& bytes) {
        profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", bytes);
        running = platform::resolvedPath(installedExe());
        runningBytes = bytes;
    }
    void setRecorded(const std::string& installedVersion) {
        app->editState([&](core::State& s) { s.InstalledVersion = installedVersion; });
    }
    std::vector<std::string> logLines() {
        std::lock_guard lock(mu);
        return lines;
    }
    core::State savedState() const { return core::decodeState(test::readAll(app->dir + "/state.json")); }

    test::TempDir profile{"Hélène O\u2019Brien"};
    test::EnvOverride env;
    std::unique_ptr<core::App> app;
    SelfSystem system;
    std::string running;
    std::string runningBytes;
    platform::CodeSigner runningSigner;    // unsigned unless a test signs it
    platform::CodeSigner downloadedSigner; // what signerOf finds on any file
    struct Checked {
        std::string file;
        std::string bytes; // the file's content when its signature was read
    };
    std::vector<Checked> checked;
    bool startWorks = true;
    bool shortcutsWork = true;
    std::vector<std::string> starts;
    std::vector<std::string> shortcuts;
    std::vector<std::string> autostart;
    std::vector<std::string> folders; // made the current folder, in order
    std::vector<std::string> entries; // the executables whose Settings > Apps entry was refreshed

private:
    std::mutex mu;
    std::vector<std::string> lines;
};

} // namespace tolvarin::selfinstall

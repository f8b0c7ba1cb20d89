#pragma once
// Shared by the Windows platform tests: the test programs built beside them, an environment variable or
// working folder changed for one test, and the recorder's log.
#include "platform/env/env.h"
#include "platform/os/paths.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <windows.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tolvarin::platform {

// A program of tests/fixtures, by file name.
inline fs::path fixtureProgram(const wchar_t* name) {
    wchar_t self[4096];
    const DWORD n = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    return fs::path(std::wstring(self, n)).parent_path() / L"fixtures" / name;
}

// Sets an environment variable for one test and puts the old value back.
class EnvSetting {
public:
    EnvSetting(std::string name, const std::string& value)
        : name_(std::move(name)), old_(platform::getEnv(name_)) {
        platform::setEnv(name_, value);
    }
    ~EnvSetting() { platform::setEnv(name_, old_); }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    std::string name_;
    std::string old_;
};

class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : old_(fs::current_path()) {
        fs::current_path(u8path(folder));
    }
    ~WorkingFolder() { fs::current_path(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path old_;
};

// The records of a recorder log, one JSON object a line.
inline std::vector<nlohmann::json> recorderLog(const std::string& path) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(test::readAll(path));
    for (std::string line; std::getline(lines, line);)
        records.push_back(nlohmann::json::parse(line));
    return records;
}

// Waits in real time (up to 20 s) for a started program to write its log.
inline bool logAppears(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test::readAll(path).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace tolvarin::platform

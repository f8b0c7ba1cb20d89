#pragma once
// Sets environment variables for one test and puts the old values back afterwards.
#include "platform/env/env.h"

#include <string>
#include <utility>
#include <vector>

namespace tolvarin::test {

class EnvOverride {
public:
    EnvOverride& set(const std::string& name, const std::string& value) {
        saved_.emplace_back(name, platform::getEnv(name));
        platform::setEnv(name, value);
        return *this;
    }
    ~EnvOverride() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            platform::setEnv(it->first, it->second);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// No program-files candidate: the tests below offer their own.
inline void clearProgramFiles(EnvOverride& env) {
    env.set("ProgramFiles(x86)", "").set("ProgramFiles", "");
}

} // namespace tolvarin::test

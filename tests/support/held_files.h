#pragma once
// Files held by another program, as Windows shows them (a scanner, an Explorer window), injected into the
// platform's file calls. While a HeldFiles lives it is the process's hook: a path registered with hold()
// makes that many tries of a rename (of that path) or removal (of that path) fail as held, and the retry's
// pauses pass on a fake clock, so a 2-second retry takes no real time.
#include "platform/files/held_retry.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin::test {

class HeldFiles final : public platform::HeldFileFaults {
public:
    static constexpr int kForever = -1;

    HeldFiles();
    ~HeldFiles() override;
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;

    // The next `tries` renames or removals of `path` fail as held (kForever: every one, until release()).
    void hold(platform::FileCall call, const std::string& path, int tries = kForever);
    // Every try of a rename or removal of `path` fails as held for `span` of the retry's clock from now.
    void holdFor(platform::FileCall call, const std::string& path, std::chrono::milliseconds span);
    void release(platform::FileCall call, const std::string& path);

    // Tries that the hook failed, and the time the retry has waited on the fake clock.
    int heldTries() const;
    std::chrono::milliseconds waited() const;

    bool held(platform::FileCall call, const std::string& path) override;
    base::Clock& clock() override { return clock_; }

private:
    class Clock final : public base::Clock {
    public:
        explicit Clock(HeldFiles& owner) : owner_(owner) {}
        TimePoint now() override;
        bool sleepUntil(TimePoint deadline) override;

    private:
        HeldFiles& owner_;
    };

    mutable std::mutex mu_;
    std::map<std::pair<platform::FileCall, std::string>, int> holds_;
    std::map<std::pair<platform::FileCall, std::string>, std::chrono::steady_clock::duration> heldUntil_;
    int heldTries_ = 0;
    std::chrono::steady_clock::duration elapsed_{};
    Clock clock_{*this};
    platform::HeldFileFaults* previous_;
};

} // namespace tolvarin::test

#pragma once
// Waiting in real time for what another thread or process brings about: each test says how long it waits
// at most and how often it looks.
#include <chrono>
#include <thread>

namespace tolvarin::test {

// Whether `condition` holds within `deadline`, looked at every `step` and once more when the deadline has
// passed.
template <class Condition>
bool eventually(Condition condition, std::chrono::steady_clock::duration deadline,
                std::chrono::steady_clock::duration step) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace tolvarin::test

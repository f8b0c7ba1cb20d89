/*
 * Works through the unpack steps in a plain loop, or on up to four threads that draw indices from
 * one shared counter. Threads are used only for 32 steps or more whose targets pass the
 * independence test. Both ways report the failing step with the lowest index, but with threads
 * some steps after it may already have run.
 */
#include "install/parallel_steps.h"

#include "base/text.h"
#include "platform/os/paths.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace tolvarin::install {

namespace {
constexpr std::size_t kParallelFrom = 32; // below this, threads cost more than they save
constexpr unsigned kMaxThreads = 4;

Status runSerial(const std::vector<UnpackStep>& steps, const UnpackFunction& unpack, std::size_t bufferSize) {
    std::vector<char> buffer(bufferSize);
    for (const UnpackStep& step : steps)
        TOLVARIN_TRY(unpack(step, buffer));
    return {};
}
} // namespace

// Compares lowercased paths: files "A/x" and "a/X" collide, and a file "a/b" clashes with "a/b/c",
// which needs "a/b" as a folder. Repeated folders are fine.
bool stepsIndependent(const std::vector<UnpackStep>& steps, std::size_t rootLength) {
    std::set<std::string> files, folders;
    for (const UnpackStep& step : steps) {
        const std::string_view relative =
            std::string_view(step.target).substr(std::min(rootLength, step.target.size()));
        for (unsigned char c : relative)
            if (c >= 0x80 || c == '~')
                return false;
        const std::string key = base::asciiLower(relative);
        for (std::size_t cut = key.find(platform::kPathSeparator); cut != std::string::npos;
             cut = key.find(platform::kPathSeparator, cut + 1))
            folders.insert(key.substr(0, cut));
        if (step.entry->isDirectory)
            folders.insert(key);
        else if (!files.insert(key).second)
            return false;
    }
    for (const std::string& folder : folders)
        if (files.contains(folder))
            return false;
    return true;
}

Status runUnpackSteps(const std::vector<UnpackStep>& steps, std::size_t rootLength,
                      const UnpackFunction& unpack, std::size_t bufferSize) {
    // hardware_concurrency() may return 0 when the count is unknown; that becomes 1 and leads to
    // the serial loop, while 16 cores are capped at 4.
    const unsigned cores = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
    if (cores < 2 || steps.size() < kParallelFrom || !stepsIndependent(steps, rootLength))
        return runSerial(steps, unpack, bufferSize);

    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailed{kNone};
    std::mutex failuresMu;
    // Sized up front, one slot per step, so that storing a failure never moves the others.
    std::vector<Status> failures(steps.size());

    auto work = [&] {
        std::vector<char> buffer(bufferSize);
        // Indices are handed out in rising order, so when step 9 fails, steps 0 to 8 are already
        // claimed and still run; one of them may yet fail and take over as the first failure.
        for (std::size_t i = next++; i < steps.size() && i < firstFailed.load(); i = next++) {
            if (auto failed = unpack(steps[i], buffer); !failed.ok()) {
                // The comparison and the store must be one action, or a higher index could
                // overwrite a lower one.
                std::lock_guard lock(failuresMu);
                failures[i] = std::move(failed);
                if (i < firstFailed.load())
                    firstFailed.store(i);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < cores; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads; this one still works through the list
        }
    }
    work();
    // The threads use this function's locals by reference, so they must end before the result is
    // read and the locals go away.
    for (std::thread& thread : threads)
        thread.join();
    const std::size_t failedAt = firstFailed.load();
    return failedAt == kNone ? Status{} : failures[failedAt];
}

} // namespace tolvarin::install

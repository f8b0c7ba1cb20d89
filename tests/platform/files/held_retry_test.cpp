#include "platform/files/held_retry.h"

#include "platform/files/files.h"
#include "support/held_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvarin::platform {

namespace {
using std::chrono::milliseconds;

// Steps only when the retry sleeps, and records each pause.
class StepClock final : public base::Clock {
public:
    TimePoint now() override { return now_; }
    bool sleepUntil(TimePoint deadline) override {
        pauses.push_back(std::chrono::duration_cast<milliseconds>(deadline - now_).count());
        now_ = deadline;
        return true;
    }
    std::vector<long long> pauses;

private:
    TimePoint now_{};
};

constexpr unsigned long kHeld = 32;
constexpr unsigned long kOther = 3;
} // namespace

TEST(HeldRetry, RetriesOnlyHeldFailuresForTwoSecondsWithDoublingPauses) {
    struct Case {
        const char* name;
        std::vector<CallOutcome> tries; // the outcome of each try; the last one repeats
        int expectedTries;
        std::vector<long long> expectedPauses;
        unsigned long expectedCode;
    };
    const std::vector<long long> wholeTwoSeconds{10, 20, 40, 80, 160, 250, 250, 250, 250, 250, 250, 190};
    const std::vector<Case> cases{
        {"works at once", {{}}, 1, {}, 0},
        {"held three times, then works",
         {{kHeld, true}, {kHeld, true}, {kHeld, true}, {}},
         4,
         {10, 20, 40},
         0},
        {"held for good", {{kHeld, true}}, 13, wholeTwoSeconds, kHeld},
        {"another failure is not retried", {{kOther, false}}, 1, {}, kOther},
        {"held, then another failure", {{kHeld, true}, {kOther, false}}, 2, {10}, kOther},
    };
    for (const Case& c : cases) {
        StepClock clock;
        int tries = 0;
        const CallOutcome last = retryHeld(
            [&] {
                const std::size_t at =
                    std::min<std::size_t>(static_cast<std::size_t>(tries), c.tries.size() - 1);
                ++tries;
                return c.tries[at];
            },
            clock);
        EXPECT_EQ(tries, c.expectedTries) << c.name;
        EXPECT_EQ(clock.pauses, c.expectedPauses) << c.name;
        EXPECT_EQ(last.code, c.expectedCode) << c.name;
    }
}

TEST(HeldRetry, RenameAndRemovalWaitForAHeldFileAndGiveUpAfterTwoSeconds) {
    struct Case {
        FileCall call;
        int heldTries;
        bool succeeds;
    };
    for (const Case& c :
         {Case{FileCall::Rename, 4, true}, Case{FileCall::Rename, test::HeldFiles::kForever, false},
          Case{FileCall::Remove, 2, true}, Case{FileCall::Remove, test::HeldFiles::kForever, false}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.call == FileCall::Rename ? "rename" : "remove") << " held " << c.heldTries);
        test::TempDir dir;
        const std::string folder = dir.mkdir("Tolvarin");
        dir.write("Tolvarin/Tolvarin.toc", "## Version: 1");
        const std::string moved = dir.sub("moved");
        test::HeldFiles held;
        held.hold(c.call, folder, c.heldTries);
        const Status done = c.call == FileCall::Rename ? renameReplace(folder, moved) : removeTree(folder);
        EXPECT_EQ(done.ok(), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(held.heldTries(), c.heldTries);
            EXPECT_FALSE(test::exists(folder));
            EXPECT_LT(held.waited(), milliseconds(2000));
        } else {
            // The last failure is reported as the system gives it, and nothing has moved.
            EXPECT_NE(done.error().message.find(c.call == FileCall::Rename ? "renommage de " + folder + " en "
                                                                           : "suppression de " + folder),
                      std::string::npos)
                << done.error().message;
            EXPECT_EQ(held.waited(), milliseconds(2000));
            EXPECT_EQ(test::readAll(dir.sub("Tolvarin/Tolvarin.toc")), "## Version: 1");
        }
        EXPECT_EQ(test::exists(moved), c.call == FileCall::Rename && c.succeeds);
    }
}

} // namespace tolvarin::platform

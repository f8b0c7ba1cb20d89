#include "platform/processes/process_exit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace tolvarin::platform {

namespace {
// A static object whose destructor leaves a trace on standard error, where the death test looks.
struct TracesDestruction {
    ~TracesDestruction() { std::fputs("static destructor ran\n", stderr); }
};

// Matches standard error that does not contain `text`.
class Lacks : public testing::MatcherInterface<const std::string&> {
public:
    explicit Lacks(std::string text) : text_(std::move(text)) {}
    bool MatchAndExplain(const std::string& s, testing::MatchResultListener*) const override {
        return s.find(text_) == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "does not contain \"" << text_ << '"'; }

private:
    std::string text_;
};

// A thread that stays blocked for as long as the process lives.
void startBlockedThread() {
    static std::mutex held;
    held.lock();
    std::thread([] { std::lock_guard wait(held); }).detach();
}
} // namespace

TEST(ProcessExit, EndsAtOnceWithTheStatusAndNoStaticDestructors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The control: an ordinary exit runs the static destructor, so the trace would be seen.
    EXPECT_EXIT(
        {
            static TracesDestruction traced;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "static destructor ran");
    EXPECT_EXIT(
        {
            static TracesDestruction traced;
            startBlockedThread();
            platform::exitProcessNow(0);
        },
        testing::ExitedWithCode(0), testing::MakeMatcher(new Lacks("static destructor ran")));
    EXPECT_EXIT(platform::exitProcessNow(3), testing::ExitedWithCode(3), "");
}

} // namespace tolvarin::platform

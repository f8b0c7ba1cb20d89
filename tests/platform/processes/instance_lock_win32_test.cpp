// The named mutex as the single-instance lock: refused to a second attempt in this process and in another
// process of the same session while held, free again once released.
#include "platform/processes/instance_lock.h"
#include "platform/processes/process_start.h"
#include "platform/win32_test_fixtures.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
// Whether a second process (platform_probe) gets the lock.
bool otherProcessGets(const std::string& name) {
    const Result<int> run =
        platform::runHiddenAndWait(pathText(fixtureProgram(L"platform_probe.exe")), {"lock", name});
    EXPECT_TRUE(run.ok()) << run.error().message;
    return run.ok() && run.value() == 0;
}
} // namespace

TEST(InstanceLock, HeldMutexRefusesOtherAttemptsAndProcesses) {
    const std::string name = "TolvarinTest-" + std::to_string(GetCurrentProcessId());
    platform::InstanceLock lock = platform::tryAcquireInstanceLock(name, "");
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(platform::tryAcquireInstanceLock(name, "").held());
    EXPECT_FALSE(otherProcessGets(name));
    EXPECT_TRUE(platform::tryAcquireInstanceLock(name + "-other", "").held());

    lock = platform::InstanceLock();
    EXPECT_TRUE(otherProcessGets(name));
    EXPECT_TRUE(platform::tryAcquireInstanceLock(name, "").held());
}

} // namespace tolvarin::platform

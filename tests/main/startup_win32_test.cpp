// The start-up step turns off Windows' critical-error boxes before anything looks at a drive.
#include "main/startup.h"

#include "platform/files/error_mode.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tolvarin::main {

TEST(Startup, TurnsOffCriticalErrorBoxesFirst) {
    SetErrorMode(0);
    ASSERT_FALSE(platform::criticalErrorsQuiet());
    initProcessValues();
    EXPECT_NE(GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
    EXPECT_TRUE(platform::criticalErrorsQuiet());
}

} // namespace tolvarin::main

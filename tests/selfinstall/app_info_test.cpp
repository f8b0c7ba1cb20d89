// The release record the self-update reads.
#include "selfinstall/app_info.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

// Checks that the decoder takes version and sha256 from a JSON object, skips unknown keys, and
// fails on broken JSON or a version given as a number.
TEST(DecodeAppInfo, ReadsItsTwoKeysAndIgnoresOthers) {
    const Result<AppInfo> info = decodeAppInfo(R"({"sha256":"ab","extra":[1],"version":"0.5"})");
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->Version, "0.5");
    EXPECT_EQ(info->Sha256, "ab");
    EXPECT_FALSE(decodeAppInfo("[").ok());
    EXPECT_FALSE(decodeAppInfo(R"({"version":4})").ok());
}

} // namespace tolvarin::selfinstall

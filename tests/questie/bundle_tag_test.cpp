/*
 * Pins the exact form matchBundleTag accepts: "bundle/", a version, "+", a second version, each
 * with at most one lower-case v that is dropped from the result.
 */
#include "questie/bundle_tag.h"

#include <gtest/gtest.h>

namespace tolvarin::questie {

namespace {
TEST(BundleTag, ReadsBothVersionsWithOrWithoutV) {
    for (const char* tag :
         {"bundle/10.1.2+2.3.4", "bundle/v10.1.2+2.3.4", "bundle/10.1.2+v2.3.4", "bundle/v10.1.2+v2.3.4"}) {
        const auto versions = matchBundleTag(tag);
        ASSERT_TRUE(versions) << tag;
        EXPECT_EQ(versions->questie, "10.1.2") << tag;
        EXPECT_EQ(versions->questieDb, "2.3.4") << tag;
    }
    // Dots alone count as a version; no digit is required.
    EXPECT_EQ(matchBundleTag("bundle/..+.")->questie, "..");
}

TEST(BundleTag, RefusesAnythingElse) {
    // The whole tag has to fit, so a suffix, a space or a third part refuses it.
    for (const char* tag :
         {"bundle/10.1.2+2.3.4-rc1", "bundle/10.1a+2", "bundle/+2", "bundle/1+", "bundle/1", "Bundle/1+2",
          "bundle/1+2 ", " bundle/1+2", "bundle/vv1+2", "bundle/V1+2", "bundle/1++2", "bundle/1+2+3",
          "bundle/\xD9\xA3+2", "bundle/1,2+3", "v10.1.2", ""})
        EXPECT_FALSE(matchBundleTag(tag)) << tag;
}
} // namespace

} // namespace tolvarin::questie

/*
 * Checks the order of version strings that decides whether one addon version is newer than
 * another. Versions compare part by part as signed 64-bit numbers, with missing or unreadable
 * parts counting as 0, so equal versions may be spelled differently and neither is newer.
 */
#include "install/version_order.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tolvarin::install {

TEST(Newer, WorkedTable) {
    struct Case {
        const char* a;
        const char* b;
        bool want;
    };
    // One leading lowercase v is dropped, so vv2 leaves v2, which is no number and counts as 0, as
    // V2 does. The part 3-beta is also 0: 1.2.3-beta compares as 1.2.0 and loses to 1.2.2. An
    // empty part is 0 too, so 1..2 beats 1.0.1 in the third part. A minus sign is read, which puts
    // 1.-1 below 1.0.
    const Case cases[] = {
        {"1.2.10", "1.2.9", true},
        {"1.2.9", "1.2.10", false},
        {"0.4.4", "0.4.10", false},
        {"v1.3", "1.3", false},
        {"1.3", "v1.3", false},
        {"1.3.0", "1.3", false},
        {"1.3.1", "1.3", true},
        {"1.3", "", true},
        {"0.1", "", true},
        {"", "1.3", false},
        {"", "", false},
        {"1.2.3-beta", "1.2.2", false},
        {"1.2.2", "1.2.3-beta", true},
        {"V2", "1", false},
        {"01.5", "1.5", false},
        {"1.-1", "1.0", false},
        {"1..2", "1.0.1", true},
        {"1.10", "1.9", true},
        {"1.0", "1", false},
        {"1", "1.0", false},
        {"vv2", "1", false},
        {" 2", "1", false},
        {"+2", "1", true},
        {"v0.4.5", "0.4.4", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newer(c.a, c.b), c.want) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(Newer, HugePartsSaturate) {
    const std::string max = "9223372036854775807";
    // Both directions stop at the limit instead of wrapping, which would make a huge version look
    // negative and old.
    EXPECT_EQ(versionPartValue("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(versionPartValue("-99999999999999999999"), std::numeric_limits<std::int64_t>::min());
    // Beyond the range the value stops at the limit: a larger number is equal, not newer.
    EXPECT_FALSE(newer("1.99999999999999999999", "1." + max));
    EXPECT_FALSE(newer("1." + max, "1.99999999999999999999"));
    // Just below the limit the values are still exact, so a difference of one counts.
    EXPECT_TRUE(newer("1." + max, "1.9223372036854775806"));
    EXPECT_FALSE(newer("1.-99999999999999999999", "1.-9223372036854775808"));
    // Not a number at all, however long: 0.
    EXPECT_EQ(versionPartValue("99999999999999999999x"), 0);
}

} // namespace tolvarin::install

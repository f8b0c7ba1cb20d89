/*
 * Checks that TOLVARIN_TRY_ASSIGN either binds the value of a Result or returns its error from the
 * enclosing function, using small helpers whose outcome the tests choose by flag.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tolvarin {

namespace {
Result<std::unique_ptr<int>> made(bool ok) {
    if (!ok)
        return Error{"pas de valeur"};
    return std::make_unique<int>(7);
}

// Doubles the made value; `reached` records that the code after the assignment ran.
Result<int> doubled(bool ok, bool& reached) {
    // A unique_ptr cannot be copied, so this compiles only if the macro moves the value out of the
    // Result.
    TOLVARIN_TRY_ASSIGN(auto value, made(ok));
    reached = true;
    return *value * 2;
}

Status twice(bool first, bool second, int& sum) {
    TOLVARIN_TRY_ASSIGN(const auto a, made(first));
    // A second use in the same scope: names the macro declares must not clash. When this one
    // fails, sum is still untouched.
    TOLVARIN_TRY_ASSIGN(const auto b, made(second));
    sum = *a + *b;
    return {};
}
} // namespace

TEST(Error, AssigningTryGivesTheValueOrReturnsTheError) {
    bool reached = false;
    const Result<int> good = doubled(true, reached);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 14);
    EXPECT_TRUE(reached);

    reached = false;
    const Result<int> bad = doubled(false, reached);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "pas de valeur");
    EXPECT_FALSE(reached);
}

TEST(Error, AssigningTryTwiceInOneFunction) {
    int sum = 0;
    ASSERT_TRUE(twice(true, true, sum).ok());
    EXPECT_EQ(sum, 14);
    sum = 0;
    const Status failed = twice(true, false, sum);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "pas de valeur");
    // The first value was made, yet the early return came before the addition.
    EXPECT_EQ(sum, 0);
}

} // namespace tolvarin

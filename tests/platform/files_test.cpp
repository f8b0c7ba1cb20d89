/*
 * Checks readFile and readFileInto on small temporary files: a limit shortens the result without
 * making it an error, and a reused buffer ends up with the bytes of the latest file alone.
 */
#include "platform/files/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

TEST(Files, ReadsUpToTheLimit) {
    test::TempDir dir;
    const std::string file = dir.write("file.lua", "0123456789");
    struct Case {
        std::uint64_t limit;
        std::string bytes;
    };
    // A limit of 0 is a successful empty read, and 10 is exactly the file's size.
    for (const Case& c : {Case{0, ""}, Case{4, "0123"}, Case{10, "0123456789"}, Case{kNoLimit, "0123456789"}})
        EXPECT_EQ(readFile(file, c.limit).value(), c.bytes) << c.limit;
}

TEST(Files, ReadIntoAReusedBufferKeepsNothingOfTheFileBefore) {
    test::TempDir dir;
    const std::string longer = dir.write("longer.lua", "0123456789");
    const std::string shorter = dir.write("shorter.lua", "abc");
    const std::string empty = dir.write("empty.lua", "");
    // The files go from longest to empty, so leftovers would show: "abc" written over the first
    // content would read "abc3456789".
    std::string buffer;
    ASSERT_TRUE(readFileInto(longer, buffer).ok());
    EXPECT_EQ(buffer, "0123456789");
    ASSERT_TRUE(readFileInto(shorter, buffer).ok());
    EXPECT_EQ(buffer, "abc");
    ASSERT_TRUE(readFileInto(empty, buffer).ok());
    EXPECT_EQ(buffer, "");
    ASSERT_TRUE(readFileInto(longer, buffer, 5).ok());
    EXPECT_EQ(buffer, "01234");
    EXPECT_FALSE(readFileInto(dir.sub("missing.lua"), buffer).ok());
}

} // namespace tolvarin::platform

#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"

#include "support/held_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin::platform {

namespace {
// The error of a failed call, none for a success.
template <class Outcome> std::optional<Error> failure(const Outcome& outcome) {
    if (outcome.ok())
        return std::nullopt;
    return outcome.error();
}
} // namespace

TEST(Files, ReadsUpToTheLimit) {
    test::TempDir dir;
    const std::string file = dir.write("file.lua", "0123456789");
    struct Case {
        std::uint64_t limit;
        std::string bytes;
    };
    for (const Case& c : {Case{0, ""}, Case{4, "0123"}, Case{10, "0123456789"}, Case{kNoLimit, "0123456789"}})
        EXPECT_EQ(readFile(file, c.limit).value(), c.bytes) << c.limit;
}

TEST(Files, ReadIntoAReusedBufferKeepsNothingOfTheFileBefore) {
    test::TempDir dir;
    const std::string longer = dir.write("longer.lua", "0123456789");
    const std::string shorter = dir.write("shorter.lua", "abc");
    const std::string empty = dir.write("empty.lua", "");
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

TEST(Files, FailuresTellAMissingPathApart) {
    test::TempDir dir;
    const std::string file = dir.write("file.lua", "x");
    const std::string folder = dir.mkdir("folder");
    const std::string missing = dir.sub("missing.lua");
    const std::string underMissing = dir.sub("gone/file.lua");
    struct Case {
        const char* what;
        std::optional<Error> error;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"read missing", failure(readFile(missing)), ErrorKind::NotFound},
        {"read under a missing folder", failure(readFile(underMissing)), ErrorKind::NotFound},
        {"read a folder", failure(readFile(folder)), ErrorKind::None},
        {"info missing", failure(fileInfo(missing)), ErrorKind::NotFound},
        {"rename missing", failure(renameReplace(missing, dir.sub("to.lua"))), ErrorKind::NotFound},
        {"open missing", failure(RandomAccessFile::open(missing)), ErrorKind::NotFound},
        {"create under a missing folder", failure(FileWriter::create(underMissing, CreateMode::Truncate)),
         ErrorKind::NotFound},
        {"create over an existing file", failure(FileWriter::create(file, CreateMode::Exclusive)),
         ErrorKind::None},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.error) << c.what;
        EXPECT_EQ(c.error->kind, c.kind) << c.what << ": " << c.error->message;
    }
}

TEST(Files, ARenameOrRemovalThatStaysHeldSaysSo) {
    test::TempDir dir;
    const std::string file = dir.write("file.lua", "x");
    const std::string to = dir.sub("to.lua");
    test::HeldFiles held;
    held.hold(FileCall::Rename, file);
    held.hold(FileCall::Remove, file);
    const Status moved = renameReplace(file, to);
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().kind, ErrorKind::Held);
    EXPECT_TRUE(moved.error().message.starts_with("renommage de " + file + " en " + to + " : "))
        << moved.error().message;
    const Status removed = removeTree(file);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().kind, ErrorKind::Held);
    EXPECT_TRUE(removed.error().message.starts_with("suppression de " + file + " : "))
        << removed.error().message;
    EXPECT_TRUE(hasEntry(file));
}

} // namespace tolvarin::platform

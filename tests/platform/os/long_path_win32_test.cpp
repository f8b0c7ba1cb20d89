// The file functions under a destination of about 300 characters, longer than the plain form allows, and
// the messages and final paths they give: never in the long form.
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/processes/self_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
TEST(LongPaths, FileFunctionsWorkPastTheOldLimit) {
    test::TempDir dir("long-é");
    // A deep folder as a game in a long profile path reaches it, written with a '/' and a ".." on the way.
    std::string deep = dir.path();
    while (deep.size() < 300)
        deep += "\\Interface AddOns Hélène O’Brien";
    const std::string folder = deep + "\\.tolvarin-new\\Questie\\Libs";
    ASSERT_GT(folder.size(), 300u);
    ASSERT_TRUE(makeDirs(folder).ok()) << folder;
    ASSERT_TRUE(makeDirs(folder).ok()); // an existing folder is success

    const std::string file = folder + "\\AceAddon-3.0.lua";
    ASSERT_TRUE(writeFile(file, "local addon = {}\n").ok());
    EXPECT_EQ(readFile(folder + "/../Libs/./AceAddon-3.0.lua").value(), "local addon = {}\n");
    auto info = fileInfo(file);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->size, 17u);

    {
        auto writer = FileWriter::create(folder + "\\chunk.bin", CreateMode::Exclusive);
        ASSERT_TRUE(writer.ok()) << writer.error().message;
        ASSERT_TRUE(writer.value()->write("0123456789").ok());
        ASSERT_TRUE(writer.value()->close().ok());
        auto random = RandomAccessFile::open(folder + "\\chunk.bin");
        ASSERT_TRUE(random.ok()) << random.error().message;
        char byte = 0;
        ASSERT_TRUE(random.value()->readAt(7, &byte, 1).ok());
        EXPECT_EQ(byte, '7');
    }
    {
        auto log = AppendFile::open(folder + "\\app.log");
        ASSERT_TRUE(log);
        EXPECT_TRUE(log->write("line\n"));
    }

    const std::string moved = deep + "\\Questie";
    ASSERT_TRUE(renameReplace(deep + "\\.tolvarin-new\\Questie", moved).ok());
    auto listed = listFolder(moved + "\\Libs");
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ((*listed)[0].name, "AceAddon-3.0.lua");
    EXPECT_EQ(statusFollowingLinks(moved), EntryKind::Folder);
    EXPECT_FALSE(isLinkOrJunction(moved));

    const std::string real = resolvedPath(moved + "\\Libs\\AceAddon-3.0.lua");
    // Whatever the final name comes back as, it is never in the long form.
    EXPECT_FALSE(real.starts_with("\\\\?\\")) << real;

    // Messages name the path as it was given.
    const std::string missing = deep + "\\missing.lua";
    auto failed = readFile(missing);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message.starts_with("ouverture de " + missing + " : "))
        << failed.error().message;

    ASSERT_TRUE(removeTree(deep + "\\Questie").ok());
    EXPECT_FALSE(statusFollowingLinks(moved).has_value());
    ASSERT_TRUE(removeTree(dir.path() + "\\Interface AddOns Hélène O’Brien").ok());
    EXPECT_EQ(listFolder(dir.path())->size(), 0u);
}
} // namespace

} // namespace tolvarin::platform

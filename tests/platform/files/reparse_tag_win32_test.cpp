#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/reparse_tag.h"
#include "platform/files/reparse_tag_win32.h"
#include "platform/os/paths.h"
#include "platform/os/text_win32.h"
#include "support/held_files.h"
#include "support/temp_dir.h"
#include "support/unix_link_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tolvarin::platform {

namespace {
// The system's own definitions agree with the table of reparse_tag_test.cpp: a name surrogate is never
// entered, any other tag is.
TEST(ReparseTagWin32, NameSurrogatesAsTheSystemDefinesThem) {
    const DWORD tags[] = {
        IO_REPARSE_TAG_CLOUD,         IO_REPARSE_TAG_CLOUD_1,     IO_REPARSE_TAG_CLOUD_3,
        IO_REPARSE_TAG_CLOUD_F,       IO_REPARSE_TAG_ONEDRIVE,    IO_REPARSE_TAG_PROJFS,
        IO_REPARSE_TAG_DEDUP,         IO_REPARSE_TAG_WOF,         IO_REPARSE_TAG_HSM,
        IO_REPARSE_TAG_SYMLINK,       IO_REPARSE_TAG_MOUNT_POINT, IO_REPARSE_TAG_GLOBAL_REPARSE,
        IO_REPARSE_TAG_WCI_TOMBSTONE, IO_REPARSE_TAG_AF_UNIX,     IO_REPARSE_TAG_APPEXECLINK};
    for (const DWORD tag : tags)
        EXPECT_EQ(entersReparseTag(tag), !IsReparseTagNameSurrogate(tag)) << std::hex << tag;
}

TEST(ReparseTagWin32, WhichEntriesAWalkEnters) {
    struct Case {
        const char* name;
        DWORD attributes;
        DWORD tag;
        bool entered;
    };
    const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
    const DWORD reparse = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    // FILE_ATTRIBUTE_PINNED and FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, which MinGW's headers lack.
    const DWORD pinned = 0x00080000;
    const DWORD recallOnRead = 0x00400000;
    const Case cases[] = {
        {"folder", folder, 0, true},
        {"file", FILE_ATTRIBUTE_ARCHIVE, 0, false},
        {"OneDrive folder", reparse | pinned, IO_REPARSE_TAG_CLOUD_3, true},
        {"OneDrive file", FILE_ATTRIBUTE_REPARSE_POINT | recallOnRead, IO_REPARSE_TAG_CLOUD_3, false},
        {"symbolic link", reparse, IO_REPARSE_TAG_SYMLINK, false},
        {"junction", reparse, IO_REPARSE_TAG_MOUNT_POINT, false},
        {"unknown tag", reparse, kUnknownReparseTag, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entersFolder(c.attributes, c.tag), c.entered) << c.name;
}

// A developer's linked addon under Wine is a Unix symbolic link, with no tag: removals, listings and the
// link test leave it unentered, and the folder it points to stays whole. Windows removes such a link as a
// link; Wine cannot remove it at all (error 145), so the removal reports it and it stays a link.
TEST(ReparseTagWin32, AnUntaggedLinkIsNeverEntered) {
    test::TempDir dir{"unix-link"};
    const std::string target = dir.mkdir("dev/Tolvarin");
    const std::string kept = dir.write("dev/Tolvarin/Tolvarin.toc", "## Version: 9.9.9\n");
    dir.write("dev/Tolvarin/Data/Live.lua", "-- live\n");
    dir.write("staging/Questie/Questie.toc", "## Version: 1\n");
    const std::string inside = dir.sub("staging/Tolvarin");
    const test::UnixLink link(target, inside);
    if (!link)
        GTEST_SKIP() << "not under Wine";
    const DWORD attributes = GetFileAttributesW(widePath(inside).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(reparseTagOf(widePath(inside)), kUnknownReparseTag);
    EXPECT_TRUE(isLinkOrJunction(inside));
    const auto entries = listFolder(dir.sub("staging"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "Questie");
    EXPECT_TRUE((*entries)[0].isFolder);
    EXPECT_EQ((*entries)[1].name, "Tolvarin");
    EXPECT_FALSE((*entries)[1].isFolder);

    {
        // The removal retries a folder that stays not empty; its pauses pass on a fake clock.
        test::HeldFiles noWait;
        (void)removeTree(dir.sub("staging"));
        (void)removeTree(inside);
    }
    EXPECT_FALSE(test::exists(dir.sub("staging/Questie"))); // the removal ran, and entered real folders
    EXPECT_TRUE(!test::exists(inside) || isLinkOrJunction(inside));
    EXPECT_EQ(test::readAll(kept), "## Version: 9.9.9\n");
    EXPECT_EQ(test::readAll(dir.sub("dev/Tolvarin/Data/Live.lua")), "-- live\n");
}
} // namespace

} // namespace tolvarin::platform

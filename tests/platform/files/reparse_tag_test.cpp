#include "platform/files/reparse_tag.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolvarin::platform {

namespace {
// Tags as Windows' headers define them, written out so that the table reads the same on every build.
TEST(ReparseTag, OnlyFoldersWhoseContentIsThereAreEntered) {
    struct Case {
        const char* name;
        std::uint32_t tag;
        bool entered;
    };
    const Case cases[] = {
        // Cloud providers' placeholders (OneDrive, iCloud, Dropbox, Google Drive: the cloud filter's tags).
        {"CLOUD", 0x9000001A, true},
        {"CLOUD_1", 0x9000101A, true},
        {"CLOUD_3", 0x9000301A, true},
        {"CLOUD_F", 0x9000F01A, true},
        {"ONEDRIVE", 0x80000021, true},
        // Storage filters that keep the content in place.
        {"PROJFS", 0x9000001C, true},
        {"DEDUP", 0x80000013, true},
        {"WOF", 0x80000017, true},
        {"HSM", 0xC0000004, true},
        {"STORAGE_SYNC", 0x8000001E, true},
        // Name surrogates: another place under this name.
        {"SYMLINK", 0xA000000C, false},
        {"MOUNT_POINT", 0xA0000003, false},
        {"LX_SYMLINK", 0xA000001D, false},
        {"GLOBAL_REPARSE", 0xA0000019, false},
        {"IIS_CACHE", 0xA0000010, false},
        {"WCI_TOMBSTONE", 0xA000001F, false},
        // No tag reported (Wine's Unix links, a listing that gives none).
        {"unknown", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entersReparseTag(c.tag), c.entered) << c.name;
}
} // namespace

} // namespace tolvarin::platform

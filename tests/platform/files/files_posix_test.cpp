#include "platform/files/file_info.h"
#include "platform/files/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tolvarin::platform {

namespace {
TEST(FilesPosix, OnlyRegularFilesAreReadAndNothingElseWaits) {
    test::TempDir dir;
    const std::string fifo = dir.sub("Tolvarin.toc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.mkdir("folder");
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {fifo, "ouverture de " + fifo + " : pas un fichier ordinaire"},
        {"/dev/zero", "ouverture de /dev/zero : pas un fichier ordinaire"},
        {folder, "ouverture de " + folder + " : Is a directory"},
    };
    for (const Case& c : cases) {
        auto read = readFile(c.path);
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(read.error().message, c.message);
        auto opened = RandomAccessFile::open(c.path);
        ASSERT_FALSE(opened.ok()) << c.path;
        EXPECT_EQ(opened.error().message, c.message);
    }

    // A regular file reads whole, and through a link to it.
    const std::string file = dir.write("file.toc", "## Version: 1.0\n");
    ASSERT_EQ(::symlink(file.c_str(), dir.sub("link.toc").c_str()), 0);
    EXPECT_EQ(readFile(dir.sub("link.toc")).value(), "## Version: 1.0\n");
    auto random = RandomAccessFile::open(file);
    ASSERT_TRUE(random.ok());
    char byte = 0;
    ASSERT_TRUE(random.value()->readAt(3, &byte, 1).ok());
    EXPECT_EQ(byte, 'V');
}

// A modification time far from the present (set by hand, a tool, a clock that was wrong) comes back held to
// 2^62 - 1 ns either side of 1970, so that ages computed from it never overflow (the times before 1901 that
// would show the lower bound are more than ext4 and tmpfs store).
TEST(FilesPosix, FileTimesFarOutAreHeldToTheirBound) {
    test::TempDir dir;
    const std::string file = dir.write("SavedVariables.lua", "x");
    struct Case {
        std::int64_t seconds;
        std::int64_t want;
    };
    const Case cases[] = {
        {1'700'000'000, 1'700'000'000'000'000'000},
        {20'000'000'000, 4'611'686'018'427'387'903}, // the year 2603
    };
    for (const Case& c : cases) {
        const timespec times[2] = {{c.seconds, 0}, {c.seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << c.seconds;
        const auto info = fileInfo(file);
        ASSERT_TRUE(info.ok());
        EXPECT_EQ(info.value().modifiedUnixNanos, c.want) << c.seconds;
    }
}

TEST(FilesPosix, ReadsWholeAFileWhoseReportedSizeIsZero) {
    // The system reports a size of 0 for this file, yet it holds the command line.
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/cmdline", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile("/proc/self/cmdline").value(), expected);
    EXPECT_EQ(readFile("/proc/self/cmdline", 3).value(), expected.substr(0, 3));
}
} // namespace

} // namespace tolvarin::platform

/*
 * Checks which sets of unpack targets stepsIndependent accepts as unable to touch the same path.
 * One ordinary tree passes; each other case holds a single reason for refusal.
 */
#include "install/parallel_steps.h"

#include "platform/os/paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvarin::install {

namespace {
bool independent(const std::vector<std::pair<std::string, bool>>& targets) {
    // Sized up front because the steps keep pointers into it; growing it later would leave them
    // dangling.
    std::vector<ZipEntry> entries(targets.size());
    std::vector<UnpackStep> steps;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        entries[i].isDirectory = targets[i].second;
        std::string target = "/stage/" + targets[i].first;
        std::replace(target.begin(), target.end(), '/', platform::kPathSeparator);
        steps.push_back(UnpackStep{&entries[i], target});
    }
    // Length of the staging prefix, 7, unchanged by the separator replacement.
    return stepsIndependent(steps, std::string("/stage/").size());
}

TEST(ExtractParallel, TargetsThatCouldMeetAreUnpackedInOrder) {
    EXPECT_TRUE(
        independent({{"Q/a.lua", false}, {"Q/b.lua", false}, {"Q/sub", true}, {"Q/sub/c.lua", false}}));
    EXPECT_FALSE(independent({{"Q/a.lua", false}, {"Q/a.lua", false}}));   // same file twice
    EXPECT_FALSE(independent({{"Q/a.lua", false}, {"Q/A.LUA", false}}));   // same file on Windows
    EXPECT_FALSE(independent({{"Q/sub", false}, {"Q/sub/c.lua", false}})); // a file where a folder goes
    EXPECT_FALSE(independent({{"Q/Sub", false}, {"Q/sub", true}}));
    // These names differ, yet one non-ASCII name is enough to refuse the set, as is the ~ below.
    EXPECT_FALSE(independent({{"Q/\xC3\xA9.lua", false}, {"Q/b.lua", false}})); // case rules of the system
    EXPECT_FALSE(independent({{"Q/LONGNA~1.LUA", false}, {"Q/b.lua", false}})); // short-name aliases
}
} // namespace

} // namespace tolvarin::install

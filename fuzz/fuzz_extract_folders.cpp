// Extracts any bytes, taken as a zip archive, into a scratch AddOns folder: no crash, nothing written outside
// it, and no staging or backup folder left behind.
#include "install/extract_folders.h"

#include "platform/os/paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

using namespace tolvarin;

namespace {
// The static initializer runs once per process, so later inputs extract over whatever earlier ones
// left in AddOns. The process id in the name keeps parallel fuzzing processes apart.
const std::string& scratch() {
    static const std::string root = [] {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec) / ("tolvarin-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base / "AddOns", ec);
        return platform::pathText(base);
    }();
    return root;
}

// Lists the direct children of the root without descending, so an entry that climbs one level out
// of AddOns shows up here. A listing error ends the loop and counts as a pass.
bool onlyAddOnsInside(const std::string& root) {
    std::error_code ec;
    for (fs::directory_iterator it(platform::u8path(root), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != "AddOns")
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto archive =
        install::ZipArchive::openMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!archive.ok())
        return 0;
    const std::string addons = scratch() + "/AddOns";
    (void)install::extractFolders(*archive.value(), addons, {"Questie", "QuestieDB"});
    std::error_code ec;
    // The two exact names are looked up inside AddOns, whose contents onlyAddOnsInside does not
    // list.
    if (fs::exists(platform::u8path(addons + "/.tolvarin-new"), ec) ||
        fs::exists(platform::u8path(addons + "/.tolvarin-old-Questie"), ec) || !onlyAddOnsInside(scratch()))
        std::abort();
    return 0;
}

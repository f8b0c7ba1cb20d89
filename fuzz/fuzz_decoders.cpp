// Decoders of outside bytes, one libFuzzer target each (the build defines TOLVARIN_FUZZ_DECODER): any bytes
// must decode or be refused without a crash, a sanitizer report or an unbounded allocation.
#include "core/state.h"
#include "install/addon_info.h"
#include "install/version_order.h"
#include "main/options.h"
#include "platform/files/files.h"
#include "questie/latest_questie.h"
#include "selfinstall/self_update.h"
#include "sync/manifest.h"
#include "sync/share_data.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace tolvarin;

namespace {
// A folder of this process's own, for the decoders that read files by path.
const std::string& scratch() {
    static const std::string dir = [] {
        std::string d =
            std::filesystem::temp_directory_path().string() + "/tolvarin-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(d + "/Tolvarin");
        return d;
    }();
    return dir;
}

void decode(std::string_view bytes) {
    const std::string_view decoder = TOLVARIN_FUZZ_DECODER;
    if (decoder == "state") {
        const core::State state = core::decodeState(bytes);
        // What was decoded encodes and decodes to the same bytes. Bytes that are not UTF-8 are written as
        // the escaped replacement character, which decodes to the character itself: the text is stable from
        // the second encoding on.
        const std::string once = core::encodeState(state);
        const std::string twice = core::encodeState(core::decodeState(once));
        if (core::encodeState(core::decodeState(twice)) != twice)
            std::abort();
    } else if (decoder == "manifest") {
        (void)sync::decodeManifest(bytes);
    } else if (decoder == "addon_info") {
        (void)install::decodeAddonInfo(bytes);
    } else if (decoder == "app_info") {
        // The self-update orders the published version against its own, whatever the text.
        auto info = selfinstall::decodeAppInfo(bytes);
        if (info.ok())
            (void)install::newer(info->Version, "0.4.4");
    } else if (decoder == "releases") {
        auto releases = questie::decodeReleases(bytes);
        if (releases.ok())
            (void)questie::chooseQuestieRelease(releases.value());
    } else if (decoder == "build_info") {
        (void)wow::parseBuildInfo(bytes);
    } else if (decoder == "share_data") {
        (void)sync::shareDataValue(bytes);
    } else if (decoder == "options") {
        // Arguments split at NUL bytes.
        std::vector<std::string> args;
        std::string current;
        for (const char c : bytes) {
            if (c == '\0') {
                args.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        args.push_back(current);
        (void)main::parseOptions(args, "https://api.example");
    } else if (decoder == "toc") {
        if (!platform::writeFile(scratch() + "/Tolvarin/Tolvarin.toc", bytes).ok())
            std::abort();
        (void)wow::tocVersion(scratch() + "/Tolvarin");
    } else if (decoder == "flavor_info") {
        if (!platform::writeFile(scratch() + "/.flavor.info", bytes).ok())
            std::abort();
        (void)wow::flavorProduct(scratch());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

// Lays out the tree of the sync benchmarks: bench_sync_tree ROOT DATA
//   ROOT: an install root with 3 clients carrying the guide addon (at the published version 1.2.0) and
//         Questie, each with 10 accounts whose saved-variables file is a 5 MiB Lua file (saved_lua.h) with
//         shareData true, last modified 5 minutes ago;
//   DATA: the program's data folder, whose state.json names ROOT, holds every file's digest as uploaded and
//         the Questie check as done now, so that a full sync finds nothing to send or install.
// The same bytes every time; existing files are rewritten.
#include "base/timestamp.h"
#include "core/sha.h"
#include "core/state.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "saved_lua.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace tolvarin;

namespace {
constexpr std::size_t kSavedSize = 5u << 20;

bool put(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(platform::u8path(path).parent_path(), ec);
    if (Status written = platform::writeFile(path, bytes); !written.ok()) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_sync_tree ROOT DATA\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string data = argv[2];
    core::State state;
    state.WowDir = root;
    state.QuestieChecked = platform::nowLocal();
    std::uint32_t seed = 0;
    std::uint64_t bytes = 0;
    for (const char* name : {"_classic_", "_classic_era_", "_anniversary_"}) {
        const std::string client = platform::joinPath(root, name);
        const std::string addons = platform::joinPath(client, "Interface/AddOns");
        bool ok = put(addons + "/Tolvarin/Tolvarin.toc", "## Title: Tolvarin\n## Version: 1.2.0\n") &&
                  put(addons + "/Questie/Questie.toc", "## Title: Questie\n## Version: 11.2.0\n") &&
                  put(addons + "/QuestieDB/QuestieDB.toc", "## Title: QuestieDB\n## Version: 1.3.0\n");
        std::error_code ec;
        fs::create_directories(platform::u8path(addons + "/Tolvarin/Data"), ec);
        for (int account = 1; ok && account <= 10; ++account) {
            char folder[32];
            std::snprintf(folder, sizeof folder, "ACCOUNT%02d", account);
            const std::string file = client + "/WTF/Account/" + folder + "/SavedVariables/Tolvarin.lua";
            const std::string content = bench::savedLua(++seed, kSavedSize);
            ok = put(file, content);
            fs::last_write_time(platform::u8path(file),
                                fs::file_time_type::clock::now() - std::chrono::minutes(5), ec);
            state.Uploaded[core::sha(content)] = true;
            bytes += content.size();
        }
        if (!ok)
            return 1;
    }
    if (!put(platform::joinPath(data, "state.json"), core::encodeState(state)))
        return 1;
    std::printf("%zu saved files, %llu bytes\n", state.Uploaded.size(),
                static_cast<unsigned long long>(bytes));
    return 0;
}

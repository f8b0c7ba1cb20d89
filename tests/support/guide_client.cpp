/*
 * Prepares what a sync test reads: addGuideClient() puts a client with the addon into the tree,
 * and writeSaved() adds an account's saved variables to it, dated through setAge().
 */
#include "support/guide_client.h"

#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <system_error>

namespace tolvarin::test {

wow::Client addGuideClient(GameTree& tree, const std::string& name, bool dataFolder) {
    const std::string dir = tree.addClient(name);
    tree.installAddon(dir, "Tolvarin", "1.0.0");
    const std::string addon = tree.addons(dir, "Tolvarin");
    std::error_code ec;
    if (dataFolder)
        fs::create_directories(platform::u8path(platform::joinPath(addon, "Data")), ec);
    return wow::Client{dir, addon};
}

std::string writeSaved(const wow::Client& client, std::string_view account, std::string_view content,
                       std::chrono::nanoseconds age) {
    const fs::path folder = platform::u8path(client.Dir) / platform::u8path("WTF") /
                            platform::u8path("Account") / platform::u8path(account) /
                            platform::u8path("SavedVariables");
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = platform::pathText(folder / platform::u8path("Tolvarin.lua"));
    (void)platform::writeFile(path, content);
    // Has to follow the write, which itself sets the modification time to now.
    setAge(path, age);
    return path;
}

void setAge(const std::string& path, std::chrono::nanoseconds age) {
    // Counted on the file clock, the one last_write_time() uses, and cast to its tick length.
    // Subtracting a negative age gives a time in the future.
    const auto when =
        std::chrono::file_clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(age);
    std::error_code ec;
    fs::last_write_time(platform::u8path(path), when, ec);
}

} // namespace tolvarin::test

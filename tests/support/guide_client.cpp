#include "support/guide_client.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <system_error>

Client addGuideClient(GameTree& tree, const std::string& name, bool dataFolder) {
    const std::string dir = tree.addClient(name);
    tree.installAddon(dir, "Tolvarin", "1.0.0");
    const std::string addon = tree.addons(dir, "Tolvarin");
    std::error_code ec;
    if (dataFolder)
        fs::create_directories(u8path(joinPath(addon, "Data")), ec);
    return Client{dir, addon};
}

std::string writeSaved(const Client& client, std::string_view account, std::string_view content,
                       std::chrono::nanoseconds age) {
    const fs::path folder =
        u8path(client.Dir) / u8path("WTF") / u8path("Account") / u8path(account) / u8path("SavedVariables");
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = pathText(folder / u8path("Tolvarin.lua"));
    (void)platform::writeFile(path, content);
    setAge(path, age);
    return path;
}

void setAge(const std::string& path, std::chrono::nanoseconds age) {
    const auto when =
        std::chrono::file_clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(age);
    std::error_code ec;
    fs::last_write_time(u8path(path), when, ec);
}

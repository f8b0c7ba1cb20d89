/*
 * Picks out the client folders of the 1.60-and-later line by joining two small text files. For
 * each root, foreverClients builds one product-to-version table, then looks up each client
 * folder's product in it and tests the version found. A file that cannot be read gives an empty
 * table or name, so the clients concerned drop out without an error.
 */
#include "wow/forever_clients.h"

#include "base/text.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "wow/clients.h"
#include "wow/install_roots.h"

namespace tolvarin::wow {

namespace {
constexpr std::size_t kMaxLineBytes = 65535;
// Both files are a few hundred bytes; anything past these sizes is not read.
constexpr std::uint64_t kMaxBuildInfoBytes = 16u << 20;
constexpr std::uint64_t kMaxFlavorBytes = 1u << 20;

// The parts are views into `text`, whose bytes must outlive them. Empty parts are kept: "a||b"
// gives "a", "" and "b", and empty text gives one empty part.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}
} // namespace

std::map<std::string, std::string> parseBuildInfo(std::string_view content) {
    std::map<std::string, std::string> table;
    std::vector<std::string_view> names;
    bool header = true;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.size() > kMaxLineBytes)
            break;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::vector<std::string_view> cells = splitAt(line, '|');
        if (header) {
            for (const std::string_view cell : cells)
                names.push_back(cell.substr(0, cell.find('!')));
            header = false;
            continue;
        }
        std::map<std::string_view, std::string_view> row;
        // Cells meet their columns by position: cells past the header are ignored, and of two
        // columns with one name the later wins.
        for (std::size_t k = 0; k < cells.size() && k < names.size(); ++k)
            row[names[k]] = cells[k];
        const auto product = row.find("Product");
        if (product == row.end() || product->second.empty())
            continue;
        const auto version = row.find("Version");
        // A later row for the same product replaces the earlier. Without a Version column the text
        // is empty, which isForeverVersion turns down.
        table[std::string(product->second)] =
            version == row.end() ? std::string() : std::string(version->second);
    }
    return table;
}

std::map<std::string, std::string> buildVersions(const std::string& root) {
    // The extra byte lets the size test below tell a file exactly at the limit from a longer one.
    auto content = platform::readFile(platform::joinPath(root, ".build.info"), kMaxBuildInfoBytes + 1);
    if (!content.ok())
        return {};
    std::string_view text = *content;
    if (text.size() > kMaxBuildInfoBytes) {
        // Only whole lines of what was read count; the reading ends there.
        const std::size_t lastFeed = text.substr(0, kMaxBuildInfoBytes).rfind('\n');
        text = lastFeed == std::string_view::npos ? std::string_view() : text.substr(0, lastFeed + 1);
    }
    return parseBuildInfo(text);
}

std::string flavorProduct(const std::string& clientFolder) {
    auto content = platform::readFile(platform::joinPath(clientFolder, ".flavor.info"), kMaxFlavorBytes + 1);
    if (!content.ok() || content->size() > kMaxFlavorBytes)
        return {};
    std::string text;
    for (const char c : *content)
        if (c != '\r')
            text += c;
    const std::vector<std::string_view> lines = splitAt(text, '\n');
    return lines.size() >= 2 ? std::string(base::trimSpace(lines[1])) : std::string();
}

bool isForeverVersion(std::string_view version) {
    const std::vector<std::string_view> parts = splitAt(version, '.');
    // "1.60.0" splits into "1", "60", "0" and passes; "1.15.7" fails on 15, "2.60" on its first
    // part, and a bare "1" for want of a second.
    if (parts.size() < 2 || parts[0] != "1")
        return false;
    const base::DecimalText minor = base::readDecimal(parts[1]);
    return minor.kind == base::DecimalText::Kind::Number && minor.value >= 60;
}

std::vector<std::string> foreverClients(const std::string& wowDir) {
    std::vector<std::string> forever;
    for (const std::string& root : wowRoots(wowDir)) {
        const std::map<std::string, std::string> versions = buildVersions(root);
        for (std::string& folder : clientFolders(root)) {
            // A client without a product name gives an empty key, which parseBuildInfo never
            // stores, so the lookup misses.
            const auto it = versions.find(flavorProduct(folder));
            if (it != versions.end() && isForeverVersion(it->second))
                forever.push_back(std::move(folder));
        }
    }
    return forever;
}

} // namespace tolvarin::wow

/*
 * Finds an addon's version by scanning its TOC text line by line up to the first version line.
 * tocVersion builds the path, fileVersionLine reads the file within a size limit, and versionLine
 * does the search.
 */
#include "wow/toc_version.h"

#include "base/text.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"

namespace tolvarin::wow {

namespace {
// A TOC file is a few kilobytes; a larger one than this is treated as unreadable.
constexpr std::uint64_t kMaxTocBytes = 4u << 20;
constexpr std::string_view kPrefix = "## Version:";
} // namespace

std::optional<std::string> versionLine(std::string_view content) {
    while (true) {
        const std::size_t end = content.find('\n');
        const std::string_view line = content.substr(0, end);
        if (line.starts_with(kPrefix))
            return std::string(base::trimSpace(line.substr(kPrefix.size())));
        // Tested after the prefix, so a last line without a line feed still counts.
        if (end == std::string_view::npos)
            return std::nullopt;
        content.remove_prefix(end + 1);
    }
}

std::optional<std::string> fileVersionLine(const std::string& path) {
    auto content = platform::readFile(path, kMaxTocBytes + 1);
    if (!content.ok() || content->size() > kMaxTocBytes)
        return std::nullopt;
    return versionLine(*content);
}

// A missing file, a missing version line and an empty version all come back as the same empty
// text.
std::string tocVersion(const std::string& addonFolder) {
    return fileVersionLine(platform::joinPath(addonFolder, "Tolvarin.toc")).value_or(std::string());
}

} // namespace tolvarin::wow

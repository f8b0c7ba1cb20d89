#include "questie/bundle_tag.h"

namespace tolvarin::questie {

namespace {
// Takes an optional "v" and then one or more digits or dots from the front of `text`.
std::optional<std::string> takeVersion(std::string_view& text) {
    if (!text.empty() && text.front() == 'v')
        text.remove_prefix(1);
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.'))
        ++n;
    if (n == 0)
        return std::nullopt;
    std::string version(text.substr(0, n));
    text.remove_prefix(n);
    return version;
}
} // namespace

std::optional<BundleVersions> matchBundleTag(std::string_view tag) {
    constexpr std::string_view prefix = "bundle/";
    if (!tag.starts_with(prefix))
        return std::nullopt;
    tag.remove_prefix(prefix.size());
    auto questie = takeVersion(tag);
    if (!questie || tag.empty() || tag.front() != '+')
        return std::nullopt;
    tag.remove_prefix(1);
    auto questieDb = takeVersion(tag);
    if (!questieDb || !tag.empty())
        return std::nullopt;
    return BundleVersions{*questie, *questieDb};
}

} // namespace tolvarin::questie

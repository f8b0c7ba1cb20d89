#pragma once
// The tag of a Questie bundle release names both versions: "bundle/" then an optional "v", the Questie
// version (ASCII digits and dots), "+", an optional "v" and the QuestieDB version, with nothing after it.
// This is the whole-text pattern ^bundle/v?([\d.]+)\+v?([\d.]+)$, matched by hand: a tag is outside input,
// and a hand matcher runs in linear time with no recursion, whatever its length.
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::questie {

struct BundleVersions {
    std::string questie;
    std::string questieDb;
};

std::optional<BundleVersions> matchBundleTag(std::string_view tag);

} // namespace tolvarin::questie

/*
 * Turns both versions into lists of part values and compares them from the left; the first pair
 * that differs decides.
 */
#include "install/version_order.h"

#include "base/text.h"

#include <vector>

namespace tolvarin::install {

namespace {
std::vector<std::int64_t> partValues(std::string_view version) {
    if (version.starts_with('v'))
        version.remove_prefix(1);
    std::vector<std::int64_t> values;
    // Yields one value more than there are dots, so even an empty version gives one.
    while (true) {
        const std::size_t dot = version.find('.');
        // Without a further dot, npos as the length takes the whole rest.
        values.push_back(versionPartValue(version.substr(0, dot)));
        if (dot == std::string_view::npos)
            break;
        version.remove_prefix(dot + 1);
    }
    return values;
}
} // namespace

std::int64_t versionPartValue(std::string_view part) {
    const base::DecimalText number = base::readDecimal(part);
    return number.kind == base::DecimalText::Kind::NotANumber ? 0 : number.value;
}

bool newer(std::string_view a, std::string_view b) {
    const std::vector<std::int64_t> va = partValues(a);
    const std::vector<std::int64_t> vb = partValues(b);
    // Runs to the end of the longer list: "1.2" and "1.2.0" are equal, so neither is newer, while
    // "1.10" is newer than "1.9" because 10 > 9.
    for (std::size_t i = 0; i < va.size() || i < vb.size(); ++i) {
        const std::int64_t x = i < va.size() ? va[i] : 0;
        const std::int64_t y = i < vb.size() ? vb[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace tolvarin::install

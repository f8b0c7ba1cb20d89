/*
 * Parses JSON without exceptions and looks members up by key in a case-blind way. The two fit
 * together: a failed parse gives a discarded value, which is not an object, so a lookup in it
 * returns null.
 */
#include "main/json_read.h"

namespace {
bool equalFoldAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

const Json* jsonMember(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const Json* found = nullptr;
    // No early exit, so that a later match replaces an earlier one: {"Id":1,"id":2} gives 2. The
    // pointer refers into the object and is valid only as long as that member is.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (equalFoldAscii(it.key(), key))
            found = &it.value();
    return found;
}

Json parseJson(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

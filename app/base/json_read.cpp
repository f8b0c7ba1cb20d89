/*
 * Turns text into a JSON document and copies typed members out of it. The three JsonFields readers
 * share one path: jsonMember finds the member, a missing or null one is a success that leaves
 * `out` alone, a fitting one is copied, and any other goes to refuse(), where the mode decides.
 * JsonFields holds a reference, so the document must outlive it.
 */
#include "base/json_read.h"

#include "base/format.h"
#include "base/text.h"

#include <limits>

namespace tolvarin::base {

const Json* jsonMember(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const Json* found = nullptr;
    // The loop does not stop at a match, so in {"Id":1,"ID":2} the key "id" finds 2. The pointer
    // leads into `object`.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (equalsIgnoringAsciiCase(it.key(), key))
            found = &it.value();
    return found;
}

Json parseJson(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

Error unreadableJson(std::string_view what) {
    return errorf("%s : JSON illisible", what);
}

Result<Json> parseRecord(std::string_view text, std::string_view what) {
    Json json = parseJson(text);
    // Must come before the type test: a discarded value is neither an object nor null and would
    // get the wrong message.
    if (json.is_discarded())
        return unreadableJson(what);
    if (!json.is_object() && !json.is_null())
        return errorf("%s : un objet JSON est attendu", what);
    return json;
}

JsonFields::WrongType wrongTypeOf(std::string_view what) {
    // The name is copied into the closure, since the callback may be called after the viewed text
    // is gone.
    return [what = std::string(what)](std::string_view key, std::string_view) {
        return errorf("%s : le champ %s n'a pas le type attendu", what, key);
    };
}

Status JsonFields::refuse(std::string_view key, std::string_view expected) const {
    // An empty callback is what marks the lenient mode; the mismatch then counts as success.
    if (!wrongType_)
        return {};
    return wrongType_(key, expected);
}

Status JsonFields::text(std::string_view key, std::string& out) const {
    const Json* member = jsonMember(object_, key);
    if (!member || member->is_null())
        return {};
    if (!member->is_string())
        return refuse(key, "une chaîne");
    out = member->get<std::string>();
    return {};
}

Status JsonFields::flag(std::string_view key, bool& out) const {
    const Json* member = jsonMember(object_, key);
    if (!member || member->is_null())
        return {};
    if (!member->is_boolean())
        return refuse(key, "un booléen");
    out = member->get<bool>();
    return {};
}

Status JsonFields::integer(std::string_view key, std::int64_t& out) const {
    const Json* member = jsonMember(object_, key);
    if (!member || member->is_null())
        return {};
    // The library also calls unsigned numbers integers, hence the second test. Its parser stores
    // -5 as signed and 5 as unsigned, so both branches are needed.
    if (member->is_number_integer() && !member->is_number_unsigned()) {
        out = member->get<std::int64_t>();
        return {};
    }
    // 9223372036854775808 is one above the signed maximum and is refused here instead of turning
    // negative in the cast.
    if (member->is_number_unsigned() &&
        member->get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(member->get<std::uint64_t>());
        return {};
    }
    return refuse(key, "un entier");
}

} // namespace tolvarin::base

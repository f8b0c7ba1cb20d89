/*
 * Reads one member of a JSON object into a typed variable, or returns an error when its type does
 * not fit. The three readers follow one path: look the key up, succeed without touching `out` when
 * the member is missing or null, test the type, then write. Because `out` is written only after
 * the test, the caller's default also survives a refusal.
 */
#include "install/json_fields.h"

#include "main/format.h"

#include <limits>

namespace {
Error wrongType(std::string_view what, std::string_view key) {
    return errorf("%s : le champ %s n'a pas le type attendu", what, key);
}
} // namespace

Error unreadableJson(std::string_view what) {
    return errorf("%s : JSON illisible", what);
}

Status readText(const Json& object, std::string_view key, std::string& out, std::string_view what) {
    const Json* member = jsonMember(object, key);
    if (!member || member->is_null())
        return std::nullopt;
    if (!member->is_string())
        return wrongType(what, key);
    out = member->get<std::string>();
    return std::nullopt;
}

Status readFlag(const Json& object, std::string_view key, bool& out, std::string_view what) {
    const Json* member = jsonMember(object, key);
    if (!member || member->is_null())
        return std::nullopt;
    if (!member->is_boolean())
        return wrongType(what, key);
    out = member->get<bool>();
    return std::nullopt;
}

Status readInteger(const Json& object, std::string_view key, std::int64_t& out, std::string_view what) {
    const Json* member = jsonMember(object, key);
    if (!member || member->is_null())
        return std::nullopt;
    // The library counts unsigned values as integers too. They are kept out of this branch because
    // 9223372036854775808 read as signed would turn negative.
    if (member->is_number_integer() && !member->is_number_unsigned()) {
        out = member->get<std::int64_t>();
        return std::nullopt;
    }
    // 9223372036854775807 passes; one more falls through to the type error, as does 1.0, which is
    // held as a float.
    if (member->is_number_unsigned() &&
        member->get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(member->get<std::uint64_t>());
        return std::nullopt;
    }
    return wrongType(what, key);
}

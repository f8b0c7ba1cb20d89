#pragma once
// Reading JSON records: member keys matched without regard to ASCII letter case, the last matching member
// winning, unknown members ignored. A missing or null member leaves its field as it was. A member of another
// type is skipped in the lenient mode (the field keeps its value) and refused in the strict mode, with the
// caller's message, so that a strict record is either read as published or not at all.
#include "base/error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::base {

using Json = nlohmann::ordered_json;

// The last member of `object` whose key equals `key` ignoring ASCII case; null when none or not an object.
const Json* jsonMember(const Json& object, std::string_view key);

// Parses text without throwing; a discarded value when the text is not valid JSON.
Json parseJson(std::string_view text);

// "%s : JSON illisible" for text that is not one JSON value.
Error unreadableJson(std::string_view what);

// A published record: the text parsed as one JSON object (or null, read as an empty record); otherwise the
// error "%s : JSON illisible" or "%s : un objet JSON est attendu", naming `what`.
Result<Json> parseRecord(std::string_view text, std::string_view what);

class JsonFields {
public:
    // The strict mode's error for `key` holding another type than `expected` ("une chaîne", "un booléen",
    // "un entier").
    using WrongType = std::function<Error(std::string_view key, std::string_view expected)>;

    // Lenient reader.
    explicit JsonFields(const Json& object) : object_(object) {}
    // Strict reader.
    JsonFields(const Json& object, WrongType wrongType) : object_(object), wrongType_(std::move(wrongType)) {}

    Status text(std::string_view key, std::string& out) const;
    Status flag(std::string_view key, bool& out) const;
    // An integer within the signed 64-bit range (a fraction or a larger number is of another type).
    Status integer(std::string_view key, std::int64_t& out) const;

private:
    Status refuse(std::string_view key, std::string_view expected) const;

    const Json& object_;
    WrongType wrongType_;
};

// The strict mode's usual message: "%s : le champ %s n'a pas le type attendu", naming the document.
JsonFields::WrongType wrongTypeOf(std::string_view what);

} // namespace tolvarin::base

#pragma once
// Reading JSON records the forgiving way: member keys matched without regard to ASCII letter case,
// the last matching member winning, unknown members ignored.
#include <nlohmann/json.hpp>

#include <string_view>

using Json = nlohmann::ordered_json;

// The last member of `object` whose key equals `key` ignoring ASCII case; null when none or not an object.
const Json* jsonMember(const Json& object, std::string_view key);

// Parses text without throwing; a discarded value when the text is not valid JSON.
Json parseJson(std::string_view text);

#pragma once
// Typed members of decoded JSON records. A member is found whatever the ASCII case of its key (the last one
// wins); a missing or null member leaves the field as it was; a member of another type is an error, so that
// a record is either read as published or refused.
#include "main/json_read.h"
#include "platform/error.h"

#include <cstdint>
#include <string>
#include <string_view>

// "%s : JSON illisible" for text that is not one JSON value.
Error unreadableJson(std::string_view what);

// Each returns an error naming `what` and the key when the member has another type.
Status readText(const Json& object, std::string_view key, std::string& out, std::string_view what);
Status readFlag(const Json& object, std::string_view key, bool& out, std::string_view what);
// An integer within the signed 64-bit range (a fraction or a larger number is of another type).
Status readInteger(const Json& object, std::string_view key, std::int64_t& out, std::string_view what);

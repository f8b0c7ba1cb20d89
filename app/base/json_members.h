#pragma once
// Splitting a JSON object into its members without building its values: every value is checked against the
// JSON grammar and handed back as its text, so a caller decodes only the members it knows. Values are checked
// for their form only (numbers of any magnitude, strings with any \u escape, lone surrogates included), so a
// member the caller ignores cannot make the whole object unreadable. Time and memory are linear in the size
// of the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::base {

struct JsonMemberText {
    std::string key;        // the key with its escapes decoded
    bool keyReadable;       // false when an escape of the key cannot be decoded (the key is then empty)
    std::string_view value; // the value's text, without the white space around it
};

// The members of the object that `text` holds (white space allowed around it), in order, duplicates
// included; nothing when the text is not one JSON object.
std::optional<std::vector<JsonMemberText>> objectMembers(std::string_view text);

} // namespace tolvarin::base

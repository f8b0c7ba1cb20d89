/*
 * Converts State to and from the JSON text of state.json. Encoding writes members by hand in a
 * fixed order and omits several fields at their default; decoding starts from a default State and
 * overwrites only what it can read, so an omitted member comes back as that default. A new field
 * needs a line in both directions.
 */
#include "core/state.h"

#include "base/json_members.h"
#include "base/json_read.h"
#include "base/json_text.h"
#include "base/text.h"

namespace tolvarin::core {

namespace {
// Writes the key unescaped and the value as it stands, so the caller passes a plain key and
// finished JSON text. Only the closing member sets `last`, which drops the comma.
void member(std::string& out, const char* key, const std::string& valueText, bool last = false) {
    out += " \"";
    out += key;
    out += "\": ";
    out += valueText;
    out += last ? "\n" : ",\n";
}

} // namespace

std::string encodeState(const State& s) {
    std::string out = "{\n";
    if (!s.WowDir.empty())
        member(out, "wowDir", base::jsonString(s.WowDir));
    std::string uploaded;
    if (s.Uploaded.empty()) {
        uploaded = "{}";
    } else {
        uploaded = "{\n";
        std::size_t i = 0;
        for (const auto& [key, value] : s.Uploaded) {
            uploaded += "  " + base::jsonString(key) + ": " + (value ? "true" : "false");
            // The counter rises before the comparison: with two digests it is 1 after the first,
            // giving a comma, and 2 after the second, giving none.
            uploaded += ++i < s.Uploaded.size() ? ",\n" : "\n";
        }
        uploaded += " }";
    }
    member(out, "uploaded", uploaded);
    member(out, "lastUpload", base::jsonString(base::rfc3339(s.LastUpload)));
    member(out, "dataDate", base::jsonString(s.DataDate));
    if (s.ShortcutsDone)
        member(out, "shortcutsDone", "true");
    if (!s.InstalledVersion.empty())
        member(out, "installedVersion", base::jsonString(s.InstalledVersion));
    if (!s.RejectedAppSha256.empty())
        member(out, "rejectedAppSha256", base::jsonString(s.RejectedAppSha256));
    if (s.WelcomePending)
        member(out, "welcomePending", "true");
    if (!s.AddonVersion.empty())
        member(out, "addonVersion", base::jsonString(s.AddonVersion));
    if (s.QuestieMissing)
        member(out, "questieMissing", "true");
    // Exactly one member ends the object: questieLatest when there is one, otherwise
    // questieChecked. A member added after them has to take over the `last` flag.
    const bool hasLatest = !s.QuestieLatest.empty();
    member(out, "questieChecked", base::jsonString(base::rfc3339(s.QuestieChecked)), !hasLatest);
    if (hasLatest)
        member(out, "questieLatest", base::jsonString(s.QuestieLatest), true);
    out += "}";
    return out;
}

std::optional<State> decodeStateObject(std::string_view bytes) {
    const auto members = base::objectMembers(bytes);
    if (!members)
        return std::nullopt;
    // The last member of each known key, matched without regard to letter case; the others are never
    // decoded, whatever they hold.
    std::map<std::string, std::string_view> known;
    for (const base::JsonMemberText& m : *members)
        if (m.keyReadable)
            known[base::asciiLower(m.key)] = m.value;
    // A missing key yields a null value, which fails the type tests below, so the field keeps its
    // default.
    auto scalar = [&](const char* key) {
        const auto it = known.find(base::asciiLower(key));
        return it == known.end() ? base::Json() : base::parseJson(it->second);
    };
    auto text = [&](const char* key, std::string& field) {
        if (const base::Json v = scalar(key); v.is_string())
            field = v.get<std::string>();
    };
    auto flag = [&](const char* key, bool& field) {
        if (const base::Json v = scalar(key); v.is_boolean())
            field = v.get<bool>();
    };
    // A string that does not parse as a time also leaves the field unchanged.
    auto time = [&](const char* key, base::Timestamp& field) {
        if (const base::Json v = scalar(key); v.is_string())
            if (auto t = base::parseRfc3339(v.get_ref<const std::string&>()))
                field = *t;
    };

    State s;
    text("wowDir", s.WowDir);
    // Digest keys keep their letter case, unlike the top-level keys. If the value is not an
    // object, the map stays empty.
    if (const auto up = known.find("uploaded"); up != known.end()) {
        // Keys of another type of value are skipped; a key given twice takes its last value.
        // The file lists them in ascending order, so each insertion lands at the end in constant time.
        if (auto digests = base::objectMembers(up->second))
            for (base::JsonMemberText& m : *digests)
                if (m.keyReadable && (m.value == "true" || m.value == "false"))
                    s.Uploaded.insert_or_assign(s.Uploaded.end(), std::move(m.key), m.value == "true");
    }
    time("lastUpload", s.LastUpload);
    text("dataDate", s.DataDate);
    flag("shortcutsDone", s.ShortcutsDone);
    text("installedVersion", s.InstalledVersion);
    text("rejectedAppSha256", s.RejectedAppSha256);
    flag("welcomePending", s.WelcomePending);
    text("addonVersion", s.AddonVersion);
    flag("questieMissing", s.QuestieMissing);
    time("questieChecked", s.QuestieChecked);
    text("questieLatest", s.QuestieLatest);
    return s;
}

// Damaged text and an empty object both give the default state here; a caller that must tell them
// apart uses decodeStateObject.
State decodeState(std::string_view bytes) {
    return decodeStateObject(bytes).value_or(State{});
}

} // namespace tolvarin::core

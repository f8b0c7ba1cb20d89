#include "core/state.h"

#include "base/json_read.h"
#include "base/json_text.h"

namespace {
void member(std::string& out, const char* key, const std::string& valueText, bool last = false) {
    out += " \"";
    out += key;
    out += "\": ";
    out += valueText;
    out += last ? "\n" : ",\n";
}

void readTime(const Json& object, const char* key, Timestamp& field) {
    if (const Json* v = jsonMember(object, key); v && v->is_string())
        if (auto t = parseRfc3339(v->get_ref<const std::string&>()))
            field = *t;
}
} // namespace

std::string encodeState(const State& s) {
    std::string out = "{\n";
    if (!s.WowDir.empty())
        member(out, "wowDir", jsonString(s.WowDir));
    std::string uploaded;
    if (s.Uploaded.empty()) {
        uploaded = "{}";
    } else {
        uploaded = "{\n";
        std::size_t i = 0;
        for (const auto& [key, value] : s.Uploaded) {
            uploaded += "  " + jsonString(key) + ": " + (value ? "true" : "false");
            uploaded += ++i < s.Uploaded.size() ? ",\n" : "\n";
        }
        uploaded += " }";
    }
    member(out, "uploaded", uploaded);
    member(out, "lastUpload", jsonString(rfc3339(s.LastUpload)));
    member(out, "dataDate", jsonString(s.DataDate));
    if (s.ShortcutsDone)
        member(out, "shortcutsDone", "true");
    if (!s.InstalledVersion.empty())
        member(out, "installedVersion", jsonString(s.InstalledVersion));
    if (s.WelcomePending)
        member(out, "welcomePending", "true");
    if (!s.AddonVersion.empty())
        member(out, "addonVersion", jsonString(s.AddonVersion));
    if (s.QuestieMissing)
        member(out, "questieMissing", "true");
    const bool hasLatest = !s.QuestieLatest.empty();
    member(out, "questieChecked", jsonString(rfc3339(s.QuestieChecked)), !hasLatest);
    if (hasLatest)
        member(out, "questieLatest", jsonString(s.QuestieLatest), true);
    out += "}";
    return out;
}

State decodeState(std::string_view bytes) {
    State s;
    const Json doc = parseJson(bytes);
    if (!doc.is_object())
        return s;
    const JsonFields fields(doc); // lenient: a member of another type keeps its zero value
    (void)fields.text("wowDir", s.WowDir);
    if (const Json* up = jsonMember(doc, "uploaded"); up && up->is_object()) {
        for (auto it = up->begin(); it != up->end(); ++it)
            if (it.value().is_boolean())
                s.Uploaded[it.key()] = it.value().get<bool>();
    }
    readTime(doc, "lastUpload", s.LastUpload);
    (void)fields.text("dataDate", s.DataDate);
    (void)fields.flag("shortcutsDone", s.ShortcutsDone);
    (void)fields.text("installedVersion", s.InstalledVersion);
    (void)fields.flag("welcomePending", s.WelcomePending);
    (void)fields.text("addonVersion", s.AddonVersion);
    (void)fields.flag("questieMissing", s.QuestieMissing);
    readTime(doc, "questieChecked", s.QuestieChecked);
    (void)fields.text("questieLatest", s.QuestieLatest);
    return s;
}

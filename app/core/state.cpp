#include "core/state.h"

#include "base/json_read.h"
#include "base/json_text.h"

namespace tolvarin::core {

namespace {
void member(std::string& out, const char* key, const std::string& valueText, bool last = false) {
    out += " \"";
    out += key;
    out += "\": ";
    out += valueText;
    out += last ? "\n" : ",\n";
}

void readTime(const base::Json& object, const char* key, base::Timestamp& field) {
    if (const base::Json* v = base::jsonMember(object, key); v && v->is_string())
        if (auto t = base::parseRfc3339(v->get_ref<const std::string&>()))
            field = *t;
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
    if (s.WelcomePending)
        member(out, "welcomePending", "true");
    if (!s.AddonVersion.empty())
        member(out, "addonVersion", base::jsonString(s.AddonVersion));
    if (s.QuestieMissing)
        member(out, "questieMissing", "true");
    const bool hasLatest = !s.QuestieLatest.empty();
    member(out, "questieChecked", base::jsonString(base::rfc3339(s.QuestieChecked)), !hasLatest);
    if (hasLatest)
        member(out, "questieLatest", base::jsonString(s.QuestieLatest), true);
    out += "}";
    return out;
}

State decodeState(std::string_view bytes) {
    State s;
    const base::Json doc = base::parseJson(bytes);
    if (!doc.is_object())
        return s;
    const base::JsonFields fields(doc); // lenient: a member of another type keeps its zero value
    (void)fields.text("wowDir", s.WowDir);
    if (const base::Json* up = base::jsonMember(doc, "uploaded"); up && up->is_object()) {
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

} // namespace tolvarin::core

#pragma once
// The persisted state record and its file format (state.json).
#include "base/timestamp.h"

#include <map>
#include <string>
#include <string_view>

namespace tolvarin::core {

struct State {
    std::string WowDir;
    std::map<std::string, bool> Uploaded; // digest -> true; never absent
    base::Timestamp LastUpload;
    std::string DataDate;
    bool ShortcutsDone = false;
    std::string InstalledVersion;
    bool WelcomePending = false;
    std::string AddonVersion;
    bool QuestieMissing = false;
    base::Timestamp QuestieChecked;
    std::string QuestieLatest;

    friend bool operator==(const State&, const State&) = default;
};

// The exact bytes of state.json: members in field order, one-space indentation, no final line feed.
std::string encodeState(const State& state);

// Reads any JSON object: keys matched without regard to letter case, unknown members ignored, a member of
// the wrong type keeps its zero value. Text that is not a JSON object gives the zero state.
State decodeState(std::string_view bytes);

} // namespace tolvarin::core

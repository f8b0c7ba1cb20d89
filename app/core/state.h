#pragma once
// The persisted state record and its file format (state.json).
#include "base/timestamp.h"

#include <map>
#include <optional>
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
    // The digest of a published build given up (it did not stay up once started, or its signature was
    // refused): not fetched again while app.json names it.
    std::string RejectedAppSha256;
    bool WelcomePending = false;
    std::string AddonVersion;
    bool QuestieMissing = false;
    base::Timestamp QuestieChecked;
    std::string QuestieLatest;

    friend bool operator==(const State&, const State&) = default;
};

// The exact bytes of state.json: members in field order, one-space indentation, no final line feed.
std::string encodeState(const State& state);

// Reads any JSON object: keys matched without regard to letter case (the last one wins), unknown members
// ignored whatever they hold, a member of the wrong type keeps its zero value. Nothing when the text is not
// one JSON object (a damaged file).
std::optional<State> decodeStateObject(std::string_view bytes);

// The same, with the zero state for text that is not a JSON object.
State decodeState(std::string_view bytes);

} // namespace tolvarin::core

#pragma once
// The tray menu's status lines: what the program last did, computed from one copy of the state and the game
// folders as they are now.
#include "base/timestamp.h"
#include "core/language.h"
#include "core/state.h"

#include <string>

namespace tolvarin::tray {

struct StatusLines {
    std::string upload;
    std::string routeData;
    std::string addon;
    bool questieRetry = false; // whether the Questie retry item is shown
    std::string questie;

    bool operator==(const StatusLines&) const = default;
};

// "dd/mm hh:mm" in the zone the time was taken in.
std::string shortDateTime(const base::Timestamp& t);

// The lines for `state`; searches the game folders of state.WowDir twice (clients, forever clients).
StatusLines statusLines(const core::State& state, core::Language language);

} // namespace tolvarin::tray

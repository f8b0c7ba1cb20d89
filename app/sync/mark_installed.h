#pragma once
// The presence file Data\App.lua in the guide addon of every client: it tells the addon that the companion is
// installed, its version, the day it last ran, whether it was running at the last write, and when that was.
#include "core/app_fwd.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::sync {

// The file's three lines.
std::string presenceContent(std::string_view version, std::string_view seen, bool running, std::int64_t ts);

// What the presence file says of the program: running, or stopped for good.
enum class Presence { Running, Stopped };

// Writes the presence file, with the version, today's local date and the current time, in every client.
// The first write of Presence::Stopped is final: every later call of this App does nothing, so a sync still
// running when the program ends cannot mark it running again.
void markInstalled(core::App& app, Presence presence);

// Writes `content` as the presence file of every client whose file differs from it (a file that cannot be
// read differs); failures are logged, per client. Calls never overlap (the App's presence lock): the write
// made when the program quits waits for a sync's write, not for its whole sync.
void writePresence(core::App& app, const std::string& content);

} // namespace tolvarin::sync

#pragma once
#include "core/app_fwd.h"

namespace tolvarin::tasks {

// A light sync does the upload and the presence file; a full one also Questie, the guide addon and the route
// data.
enum class SyncKind { Light, Full };

// One sync under the application mutex. Each failing step is logged and the next step runs. Each step finds
// the game's clients itself and keeps nothing of them: a game installed or moved while the program runs is
// picked up by the next sync, without a restart.
void syncOnce(core::App& app, SyncKind kind);

} // namespace tolvarin::tasks

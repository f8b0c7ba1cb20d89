#pragma once
#include "core/app_fwd.h"

namespace tolvarin::tasks {

// One sync under the application mutex: a light sync (upload, presence file) or a full one (also Questie,
// the guide addon and the route data). Each failing step is logged and the next step runs.
void syncOnce(core::App& app, bool full);

} // namespace tolvarin::tasks

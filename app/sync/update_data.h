#pragma once
// The route-data update: each client's Data\Live.lua made equal to the file the manifest publishes.
#include "base/error.h"
#include "core/app_fwd.h"

namespace tolvarin::sync {

// Fetches the manifest; when it publishes Live.lua, downloads the file once (at the first client that needs
// it) and replaces it, through a side file and a rename, in every client whose copy differs, development
// links excepted. Then records the manifest's date in the state and saves it. A 404 manifest, or one without
// Live.lua, means that nothing is published: nothing is done.
Status updateData(core::App& app);

} // namespace tolvarin::sync

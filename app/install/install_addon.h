#pragma once
// Keeps the guide addon (Interface\AddOns\Tolvarin) installed and current in every forever client from the
// version the service publishes.
#include "base/error.h"
#include "core/app_fwd.h"

namespace tolvarin::install {

// Fails only when addon.json or the archive cannot be had; a client whose install fails is logged and the
// next one is tried. The archive is downloaded at most once per call, when the first client needs it.
Status installAddon(core::App& app);

} // namespace tolvarin::install

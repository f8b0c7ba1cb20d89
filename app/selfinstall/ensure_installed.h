#pragma once
// The self-install at every start of the tray road: run from the install folder, or install there (or hand
// over to the installed copy) and let this process end.
#include "selfinstall/self_system.h"

namespace tolvarin::core {
struct App;
}

namespace tolvarin::selfinstall {

// True when another copy has been started and takes over: the caller ends the process at once. False: keep
// running in this process (the installed copy, TOLVARIN_NO_INSTALL, a failed install, or a system where the
// program runs in place), which then makes its own folder its current folder.
bool ensureInstalled(core::App& app, const SelfSystem& system = hostSystem());

} // namespace tolvarin::selfinstall

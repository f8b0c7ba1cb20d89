#pragma once
// The process-wide "the program is ending" signal. The exit path (Quit, the session's end, an uninstall
// closing the window) raises it; the long waits of a sync (a folder swap held by a scanner, another copy's
// lock on an AddOns folder) watch it and end at once, so that the exit never waits for them. What they leave
// is safe: a swap is whole at every instant, and a lock goes with its process.
#include "base/clock.h"

namespace tolvarin::base {

void requestQuit();
bool quitRequested();

// Lowers the signal again; for tests, which raise it in one case and go on in the same process.
void clearQuitRequest();

// Waits on `clock` until `deadline`; on the steady clock the wait ends at once when quit is requested. False
// when quit has been requested (before or during the wait) or the clock has been closed.
bool sleepUnlessQuit(Clock& clock, Clock::TimePoint deadline);

} // namespace tolvarin::base

#pragma once
// Taking the single-instance lock with patience: a copy started by the self-install or the self-update may
// start while the process that started it is still ending, and gets the lock as soon as that one is gone.
#include "base/clock.h"
#include "platform/processes/instance_lock.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

// The lock's name: the mutex "Local\TolvarinApp" on Windows, the file "TolvarinApp.lock" in the data folder
// on POSIX.
inline constexpr std::string_view kInstanceLockName = "TolvarinApp";
inline constexpr int kInstanceLockAttempts = 20;
inline constexpr std::chrono::milliseconds kInstanceLockPause{500};

// Calls `attempt` until it returns a held lock, at most kInstanceLockAttempts times; each failed attempt is
// followed by a pause of kInstanceLockPause on `clock`, the last one too, so that giving up comes about
// 10 seconds after the first attempt. `onFirstRefusal`, when given, runs once, right after the first failed
// attempt and before its pause. An empty lock when every attempt failed or the clock was closed.
platform::InstanceLock acquireInstanceLock(const std::function<platform::InstanceLock()>& attempt,
                                           base::Clock& clock,
                                           const std::function<void()>& onFirstRefusal = {});

} // namespace tolvarin::selfinstall

namespace tolvarin::selfinstall {

// Takes the program's lock (the data folder holds the lock file on POSIX) with acquireInstanceLock and keeps
// it for the rest of the process. At the first refusal the running copy is told of this start
// (announceSecondStart). False after every attempt failed: another instance runs.
bool singleInstance(const std::string& dataDir, base::Clock& clock = base::steadyClock());

} // namespace tolvarin::selfinstall

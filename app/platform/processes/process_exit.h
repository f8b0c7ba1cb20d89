#pragma once
// Ends the whole process at once with an exit status, while other threads may still be running.
//
// No static destructors, atexit handlers or library shut-down code run: they would tear down objects that
// the other threads (tray, watcher, a sync in progress) are still using. Everything the program writes is
// already on disk when this is called (the log writes whole lines straight to the file, the state is saved
// through its own rename), so nothing buffered is lost.
namespace tolvarin::platform {
[[noreturn]] void exitProcessNow(int status);
} // namespace tolvarin::platform

#pragma once
// Waiting for another process to end, known only by its id: a copy of the program that must outlive the one
// that started it waits for that one so.
#include <chrono>
#include <cstdint>

namespace tolvarin::platform {

// This process's id.
std::uint32_t currentProcessId();

// True once the process `id` has ended: at once when no process has that id, when it cannot be opened to wait
// on (another user's), or when it began after this process did (the id of an ended process, given again);
// false when it still runs after `limit`. Windows: OpenProcess with SYNCHRONIZE and a wait on its handle.
bool waitForProcessEnd(std::uint32_t id, std::chrono::milliseconds limit);

} // namespace tolvarin::platform

#pragma once
// The loop that writes a whole buffer through a system call that may write only part of it. A call that
// reports success with nothing written would otherwise be taken for progress forever: it ends the loop.
#include <cstddef>
#include <functional>
#include <string_view>

namespace tolvarin::platform {

enum class WriteEnd {
    Done,    // everything written
    Failed,  // the call failed: its error is the caller's to read
    Stalled, // the call reported success and wrote nothing
};

// Hands `data` to `writeSome` in chunks of at most `chunk` bytes; writeSome writes a prefix of its chunk,
// sets how many bytes it wrote and returns false on a failure.
WriteEnd writeWhole(std::string_view data, std::size_t chunk,
                    const std::function<bool(std::string_view, std::size_t&)>& writeSome);

// The message of a stalled write, after the file's name.
inline constexpr const char* kNothingWritten = "aucun octet écrit";

} // namespace tolvarin::platform

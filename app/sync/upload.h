#pragma once
// The shared-data upload: the guide's saved-variables files whose shareData flag is true, each distinct
// content sent once.
#include "base/error.h"
#include "core/app_fwd.h"

#include <cstdint>
#include <string_view>

namespace tolvarin::sync {

inline constexpr std::uint64_t kUploadMaxSize = 5u << 20;          // 5,242,880 bytes
inline constexpr std::int64_t kUploadMinAgeNanos = 10'000'000'000; // 10 s without change
inline constexpr std::uint64_t kUploadAnswerLimit = 4096;

// The cheap tests, before a file is read: 1 to 5,242,880 bytes, unchanged for at least 10 s. A modification
// time in the future gives a negative age: the game wrote the file while the PC's clock was ahead, and
// rewrites it only at its next logout. Such a file qualifies once the previous walk found it with the same
// size and time (`unchangedSincePreviousWalk`): it is not being written, since a write stamps the present.
bool uploadCandidate(std::uint64_t size, std::int64_t ageNanos, bool unchangedSincePreviousWalk);

// POSTs one content to the service; an error unless the answer is 200.
Status upload(core::App& app, std::string_view content);

// Walks every saved-variables file of every client and uploads the new qualifying contents; records them in
// the state, saved once at the end when anything was sent. Returns the number of files sent. A file whose
// size and modification time are those the App's seen files hold from the last walk is not read again (the
// one read again is a shared file whose content is not yet uploaded); a file that did not qualify is noted
// there unread, so that the next walk can tell whether it changed. Called under the application mutex.
int uploadAll(core::App& app);

} // namespace tolvarin::sync

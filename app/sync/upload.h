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

// The cheap tests, before a file is read: 1 to 5,242,880 bytes, unchanged for at least 10 s (a modification
// time in the future gives a negative age).
bool uploadCandidate(std::uint64_t size, std::int64_t ageNanos);

// POSTs one content to the service; an error unless the answer is 200.
Status upload(core::App& app, std::string_view content);

// Walks every saved-variables file of every client and uploads the new qualifying contents; records them in
// the state, saved once at the end when anything was sent. Returns the number of files sent. A file whose
// size and modification time are those the App's seen files hold from the last walk is not read again (the
// one read again is a shared file whose content is not yet uploaded). Called under the application mutex.
int uploadAll(core::App& app);

} // namespace tolvarin::sync

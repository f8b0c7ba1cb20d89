#pragma once
// A second start while the program runs: the new copy, finding the single-instance lock taken, hands the
// running copy a note with its version and its own path. The running copy steps aside for a newer build of
// the installed program (one that installed itself over it), and otherwise shows where its icon is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

// What the new copy says about itself.
struct SecondStartNote {
    std::string version;
    std::string exe; // its running executable with links resolved; empty when unknown
};

inline constexpr std::size_t kNoteVersionLimit = 64;
inline constexpr std::size_t kNoteExeLimit = 32767 * 3; // the longest Windows path, in UTF-8 bytes

// "version LF exe".
std::string encodeNote(const SecondStartNote& note);
// The note from text that another process sent: nothing unless it is valid UTF-8 with a version of digits,
// letters, ".", "+" or "-" (at most kNoteVersionLimit bytes), a line feed, and a path without control
// characters (at most kNoteExeLimit bytes).
std::optional<SecondStartNote> decodeNote(std::string_view text);

enum class SecondStartAnswer {
    Ignore,    // this copy is ending already, or the note is not one
    StepAside, // a different, newer build runs from the installed path: end as for Quit so that it takes over
    ShowBalloon, // tell the player that the program runs, and where its icon is
};

// The running copy's answer to a note. `ending`: this copy is handing over to a new build or has begun its
// exit step. `ownVersion`: this copy's version, ordered by install::newer. `installed`: the installed
// executable's path, compared with the sender's by the rules of isInstalledCopy (`resolve` gives the final
// form of an existing path, empty when there is none). `runningDigest`: the SHA-256 of this copy's own image,
// taken at start; `digestOf`: the SHA-256 of a file now, empty when it cannot be read. A version number alone
// never makes this copy end: the installed file must be known to differ from the running image.
SecondStartAnswer answerSecondStart(std::string_view text, bool ending, std::string_view ownVersion,
                                    const std::string& installed,
                                    const std::function<std::string(const std::string&)>& resolve,
                                    std::string_view runningDigest,
                                    const std::function<std::string(const std::string&)>& digestOf);

// The lower-case hex SHA-256 of a file of at most kDigestFileLimit bytes; empty when it cannot be read.
inline constexpr std::uint64_t kDigestFileLimit = 64u << 20;
std::string fileDigest(const std::string& path);

// Hands the running copy this copy's note (its version and its executable), without waiting for its answer
// beyond the host's bound. Nothing is logged; an absent or older running copy simply does not answer.
void announceSecondStart();

} // namespace tolvarin::selfinstall

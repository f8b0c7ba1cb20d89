#pragma once
// The network faults that the fault tables try on each endpoint, made from the local service's switches.
#include "test_service.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::test {

enum class NetFault {
    Refused,       // the connection is refused
    ResetMidBody,  // the connection closes halfway through the body
    Stalled,       // no response head
    BodyStops,     // a head, then no body byte
    SlowDrip,      // one byte at a time, far too slowly
    LongerLength,  // the whole body, then the connection closes short of its Content-Length
    Oversize,      // the body padded one byte past the endpoint's read limit, so that whole it would be taken
    RedirectLoop,  // more redirects than the client follows
    WrongDigest,   // one byte changed
    TruncatedJson, // a 200 answer with half of the document
};

const char* netFaultName(NetFault kind);

// The limit the fault tables give every HTTP client in place of 60 seconds and 15 minutes: short, so that the
// faults that hold an exchange open end fast (the build sets it, longer under Wine).
inline constexpr std::chrono::milliseconds kFaultDeadline{TOLVARIN_FAULT_DEADLINE_MS};

// The limit for a fault: the short one, except where a padded body of 20 MiB must pass whole.
std::chrono::milliseconds faultDeadline(NetFault kind);

// The switches for `kind` on `path`, whose normal answer is `body` and whose reader stops at `readLimit`.
// Oversize puts a JSON document (`body` starting with '{' or '[') behind white space, so that only the cut
// spoils it; other bodies get 'x' bytes after them, and their digest must be published padded
// (paddedPastLimit) for the same to hold.
testservice::Fault makeFault(NetFault kind, std::string_view path, std::string_view body,
                             std::uint64_t readLimit);

// `body` followed by 'x' bytes up to one byte past `readLimit`, as the Oversize fault serves it.
std::string paddedPastLimit(std::string_view body, std::uint64_t readLimit);

} // namespace tolvarin::test

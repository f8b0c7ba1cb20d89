/*
 * Turns a kind of network fault into the switches of the local test service, and gives each kind a
 * name and a time limit. The body and the reader's limit decide where an answer is cut or how far
 * it is padded, so a caller must pass the same values that the endpoint really uses.
 */
#include "support/network_fault.h"

#include "support/local_service.h"

#include <string>

namespace tolvarin::test {

using namespace std::chrono_literals;

namespace {
// Far past the deadline: how long the service waits before a head or a body that never comes.
constexpr auto kForever = 60s;

bool isDocument(std::string_view body) {
    return !body.empty() && (body.front() == '{' || body.front() == '[');
}
} // namespace

const char* netFaultName(NetFault kind) {
    switch (kind) {
    case NetFault::Refused:
        return "refused";
    case NetFault::ResetMidBody:
        return "reset mid-body";
    case NetFault::Stalled:
        return "stalled";
    case NetFault::BodyStops:
        return "body stops";
    case NetFault::SlowDrip:
        return "slow drip";
    case NetFault::LongerLength:
        return "Content-Length past the body";
    case NetFault::Oversize:
        return "oversize";
    case NetFault::RedirectLoop:
        return "redirect loop";
    case NetFault::WrongDigest:
        return "wrong digest";
    case NetFault::TruncatedJson:
        return "truncated JSON";
    }
    // Reached only by a value outside the enumeration. Without a default label a compiler can warn
    // when a new kind has no name.
    return "?";
}

std::chrono::milliseconds faultDeadline(NetFault kind) {
    return kind == NetFault::Oversize ? std::chrono::milliseconds(20s) : kFaultDeadline;
}

testservice::Fault makeFault(NetFault kind, std::string_view path, std::string_view body,
                             std::uint64_t readLimit) {
    testservice::Fault f;
    switch (kind) {
    case NetFault::Refused:
        f.location = LocalService::refusedBase() + std::string(path);
        break;
    case NetFault::ResetMidBody:
        f.cutAt = static_cast<std::int64_t>(body.size() / 2);
        break;
    case NetFault::Stalled:
        f.stall = kForever;
        break;
    case NetFault::BodyStops:
        f.drip = kForever;
        // The whole body is a single piece, so the pause before it outlasts the deadline; SlowDrip
        // instead sends single bytes 100 ms apart.
        f.dripBytes = body.size();
        break;
    case NetFault::SlowDrip:
        f.drip = 100ms;
        f.dripBytes = 1;
        break;
    case NetFault::LongerLength:
        // A body of 200 bytes is cut at 200 under a length of 1200, so the reader has every byte
        // and still must see the answer as incomplete.
        f.cutAt = static_cast<std::int64_t>(body.size());
        f.oversizeTo = body.size() + 1000;
        break;
    case NetFault::Oversize:
        // The size check also keeps the unsigned subtraction below from wrapping round.
        if (isDocument(body) && body.size() <= readLimit) {
            f.status = 200;
            // With a limit of 100 and a document of 40 bytes, 61 spaces make 101 bytes: a reader
            // that stops at 100 loses just the closing bracket.
            f.body =
                std::string(static_cast<std::size_t>(readLimit + 1 - body.size()), ' ') + std::string(body);
        } else {
            f.oversizeTo = readLimit + 1;
        }
        break;
    case NetFault::RedirectLoop:
        f.redirects = 11; // the clients follow 10
        break;
    case NetFault::WrongDigest:
        f.wrongDigest = true;
        break;
    case NetFault::TruncatedJson:
        f.status = 200;
        f.body = std::string(body.substr(0, body.size() / 2));
        break;
    }
    return f;
}

std::string paddedPastLimit(std::string_view body, std::uint64_t readLimit) {
    std::string padded(body);
    // A body exactly at the limit still gets one 'x'; one already past it comes back unchanged.
    if (padded.size() <= readLimit)
        padded.append(static_cast<std::size_t>(readLimit + 1 - padded.size()), 'x');
    return padded;
}

} // namespace tolvarin::test

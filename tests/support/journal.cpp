/*
 * Keeps events in the order they were added, under one mutex, and returns copies formatted as
 * text. The filters work on the stored pair, so a prefix is never matched against the time stamp.
 */
#include "support/journal.h"

#include <limits>

namespace tolvarin::test {

namespace {
std::string text(const std::pair<long long, std::string>& e) {
    return std::to_string(e.first) + " " + e.second;
}
} // namespace

void Journal::add(long long seconds, const std::string& what) {
    std::lock_guard lock(mu_);
    entries_.emplace_back(seconds, what);
}

std::vector<std::string> Journal::entries() const {
    // The smallest possible stamp lets each entry through. No lock is taken here, because
    // entriesFrom() locks the same non-recursive mutex.
    return entriesFrom(std::numeric_limits<long long>::min());
}

std::vector<std::string> Journal::entriesOf(const std::string& prefix) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.second.starts_with(prefix))
            out.push_back(text(e));
    return out;
}

std::vector<std::string> Journal::entriesFrom(long long seconds) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.first >= seconds)
            out.push_back(text(e));
    return out;
}

} // namespace tolvarin::test

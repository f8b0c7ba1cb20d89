#pragma once
// A thread-safe record of what concurrent tasks did, one text per event, in the order they happened.
#include <mutex>
#include <string>
#include <vector>

namespace tolvarin::test {

class Journal {
public:
    // Records "<seconds> <what>", seconds being a (fake) time stamp.
    void add(long long seconds, const std::string& what);
    std::vector<std::string> entries() const;
    // The entries whose text (after the time stamp) starts with `prefix`, in order.
    std::vector<std::string> entriesOf(const std::string& prefix) const;
    // The entries stamped `seconds` or later, in order.
    std::vector<std::string> entriesFrom(long long seconds) const;

private:
    mutable std::mutex mu_;
    std::vector<std::pair<long long, std::string>> entries_;
};

} // namespace tolvarin::test

/*
 * Runs writeWhole on an 8-byte text in chunks of at most 3 bytes, with a lambda that plays back
 * scripted answers in place of a real write, then checks how the loop ended, which bytes were
 * accepted and how many calls it took.
 */
#include "platform/files/write_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::platform {

TEST(WriteLoop, EndsWhenTheCallWritesNothingInsteadOfLooping) {
    struct Case {
        const char* name;
        std::vector<int> answers; // bytes written by each call, -1 for a failure; then calls write nothing
        WriteEnd end;
        std::string written;
    };
    // Short writes trace as a, bc, d, efg, h: after each one the next chunk must start at the
    // first byte not yet accepted.
    const std::vector<Case> cases{
        {"whole chunks", {3, 3, 3}, WriteEnd::Done, "abcdefgh"},
        {"short writes", {1, 2, 1, 3, 1}, WriteEnd::Done, "abcdefgh"},
        {"success with nothing written", {2, 0}, WriteEnd::Stalled, "ab"},
        {"nothing ever written", {}, WriteEnd::Stalled, ""},
        {"a failing call", {3, -1}, WriteEnd::Failed, "abc"},
    };
    for (const Case& c : cases) {
        std::string out;
        std::size_t calls = 0;
        const WriteEnd end = writeWhole("abcdefgh", 3, [&](std::string_view chunk, std::size_t& written) {
            EXPECT_LE(chunk.size(), 3u) << c.name;
            const int answer = calls < c.answers.size() ? c.answers[calls] : 0;
            ++calls;
            if (answer < 0)
                return false;
            // The third whole chunk is just "gh", so an answer of 3 is cut to 2.
            written = std::min<std::size_t>(static_cast<std::size_t>(answer), chunk.size());
            out.append(chunk.substr(0, written));
            return true;
        });
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(out, c.written) << c.name;
        // One call past the script is allowed: with an empty script, the loop needs it to learn
        // that nothing gets written.
        EXPECT_LE(calls, c.answers.size() + 1) << c.name;
    }
}

} // namespace tolvarin::platform

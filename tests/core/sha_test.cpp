/*
 * Checks the SHA-256 code in two ways: sha() over whole strings, and platform::Sha256 fed piece by
 * piece. Both must give the same lower-case hex digest for a million 'a' characters.
 */
#include "core/sha.h"
#include "platform/trust/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvarin::core {

namespace {
// The input is a std::string so that it can hold a zero byte, as the last vector does by stating
// its length of 3.
struct Vector {
    std::string input;
    const char* digest;
};

// FIPS 180-4 example messages and the usual extras.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"The quick brown fox jumps over the lazy dog",
     "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {std::string("\0\xff\x80", 3), "f742b965f156c10374bc23aea96e3a8aff8facd6fc079defeaa30219ad86f211"},
};
} // namespace

TEST(Sha, KnownVectors) {
    for (const Vector& v : kVectors)
        EXPECT_EQ(sha(v.input), v.digest) << "input of " << v.input.size() << " bytes";
}

TEST(Sha, IncrementalPiecesGiveTheWholeDigest) {
    // Uneven pieces across block boundaries, as a streamed download delivers them.
    const std::string input(1000000, 'a');
    platform::Sha256 hash;
    std::size_t pos = 0, piece = 1;
    while (pos < input.size()) {
        const std::size_t n = std::min(piece, input.size() - pos);
        hash.update(std::string_view(input).substr(pos, n));
        pos += n;
        // Pieces grow as 1, 10, 37, 118 and so on, ending at 1, 11, 48 and 166, so they start and
        // stop inside the 64-byte blocks.
        piece = piece * 3 + 7;
    }
    EXPECT_EQ(hash.finishHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

} // namespace tolvarin::core

#include "base/find_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvarin::base {

TEST(FindBytes, AgreesWithStringFind) {
    struct Case {
        std::string_view haystack;
        std::string_view needle;
        std::size_t from;
    };
    const Case cases[] = {
        {R"(x = { ["shareData"] = true })", R"(["shareData"])", 0},
        {R"(["shareData"])", R"(["shareData"])", 0},           // the whole haystack
        {R"(["shareData"])", R"(["shareData"])", 1},           // starts before `from`
        {R"(["shareDat)", R"(["shareData"])", 0},              // shorter than the needle
        {R"(["shareDat["shareData"])", R"(["shareData"])", 0}, // a false start overlapping the match
        {R"(Data"] ["shareData"] ["shareData"])", R"(["shareData"])", 0}, // the anchor before the first match
        {R"(["shareData"] ["shareData"])", R"(["shareData"])", 1},        // the second one
        {"DDDDDDD", "DD", 3},
        {"aXbXcX", "cX", 0},   // the anchor is the needle's last byte
        {"Xa Xb Xc", "Xc", 0}, // and its first
        {"abc", "", 0},
        {"abc", "", 3},
        {"abc", "", 4},
        {"", "a", 0},
        {"abc", "abc", 4},
        {std::string_view("a\0b\0c", 5), std::string_view("\0c", 2), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findBytes(c.haystack, c.needle, c.from), c.haystack.find(c.needle, c.from))
            << c.haystack << " / " << c.needle << " from " << c.from;
}

TEST(FindBytes, AgreesWithStringFindOnEveryOffset) {
    // A small alphabet gives many partial matches around the rare byte.
    std::string haystack;
    unsigned x = 7;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1103515245 + 12345;
        haystack += "ab[D\""[(x >> 16) % 5];
    }
    for (std::string_view needle : {"a[D", "D\"a", "[Da\"b", "bb", "D"})
        for (std::size_t from = 0; from <= haystack.size() + 1; ++from)
            ASSERT_EQ(findBytes(haystack, needle, from), std::string_view(haystack).find(needle, from))
                << needle << " from " << from;
}

} // namespace tolvarin::base

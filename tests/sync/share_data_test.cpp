#include "sync/share_data.h"

#include <gtest/gtest.h>
#include <optional>

#include <string>

namespace tolvarin::sync {

TEST(ShareData, FindsTheFlagAsThePatternDoes) {
    struct Case {
        std::string content;
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {R"(TolvarinDB = { ["shareData"] = true })", "true"},
        {R"(["shareData"]=false)", "false"},
        {"[\"shareData\"] \t\r\n\f=\n\t true,", "true"},
        {"[\"shareData\"]\v= true", std::nullopt}, // vertical tab is not white space here
        {R"(["ShareData"] = true)", std::nullopt},
        {R"(["shareData"] = True)", std::nullopt},
        {R"(["shareData"] = TRUE)", std::nullopt},
        {R"(["shareData"] = false, ["shareData"] = true)", "false"}, // the leftmost match only
        {R"(["shareData"] = nil, ["shareData"] = true)", "true"},    // the leftmost match is the second key
        {R"(["shareData"] = trueish)", "true"},                      // no word boundary in the pattern
        {R"(shareData = true)", std::nullopt},
        {R"([ "shareData" ] = true)", std::nullopt},
        {R"(["shareData"] ==true)", std::nullopt},
        {R"(["shareData"] =)", std::nullopt},
        {R"(["shareData"] = tru)", std::nullopt},
        {R"(["shareDat["shareData"]=true)", "true"}, // a broken key just before the real one
        {R"(["shareData"])", std::nullopt},          // the key alone, at the very end
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shareDataValue(c.content), c.value) << c.content;
}

TEST(ShareData, FindsTheFlagAtTheEndOfALargeFile) {
    std::string content(5u << 20, '-');
    content.replace(content.size() - 20, 20, R"(["shareData"] = true)");
    EXPECT_EQ(shareDataValue(content), std::optional<std::string_view>("true"));
}

} // namespace tolvarin::sync

/*
 * Checks how objectMembers splits the text of one JSON object into its members, and what it
 * refuses. The helper flattens each result into a list of short strings, so that order,
 * duplicates, raw value text and refusal are all compared the same way. The tables cover accepted
 * objects, malformed texts and nesting that goes too deep.
 */
#include "base/json_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::base {

namespace {
// "key=value" for each member, "?" before an unreadable key; "none" when the text is no object.
std::vector<std::string> listed(std::string_view text) {
    // The result is optional: {} gives a present but empty list, which stays distinct from the
    // single "none" of a refused text.
    const auto members = objectMembers(text);
    if (!members)
        return {"none"};
    std::vector<std::string> out;
    for (const JsonMemberText& m : *members)
        out.push_back((m.keyReadable ? "" : "?") + m.key + "=" + std::string(m.value));
    return out;
}
} // namespace

TEST(JsonMembers, MembersInOrderWithTheirText) {
    using L = std::vector<std::string>;
    struct Case {
        const char* text;
        L want;
    };
    const Case cases[] = {
        {"{}", L{}},
        {" \t\r\n{ }\n", L{}},
        {R"({"a":1,"b":"x"})", L{"a=1", "b=\"x\""}},
        {R"({ "a" : [1, {"b": null}] , "c" : {} })", L{"a=[1, {\"b\": null}]", "c={}"}},
        {R"({"a":1,"a":2})", L{"a=1", "a=2"}},
        {R"({"n":-0.5e+3,"m":123456789012345678901234567890})",
         L{"n=-0.5e+3", "m=123456789012345678901234567890"}},
        {R"({"t":true,"f":false,"z":null})", L{"t=true", "f=false", "z=null"}},
        // Escapes in keys are decoded; escapes in values are only checked.
        {R"({"w\u00e9\"x":"\ud800"})", L{"wé\"x=\"\\ud800\""}},
        {R"({"\ud800":1})", L{"?=1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.text), c.want) << c.text;
}

// One fault anywhere refuses the whole text, even after good members, as in {"a":1,} or {"a":1} x.
TEST(JsonMembers, NotOneObject) {
    for (const char* text : {"",
                             "[]",
                             "1",
                             "\"a\"",
                             "{",
                             "{\"a\"}",
                             "{\"a\":}",
                             "{\"a\":1,}",
                             "{\"a\":1}{}",
                             "{\"a\":1} x",
                             "{a:1}",
                             "{\"a\":01}",
                             "{\"a\":1.}",
                             "{\"a\":.5}",
                             "{\"a\":tru}",
                             "{\"a\":\"\x01\"}",
                             "{\"a\":\"\\x\"}",
                             "{\"a\":\"\\u12G4\"}",
                             "{\"a\":[1,]}",
                             "{\"a\":[1}",
                             "{\"a\":\"open}"})
        EXPECT_EQ(listed(text), std::vector<std::string>{"none"}) << text;
}

TEST(JsonMembers, DeepNestingIsRefusedNotWalked) {
    const std::string deep = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(listed("{\"a\":" + deep + "}").size(), 1u);
    // 513 arrays inside one another are refused although the brackets balance, so the depth alone
    // decides here.
    const std::string tooDeep = std::string(513, '[') + std::string(513, ']');
    EXPECT_EQ(listed("{\"a\":" + tooDeep + "}"), std::vector<std::string>{"none"});
}

} // namespace tolvarin::base

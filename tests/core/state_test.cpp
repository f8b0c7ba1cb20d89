/*
 * Checks the JSON form of State in both directions. encodeState writes a fixed layout that can be
 * compared byte for byte. decodeStateObject returns no value when the text is not one well-formed
 * object, while decodeState hands back a zero State for such text, so only the former tells a
 * damaged file from an empty state. Within a sound object both skip what they do not know or
 * cannot use and keep the rest.
 */
#include "core/state.h"

#include <gtest/gtest.h>

namespace tolvarin::core {

namespace {
// Unset times are written as year 1, not as 1970, and the map, the date and both times appear even
// when empty. There is no line feed after the closing brace.
const char* const kZeroStateFile = "{\n"
                                   " \"uploaded\": {},\n"
                                   " \"lastUpload\": \"0001-01-01T00:00:00Z\",\n"
                                   " \"dataDate\": \"\",\n"
                                   " \"questieChecked\": \"0001-01-01T00:00:00Z\"\n"
                                   "}";

// Sets each member the full text lists to something other than its zero value, so that none is
// left out when written. "bb" is given before "aa" to show that the keys come out sorted.
State fullState() {
    State s;
    s.WowDir = "C:\\Jeux\\World of Warcraft";
    s.Uploaded = {{"bb", true}, {"aa", true}};
    s.LastUpload = base::Timestamp{1765000000, 123450000, 3600};
    s.DataDate = "2026-12-15";
    s.ShortcutsDone = true;
    s.InstalledVersion = "0.4.4";
    s.RejectedAppSha256 = "5f2b";
    s.WelcomePending = true;
    s.AddonVersion = "1.2.0";
    s.QuestieMissing = true;
    s.QuestieChecked = base::Timestamp{1765000000, 0, -5 * 3600 - 30 * 60};
    s.QuestieLatest = "10.1.2 / 2.3.4";
    return s;
}
} // namespace

TEST(StateFile, ZeroStateWritesOnlyTheAlwaysPresentMembers) {
    EXPECT_EQ(encodeState(State{}), kZeroStateFile);
}

// The fraction loses its trailing zeros, so 123450000 ns becomes ".12345", and zero nanoseconds
// give no fraction. Each time keeps its own offset: both members hold the same second, written as
// 06:46:40 at +01:00 and 00:16:40 at -05:30.
TEST(StateFile, EveryMemberInFieldOrder) {
    const std::string want = "{\n"
                             " \"wowDir\": \"C:\\\\Jeux\\\\World of Warcraft\",\n"
                             " \"uploaded\": {\n"
                             "  \"aa\": true,\n"
                             "  \"bb\": true\n"
                             " },\n"
                             " \"lastUpload\": \"2025-12-06T06:46:40.12345+01:00\",\n"
                             " \"dataDate\": \"2026-12-15\",\n"
                             " \"shortcutsDone\": true,\n"
                             " \"installedVersion\": \"0.4.4\",\n"
                             " \"rejectedAppSha256\": \"5f2b\",\n"
                             " \"welcomePending\": true,\n"
                             " \"addonVersion\": \"1.2.0\",\n"
                             " \"questieMissing\": true,\n"
                             " \"questieChecked\": \"2025-12-06T00:16:40-05:30\",\n"
                             " \"questieLatest\": \"10.1.2 / 2.3.4\"\n"
                             "}";
    EXPECT_EQ(encodeState(fullState()), want);
}

// The text is compared as well as the State, so a changed offset, fraction or key order would
// show.
TEST(StateFile, RoundTripIsByteIdentical) {
    const std::string once = encodeState(fullState());
    const State back = decodeState(once);
    EXPECT_EQ(back, fullState());
    EXPECT_EQ(encodeState(back), once);
}

// Damage and a wrong type are treated differently. The truncated text loses even its complete
// wowDir, whereas a member of the wrong type only keeps its own zero value. In the same way "cd":
// 1 drops out of the uploaded map and "ab" stays.
TEST(StateFile, ForgivingReader) {
    struct Case {
        const char* name;
        std::string file;
        State want;
    };
    State onlyDir;
    onlyDir.WowDir = "D:\\WoW";
    State mixedCase;
    mixedCase.WowDir = "D:\\WoW";
    mixedCase.ShortcutsDone = true;
    mixedCase.DataDate = "x";
    State uploaded;
    uploaded.Uploaded = {{"ab", true}};
    const Case cases[] = {
        {"empty file", "", State{}},
        {"not JSON", "garbage{", State{}},
        {"truncated", "{\"wowDir\": \"D:\\\\WoW\", \"dataDate\": ", State{}},
        {"array", "[1,2]", State{}},
        {"only wowDir", "{\"wowDir\": \"D:\\\\WoW\"}", onlyDir},
        {"keys in any case, unknown ignored",
         "{\"WOWDIR\": \"D:\\\\WoW\", \"ShortcutsDONE\": true, \"DataDate\": \"x\", \"extra\": {\"a\": 1}}",
         mixedCase},
        {"wrong types keep zero",
         "{\"wowDir\": 5, \"shortcutsDone\": \"yes\", \"uploaded\": [1], \"lastUpload\": 3}", State{}},
        {"uploaded null", "{\"uploaded\": null}", State{}},
        {"uploaded map", "{\"uploaded\": {\"ab\": true, \"cd\": 1}}", uploaded},
        {"bad time text", "{\"lastUpload\": \"yesterday\"}", State{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeState(c.file), c.want) << c.name;
}

TEST(StateFile, UnknownMembersNeverSpoilTheObject) {
    State kept;
    kept.WowDir = "D:\\WoW";
    // The false entry matters: it must be kept as an entry, not treated as if the key were absent.
    kept.Uploaded = {{"ab", true}, {"cd", false}};
    struct Case {
        const char* name;
        std::string file;
        State want;
    };
    const Case cases[] = {
        {"enormous number", R"({"big": 1e999999, "neg": -123456789012345678901234567890, "wowDir": "D:\\WoW",
           "uploaded": {"ab": true, "cd": false}})",
         kept},
        {"lone surrogates", R"({"odd": "\ud800", "\udc00": [{"x": "\udbff"}], "wowDir": "D:\\WoW",
           "uploaded": {"ab": true, "\ud800": true, "cd": false}})",
         kept},
        {"nested containers", R"({"x": [[], {}, [{"a": [1, null, true]}]], "wowDir": "D:\\WoW",
           "uploaded": {"ab": true, "cd": false, "ef": [1]}})",
         kept},
        {"last key wins, in any case",
         R"({"wowDir": "C:\\Old", "WOWDIR": "D:\\WoW", "uploaded": {"ab": false}, "Uploaded": {"ab": false,
           "ab": true, "cd": false}})",
         kept},
        {"wrong-typed member keeps zero, the rest is read",
         R"({"wowDir": "D:\\WoW", "dataDate": "\ud800", "uploaded": {"ab": true, "cd": false}})", kept},
    };
    for (const auto& c : cases) {
        // Called instead of decodeState because that would hide a refusal behind a zero State;
        // here the object itself must be accepted.
        const auto decoded = decodeStateObject(c.file);
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_EQ(*decoded, c.want) << c.name;
    }
}

// Syntax is held strictly even where unknown members are ignored: a trailing comma, a leading
// zero, a second object or a raw control character makes the whole text damaged.
TEST(StateFile, TextThatIsNotOneObjectIsDamaged) {
    for (const char* text :
         {"", "  ", "garbage{", "{\"wowDir\": \"D\"", "{\"a\": 1,}", "{\"a\": 01}", "{\"a\": \"\\x\"}",
          "{\"a\": \"\\u12\"}", "{} {}", "[1]", "{\"a\" 1}", "{\"a\": [1 2]}", "{\"a\": tru}", "{\"a\": -}",
          "{\"a\": 1.}", "{\"a\": \"\x01\"}"})
        EXPECT_FALSE(decodeStateObject(text).has_value()) << text;
    // The brackets are balanced, so only their depth can cause the refusal. The limit lies
    // somewhere between the 500 levels accepted below and these 600.
    EXPECT_FALSE(
        decodeStateObject("{\"a\": " + std::string(600, '[') + std::string(600, ']') + "}").has_value());
    EXPECT_TRUE(
        decodeStateObject("{\"a\": " + std::string(500, '[') + std::string(500, ']') + "}").has_value());
}

// State has no place for unknown keys, so reading and saving a file loses them.
TEST(StateFile, UnknownMemberIsDroppedAtTheNextSave) {
    EXPECT_EQ(encodeState(decodeState("{\"bogus\": 1}")), kZeroStateFile);
}

TEST(StateFile, TextEscapes) {
    State s;
    s.WowDir = "C:\\Users\\Hélène O’Brien\\<&>\t\x01";
    const std::string encoded = encodeState(s);
    EXPECT_NE(
        encoded.find("\"wowDir\": \"C:\\\\Users\\\\Hélène O’Brien\\\\\\u003c\\u0026\\u003e\\t\\u0001\""),
        std::string::npos)
        << encoded;
    EXPECT_EQ(decodeState(encoded).WowDir, s.WowDir);
}

} // namespace tolvarin::core

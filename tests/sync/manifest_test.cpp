/*
 * Checks how decodeManifest turns JSON text into a date and a map of files. The tests go from a
 * valid document with mixed-case keys, through null and missing members, to a table of bad texts
 * with the exact message for each. Literals go straight to the decoder, so no file or service is
 * involved.
 */
#include "sync/manifest.h"

#include <gtest/gtest.h>

namespace tolvarin::sync {

TEST(Manifest, DecodesKeysWithoutRegardToLetterCase) {
    // The unknown member "extra" must not cause an error, and a null entry such as Other.lua still
    // counts as a listed file.
    auto m = decodeManifest(R"({"DATE": "2026-05-01", "extra": [1],
        "Files": {"Live.lua": {"SHA256": "abc", "Size": 12}, "Other.lua": null}})");
    ASSERT_TRUE(m.ok()) << m.error().message;
    EXPECT_EQ(m->Date, "2026-05-01");
    ASSERT_EQ(m->Files.count("Live.lua"), 1u);
    EXPECT_EQ(m->Files["Live.lua"].Sha256, "abc");
    EXPECT_EQ(m->Files["Live.lua"].Size, 12);
    EXPECT_EQ(m->Files.count("Other.lua"), 1u);
}

TEST(Manifest, NullAndMissingMembersStayEmpty) {
    for (const char* text : {"null", "{}", R"({"date": null, "files": null})", R"({"files": {}})"}) {
        auto m = decodeManifest(text);
        ASSERT_TRUE(m.ok()) << text;
        EXPECT_EQ(m->Date, "") << text;
        EXPECT_TRUE(m->Files.empty()) << text;
    }
    // Inside an entry, null reads as a missing member, not as a wrong type.
    auto nulls = decodeManifest(R"({"files": {"Live.lua": {"sha256": null, "size": null}}})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_EQ(nulls->Files["Live.lua"].Sha256, "");
}

TEST(Manifest, WrongTypesAndBadTextAreErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    // 9223372036854775808 is 2^63, one past the largest signed 64-bit integer, so it must be
    // refused rather than wrap. The last row checks that the message names the entry at fault, not
    // simply Live.lua.
    const Case cases[] = {
        {"", "manifeste : JSON invalide"},
        {R"({"date": "x"} trailing)", "manifeste : JSON invalide"},
        {R"({"date": "x", "files": {"Live.lua": {"sha)",
         "manifeste : JSON invalide"}, // cut by the read limit
        {"[]", "manifeste : un objet JSON est attendu"},
        {R"({"date": 20260501})", R"(manifeste : le champ "date" n'est pas une chaîne)"},
        {R"({"files": []})", R"(manifeste : le champ "files" n'est pas un objet)"},
        {R"({"files": {"Live.lua": "abc"}})", R"(manifeste : le champ "files.Live.lua" n'est pas un objet)"},
        {R"({"files": {"Live.lua": {"sha256": 1}}})",
         R"(manifeste : le champ "files.Live.lua.sha256" n'est pas une chaîne)"},
        {R"({"files": {"Live.lua": {"size": 1.5}}})",
         R"(manifeste : le champ "files.Live.lua.size" n'est pas un entier)"},
        {R"({"files": {"Live.lua": {"size": "12"}}})",
         R"(manifeste : le champ "files.Live.lua.size" n'est pas un entier)"},
        {R"({"files": {"Live.lua": {"size": 9223372036854775808}}})",
         R"(manifeste : le champ "files.Live.lua.size" n'est pas un entier)"},
        {R"({"files": {"Other.lua": {"size": true}, "Live.lua": {}}})",
         R"(manifeste : le champ "files.Other.lua.size" n'est pas un entier)"},
    };
    for (const Case& c : cases) {
        auto m = decodeManifest(c.text);
        ASSERT_FALSE(m.ok()) << c.text;
        EXPECT_EQ(m.error().message, c.message) << c.text;
    }
}

} // namespace tolvarin::sync

/*
 * Checks parseOptions and usageText without starting the program. Tables of argument lists go
 * through the parser, and each row states the outcome kind plus the values or the error line
 * expected with it. The last tests compare the usage text with and without the uninstall option.
 * Both functions receive the default address as an argument, so the tests choose it themselves.
 */
#include "main/options.h"

#include <gtest/gtest.h>

namespace tolvarin::main {

namespace {
const std::string kDefault = "https://api.tolvarin.app";
using Kind = ParseOutcome::Kind;
} // namespace

// One and two dashes are equivalent, three are a syntax error. A boolean takes its value only
// after "=", while -api also takes the next argument whatever it looks like: {"-api", "-once"}
// sets the address to "-once" and leaves once false. An explicit "-api=" gives an empty address,
// not the default.
TEST(Options, Table) {
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        bool once;
        std::string api;
        std::string error;
    };
    const Case cases[] = {
        {{}, Kind::Run, false, kDefault, ""},
        {{"-once"}, Kind::Run, true, kDefault, ""},
        {{"--once"}, Kind::Run, true, kDefault, ""},
        {{"-once=true"}, Kind::Run, true, kDefault, ""},
        {{"-once=false"}, Kind::Run, false, kDefault, ""},
        {{"-once=0"}, Kind::Run, false, kDefault, ""},
        {{"-once=yes"}, Kind::Error, false, kDefault, "invalid boolean value \"yes\" for -once: parse error"},
        {{"-api", "http://127.0.0.1:9/"}, Kind::Run, false, "http://127.0.0.1:9/", ""},
        {{"--api=http://x"}, Kind::Run, false, "http://x", ""},
        {{"-api="}, Kind::Run, false, "", ""},
        {{"-api"}, Kind::Error, false, kDefault, "flag needs an argument: -api"},
        {{"-bogus"}, Kind::Error, false, kDefault, "flag provided but not defined: -bogus"},
        {{"---once"}, Kind::Error, false, kDefault, "bad flag syntax: ---once"},
        {{"-=x"}, Kind::Error, false, kDefault, "bad flag syntax: -=x"},
        {{"-h"}, Kind::Help, false, kDefault, ""},
        {{"-help"}, Kind::Help, false, kDefault, ""},
        {{"--help"}, Kind::Help, false, kDefault, ""},
        // Parsing stops at the first non-option, and after "--".
        {{"extra", "-once"}, Kind::Run, false, kDefault, ""},
        {{"-once", "extra", "-bogus"}, Kind::Run, true, kDefault, ""},
        {{"--", "-once"}, Kind::Run, false, kDefault, ""},
        {{"-", "-once"}, Kind::Run, false, kDefault, ""},
        {{"-api", "-once"}, Kind::Run, false, "-once", ""},
    };
    for (const auto& c : cases) {
        const ParseOutcome out = parseOptions(c.args, kDefault);
        std::string label;
        for (const auto& a : c.args)
            label += a + " ";
        EXPECT_EQ(out.kind, c.kind) << label;
        // The once and api columns count only for rows that run; in Help and Error rows they are
        // fillers that nothing compares.
        if (out.kind == Kind::Run) {
            EXPECT_EQ(out.options.once, c.once) << label;
            EXPECT_EQ(out.options.api, c.api) << label;
        }
        if (c.kind == Kind::Error) {
            EXPECT_EQ(out.errorLine, c.error) << label;
        }
    }
}

// -uninstall exists only in a build that installs itself (Windows); elsewhere it is not defined.
TEST(Options, UninstallIsAnOptionWhereOffered) {
    struct Case {
        std::vector<std::string> args;
        bool offered;
        Kind kind;
        bool uninstall;
        std::string error;
    };
    const Case cases[] = {
        {{}, true, Kind::Run, false, ""},
        {{"-uninstall"}, true, Kind::Run, true, ""},
        {{"--uninstall"}, true, Kind::Run, true, ""},
        {{"-uninstall=false"}, true, Kind::Run, false, ""},
        {{"-uninstall=maybe"},
         true,
         Kind::Error,
         false,
         "invalid boolean value \"maybe\" for -uninstall: parse error"},
        {{"-uninstall"}, false, Kind::Error, false, "flag provided but not defined: -uninstall"},
    };
    for (const auto& c : cases) {
        // The third argument says whether -uninstall exists. When it is false, the option must
        // fail with the same message as any unknown flag.
        const ParseOutcome out = parseOptions(c.args, kDefault, c.offered);
        const std::string label =
            (c.args.empty() ? "" : c.args[0]) + (c.offered ? " offered" : " not offered");
        EXPECT_EQ(out.kind, c.kind) << label;
        // Checked for error rows too: a rejected value such as "maybe" must leave uninstall false,
        // and a successful parse must leave the error line empty.
        EXPECT_EQ(out.options.uninstall, c.uninstall) << label;
        EXPECT_FALSE(out.options.once) << label;
        EXPECT_EQ(out.errorLine, c.error) << label;
    }
}

TEST(Options, UsageListsUninstallOnlyWhereOffered) {
    // Comparing whole texts proves that the option adds exactly one entry at the very end and
    // changes nothing before it.
    EXPECT_EQ(
        usageText(kDefault, true),
        usageText(kDefault, false) +
            "  -uninstall\n    \tdésinstaller Tolvarin (programme, raccourcis, lancement avec Windows)\n");
    EXPECT_EQ(usageText(kDefault, false).find("uninstall"), std::string::npos);
}

TEST(Options, UsageNamesEachOptionAndTheDefault) {
    // The second argument is left out here, so these checks hold for the default form of the call.
    const std::string usage = usageText(kDefault);
    EXPECT_NE(usage.find("-api"), std::string::npos);
    EXPECT_NE(usage.find("adresse de l'API"), std::string::npos);
    EXPECT_NE(usage.find("\"https://api.tolvarin.app\""), std::string::npos);
    EXPECT_NE(usage.find("-once"), std::string::npos);
    EXPECT_NE(usage.find("une synchro puis quitter"), std::string::npos);
}

} // namespace tolvarin::main

#include "base/text.h"
#include "platform/os/paths.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "wow/install_roots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::wow {

namespace {
using Roots = std::vector<std::string>;

// Another spelling of the same folder: forward slashes and a trailing one on Windows, doubled separators
// and "." elements elsewhere.
std::string otherSpelling(const std::string& path) {
    std::string out;
    for (char c : path)
        out += c == '\\' ? std::string("/") : c == '/' ? std::string("//./") : std::string(1, c);
    return out + "/";
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

TEST(InstallRoots, WowDirForms) {
    test::EnvOverride env;
    test::clearProgramFiles(env);
    test::TempDir dir("roots-Hélène");
    const std::string root = dir.mkdir("World of Warcraft");
    dir.mkdir("World of Warcraft/_classic_");
    dir.mkdir("_Games/_classic_");
    dir.write("notes.txt", "x");
    struct Case {
        const char* name;
        std::string wowDir;
        Roots want;
    };
    const Case cases[] = {
        {"plain", root, {root}},
        {"other spelling", otherSpelling(root), {root}},
        {"client folder", dir.sub("World of Warcraft/_classic_"), {root}},
        {"client folder with trailing separator",
         dir.sub("World of Warcraft/_classic_") + platform::kPathSeparator,
         {root}},
        {"missing client folder still gives its root", dir.sub("World of Warcraft/_retail_"), {root}},
        {"only the last underscore element goes", dir.sub("_Games/_classic_"), {dir.sub("_Games")}},
        {"underscore root gives its parent", dir.sub("_Games"), {dir.path()}},
        {"missing folder", dir.sub("Nowhere"), {}},
        {"a file", dir.sub("notes.txt"), {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wowRoots(c.wowDir), c.want) << c.name;
}

TEST(InstallRoots, ProgramFilesCandidates) {
    test::TempDir x86("roots-x86-Hélène");
    test::TempDir plain("roots-pf");
    const std::string x86Root = x86.mkdir("World of Warcraft");
    const std::string plainRoot = plain.mkdir("World of Warcraft");
    test::TempDir state("roots-state");
    const std::string stateRoot = state.mkdir("WoW");
    {
        test::EnvOverride env;
        env.set("ProgramFiles(x86)", x86.path()).set("ProgramFiles", plain.path());
        EXPECT_EQ(wowRoots(""), (Roots{x86Root, plainRoot}));
        EXPECT_EQ(wowRoots(stateRoot), (Roots{stateRoot, x86Root, plainRoot}));
        // The same root reached twice, in another letter case the second time, is listed once, as first seen.
        EXPECT_EQ(wowRoots(x86Root + platform::kPathSeparator), (Roots{x86Root, plainRoot}));
    }
    {
        test::EnvOverride env;
        env.set("ProgramFiles(x86)", upper(x86.path())).set("ProgramFiles", "");
        EXPECT_EQ(wowRoots(x86Root), (Roots{x86Root}));
    }
    {
        test::EnvOverride env;
        env.set("ProgramFiles(x86)", x86.sub("missing")).set("ProgramFiles", plain.path());
        EXPECT_EQ(wowRoots(""), (Roots{plainRoot}));
    }
}

TEST(InstallRoots, MissingCandidateIsTestedAgainLater) {
    // A candidate that fails the existence test is not remembered: the same root (in another case) offered
    // later is tested again, and the key set only holds roots that were taken.
    test::TempDir dir("roots-again");
    const std::string root = dir.mkdir("World of Warcraft");
    RootList list;
    addRoot(list, dir.sub("world of warcraft-missing"));
    addRoot(list, root);
    addRoot(list, upper(root));
    addRoot(list, "");
    EXPECT_EQ(list.roots, Roots{root});
    EXPECT_EQ(list.taken.size(), 1u);
    EXPECT_TRUE(list.taken.contains(base::lowerText(root)));
}

} // namespace tolvarin::wow

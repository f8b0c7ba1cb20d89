/*
 * Runs the app object against a real data folder under a temporary APPDATA and checks its log and
 * the life of state.json. newApp reads the state, edits change it in memory, and saveState writes
 * it out. A file that could not be read as a state is first renamed to state.json.bad, and if that
 * rename fails the save leaves the file alone. Tests therefore prepare the files before calling
 * newApp and inspect them after saving.
 */
#include "core/app.h"

#include "platform/env/env.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/held_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tolvarin::core {

namespace {
// Points APPDATA at a folder for the life of one test.
class AppDataScope {
public:
    // Keeps the previous value before replacing it, as old_ is initialized ahead of the body.
    // APPDATA belongs to the whole process, so the scope has to exist before newApp is called.
    explicit AppDataScope(const std::string& value) : old_(platform::getEnv("APPDATA")) {
        platform::setEnv("APPDATA", value);
    }
    ~AppDataScope() { platform::setEnv("APPDATA", old_); }

private:
    std::string old_;
};
} // namespace

TEST(NewApp, FirstRunUnderAUnicodeProfile) {
    // Accents, a space and a typographic apostrophe in the path show that it is handled as UTF-8
    // throughout.
    test::TempDir tmp("Hélène O’Brien");
    const std::string appData = tmp.sub("AppData/Roaming");
    AppDataScope scope(appData);

    auto app = newApp("https://example.test/");
    EXPECT_EQ(app->dir, platform::joinPath(appData, "Tolvarin"));
    EXPECT_EQ(app->api, "https://example.test/");
    EXPECT_TRUE(test::exists(app->dir));
    EXPECT_EQ(app->readState(), State{});
    EXPECT_FALSE(test::exists(platform::joinPath(app->dir, "state.json")))
        << "created only at the first save";

    app->logf("Tolvarin app %s démarrée", "0.4.4");
    const std::string log = test::readAll(platform::joinPath(app->dir, "app.log"));
    // Guards the fixed positions below: substr(19) throws on a shorter string.
    ASSERT_GE(log.size(), 20u);
    // The time stamp takes 19 characters: a ten-character date, a space and an eight-character
    // time. That puts a slash at 4, the space at 10 and a colon at 13.
    EXPECT_EQ(log.substr(19), " Tolvarin app 0.4.4 démarrée\n");
    EXPECT_EQ(log[4], '/');
    EXPECT_EQ(log[10], ' ');
    EXPECT_EQ(log[13], ':');
}

TEST(NewApp, LogIsAppendedAcrossRuns) {
    test::TempDir tmp;
    AppDataScope scope(tmp.path());
    // The temporary app is destroyed at the end of the statement, so the next line starts a
    // separate one on the same log file.
    newApp("")->logf("un");
    newApp("")->logf("deux");
    const std::string log = test::readAll(tmp.sub("Tolvarin/app.log"));
    EXPECT_NE(log.find(" un\n"), std::string::npos);
    EXPECT_NE(log.find(" deux\n"), std::string::npos);
    EXPECT_LT(log.find(" un\n"), log.find(" deux\n"));
}

TEST(SaveState, WritesThroughTheSideFileAndRepeatsIdentically) {
    test::TempDir tmp;
    AppDataScope scope(tmp.path());
    // A stale side file must neither be taken for the state nor block the next save.
    tmp.write("Tolvarin/state.json.tmp", "left by an interrupted save");
    tmp.write("Tolvarin/state.json", "{\"wowDir\": \"D:\\\\WoW\", \"unknown\": 1}");

    auto app = newApp("");
    EXPECT_EQ(app->readState().WowDir, "D:\\WoW");
    app->editState([](State& s) { s.Uploaded["ab"] = true; });
    EXPECT_EQ(app->readState(&State::WowDir), "D:\\WoW");
    EXPECT_EQ(app->readState(&State::Uploaded), (std::map<std::string, bool>{{"ab", true}}));
    app->saveState();
    const std::string first = test::readAll(tmp.sub("Tolvarin/state.json"));
    EXPECT_FALSE(test::exists(tmp.sub("Tolvarin/state.json.tmp")));
    EXPECT_NE(first.find("\"wowDir\": \"D:\\\\WoW\""), std::string::npos);
    // A member the decoder does not know is dropped on saving, not carried along.
    EXPECT_EQ(first.find("unknown"), std::string::npos);
    app->saveState();
    // Saving an unchanged state gives the same bytes again.
    EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json")), first);
    EXPECT_EQ(newApp("")->readState(), app->readState());
}

namespace {
// `object` followed by white space up to `size` bytes.
std::string padded(const std::string& object, std::size_t size) {
    // The size must be at least that of the object; the unsigned subtraction would otherwise wrap
    // round to a huge count.
    return object + std::string(size - object.size(), ' ');
}
} // namespace

TEST(SaveState, AStateOfExactlyTheReadCapIsRead) {
    test::TempDir tmp;
    AppDataScope scope(tmp.path());
    // 67108864 bytes is 64 MiB, the most that is read. The padding makes the length matter while
    // the JSON stays valid; one byte more is a case in the next test.
    tmp.write("Tolvarin/state.json", padded("{\"wowDir\": \"D:\\\\WoW\"}", 67108864));
    auto app = newApp("");
    EXPECT_EQ(app->readState().WowDir, "D:\\WoW");
    app->saveState();
    EXPECT_FALSE(test::exists(tmp.sub("Tolvarin/state.json.bad")));
}

TEST(SaveState, AnUnreadableStateIsKeptAsideBeforeTheFirstSave) {
    const std::string damaged = "{\"wowDir\": \"D:\\\\WoW\", \"uploaded\": {\"ab\": tr";
    struct Case {
        const char* name;
        std::string file; // state.json before the start
        bool kept;        // it becomes state.json.bad
    };
    // What is set aside is a file that is not one complete JSON object within the cap. Empty and
    // blank files hold nothing to lose, and a member of the wrong type leaves its default in an
    // otherwise valid object, so those three are simply overwritten.
    const Case cases[] = {
        {"syntax fault", damaged, true},
        {"not an object", "[1, 2]", true},
        {"over the read cap", "{\"wowDir\": \"" + std::string((64u << 20) + 10, 'w') + "\"}", true},
        // A whole object whose white space runs one byte past the 64 MiB (67,108,864 bytes) read.
        {"padded past the read cap", padded("{\"wowDir\": \"D:\\\\WoW\"}", 67108865), true},
        {"empty", "", false},
        {"blank", " \n", false},
        {"wrong member type", "{\"wowDir\": 5}", false},
    };
    for (const Case& c : cases) {
        test::TempDir tmp;
        AppDataScope scope(tmp.path());
        // An earlier .bad file shows both outcomes: it is replaced when the damaged state is kept,
        // and otherwise still reads \"older\".
        tmp.write("Tolvarin/state.json.bad", "older");
        tmp.write("Tolvarin/state.json", c.file);
        auto app = newApp("");
        EXPECT_EQ(app->readState(), State{}) << c.name;
        EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json")), c.file) << c.name; // nothing before a save
        // The damaged file is not reported in the log at start either.
        EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/app.log")), "") << c.name;
        app->saveState();
        // The second save finds a good state.json, which must not be moved over the damaged copy
        // kept by the first.
        app->saveState();
        EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json.bad")), c.kept ? c.file : "older") << c.name;
        EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json")), encodeState(State{})) << c.name;
    }
}

TEST(SaveState, AStateFileThatCannotBeReadIsKeptAside) {
    test::TempDir tmp;
    AppDataScope scope(tmp.path());
    // Writing a file beneath it makes state.json a folder, so reading it fails for a reason other
    // than its contents.
    tmp.write("Tolvarin/state.json/inside", "a folder stands where the file should be");
    auto app = newApp("");
    app->saveState();
    // The folder is moved aside whole, contents included, which frees the name for the new state
    // file.
    EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json.bad/inside")),
              "a folder stands where the file should be");
    EXPECT_EQ(test::readAll(tmp.sub("Tolvarin/state.json")), encodeState(State{}));
}

TEST(SaveState, AnUnreadableStateThatCannotBeSetAsideIsNeverOverwritten) {
    const std::string damaged = "[1, 2]";
    struct Case {
        const char* name;
        bool removed; // the file is gone by the first save
        bool held;    // its rename aside stays held
        std::string after;
    };
    // Without a file there is nothing to protect and the save writes as usual. While the rename is
    // held, the damaged bytes must stay in place, even though the new state goes unsaved.
    const Case cases[] = {
        {"gone before the save", true, false, encodeState(State{})},
        {"held", false, true, damaged},
    };
    for (const Case& c : cases) {
        test::TempDir tmp;
        AppDataScope scope(tmp.path());
        const std::string file = tmp.write("Tolvarin/state.json", damaged);
        // The app has to read the damaged file before it is removed or held, since the save acts
        // on what was found at start.
        auto app = newApp("");
        test::HeldFiles held;
        if (c.held)
            held.hold(platform::FileCall::Rename, file);
        if (c.removed) {
            ASSERT_TRUE(platform::removeTree(file).ok()) << c.name;
        }
        app->saveState();
        // Confirms that the rename was really attempted in the held case, so the unchanged file is
        // not merely a save that did nothing.
        EXPECT_EQ(c.held, held.heldTries() > 0) << c.name;
        EXPECT_EQ(test::readAll(file), c.after) << c.name;
        EXPECT_FALSE(test::exists(tmp.sub("Tolvarin/state.json.bad"))) << c.name;
    }
}

TEST(SaveState, UnwritableDataFolderLosesNothingAndReportsNothing) {
    test::TempDir tmp;
    // APPDATA names a file: the data folder cannot exist, the log falls back to standard error.
    const std::string file = tmp.write("not-a-folder", "x");
    AppDataScope scope(file);
    auto app = newApp("");
    app->logf("vers l'erreur standard");
    app->editState([](State& s) { s.DataDate = "2026-12-15"; });
    app->saveState();
    // The failed save leaves the edit in memory, so the running app goes on with it.
    EXPECT_EQ(app->readState().DataDate, "2026-12-15");
    EXPECT_EQ(test::readAll(file), "x");
}

} // namespace tolvarin::core

// Kill points: the program is ended with SIGKILL at many moments of its work, and what it leaves must always
// be whole. Each test runs one kind of work against the local service:
//   QuestieUpdate          TolvarinApp -once replacing a Questie + QuestieDB copy of about 3,000 files
//                          (~20 MB) with a new bundle of the same size: download, extraction into staging,
//                          the two swaps, the removal of the old copies, the state save.
//   GuideAddonAndRouteData TolvarinApp -once uploading a saved-variables file (state save), installing the
//                          guide addon over an older copy of 300 files, rewriting the presence file,
//                          replacing the route data (Live.lua, 3 MB) and saving the state.
//   ExecutableSwap         self_update_run (the installed program's start: install check and self-update,
//   with
//                          a stand-in system that starts nothing) replacing a 6 MB installed executable.
// TolvarinApp here is tests/fixtures' test copy of the program: its own sources, with GitHub at the local
// service. Each work is first run whole to measure it; then it is started again from the old files and
// killed: at times spread evenly over the measured duration, at moments seen on disk (a staging folder, a
// backup or a side file appearing), and right after each rename the program makes (kill_after_rename.so,
// preloaded), which reaches the instants between a swap's two renames. After each kill: every addon folder is
// exactly its old or its new tree (its backup stands for it while it is swapped out), Live.lua is whole,
// state.json decodes, the installed executable is whole under its name or, between the swap's two renames,
// under ".old" and ".new". Then the next normal start must finish the work and leave no staging folder,
// backup, "*.tmp", "*.new" or questie-*.zip behind (a questie-*.zip younger than a download may last is kept
// by design, and must go at the first run after that).
//
// TOLVARIN_KILL_POINTS sets the number of timed kills per test (default 12; 3 under AddressSanitizer, which
// also takes a smaller bundle); the moments seen on disk and the renames are always tried. A larger sweep by
// hand:
//   TOLVARIN_KILL_POINTS=100 build/linux/tests/test_kills
// Each test prints a line "[kill points] ..." with the points tried and where the kills landed.
#include "core/state.h"
#include "platform/env/env.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "platform/trust/sha256.h"
#include "support/game_tree.h"
#include "support/local_service.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace tolvarin {
namespace {

using Clock = std::chrono::steady_clock;
using Tree = std::map<std::string, std::string>; // relative path ('/' separators) -> content

const std::string kBuild = TOLVARIN_TEST_BINARY_DIR;

// Under AddressSanitizer every run is several times slower: fewer timed kills, one kill a name seen on disk,
// and a smaller (still thousands of files) Questie bundle.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

int timedKills() {
    const std::string set = platform::getEnv("TOLVARIN_KILL_POINTS");
    if (!set.empty())
        return std::max(1, std::atoi(set.c_str()));
    return kSanitized ? 3 : 12;
}

// Deterministic filler text that looks like Lua and compresses like it.
std::string luaText(std::uint64_t seed, std::size_t size) {
    std::string out;
    out.reserve(size + 64);
    std::uint64_t x = seed * 6364136223846793005ull + 1442695040888963407ull;
    while (out.size() < size) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out += "local v" + std::to_string(x % 997) + " = { " + std::to_string(x % 100003) + ", \"q" +
               std::to_string((x >> 20) % 9973) + "\" }\n";
    }
    return out;
}

std::string sha(std::string_view bytes) {
    platform::Sha256 digest;
    digest.update(bytes);
    return digest.finishHex();
}

// The files of a folder, links not followed; a link or other odd entry shows as such and matches no tree.
Tree readTree(const std::string& root, const std::set<std::string>& skip = {}) {
    Tree tree;
    std::error_code ec;
    const fs::path base = platform::u8path(root);
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string relative = platform::pathText(it->path().lexically_relative(base));
        if (skip.contains(relative))
            continue;
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_regular_file(status))
            tree[relative] = test::readAll(platform::pathText(it->path()));
        else if (!fs::is_directory(status))
            tree[relative] = "<not a file>";
    }
    return tree;
}

void writeTree(const std::string& root, const Tree& tree) {
    for (const auto& [relative, content] : tree) {
        const fs::path file = platform::u8path(root) / platform::u8path(relative);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        ASSERT_TRUE(platform::writeFile(platform::pathText(file), content).ok()) << relative;
    }
}

// Hard links to a pristine copy: the program only renames and removes old files, never writes into them, and
// a write into one would show as a changed old tree.
void linkTree(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy(platform::u8path(from), platform::u8path(to),
             fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    ASSERT_FALSE(ec) << ec.message();
}

void removeAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(platform::u8path(path), ec);
}

bool present(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(platform::u8path(path), ec).type() != fs::file_type::not_found && !ec;
}

// Names an interrupted run may leave and the next normal run must not: staging and backup folders, the lock
// file of an AddOns folder, side files, temporary archives.
std::vector<std::string> leftovers(const std::vector<std::string>& roots) {
    std::vector<std::string> found;
    for (const std::string& root : roots) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(platform::u8path(root), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = platform::pathText(it->path().filename());
            if (name == ".tolvarin-new" || name == ".tolvarin-lock" || name.starts_with(".tolvarin-old-") ||
                name.ends_with(".tmp") || name.ends_with(".new") ||
                (name.starts_with("questie-") && name.ends_with(".zip")))
                found.push_back(platform::pathText(it->path()));
        }
    }
    return found;
}

std::string describe(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += "\n  " + name;
    return out;
}

// The program under test, started with its own environment and killed where the test says.
class Runner {
public:
    std::map<std::string, std::string> env;
    std::string output; // standard output and error of the last run

    struct Outcome {
        bool killed = false; // ended by our SIGKILL (false: it had already ended by itself)
        int exitCode = -1;
        double seconds = 0;
    };

    Outcome run(const std::vector<std::string>& args) {
        return runKilled(args, nullptr, Clock::duration::max());
    }

    // Starts the program, waits until `ready` holds (at once when null), then `delay` more, and kills it.
    Outcome runKilled(const std::vector<std::string>& args, const std::function<bool()>& ready,
                      Clock::duration delay) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn(args);
        Outcome outcome;
        if (pid <= 0)
            return outcome;
        int status = 0;
        bool reaped = false;
        auto poll = [&] {
            if (!reaped && waitpid(pid, &status, WNOHANG) == pid)
                reaped = true;
            return reaped;
        };
        if (ready)
            while (!poll() && !ready())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!reaped && delay != Clock::duration::max()) {
            const Clock::time_point at = Clock::now() + delay;
            while (!poll() && Clock::now() + std::chrono::microseconds(200) < at)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            while (!reaped && Clock::now() < at)
                ; // the last fraction of a millisecond, without a sleep's overshoot
            if (!reaped)
                kill(pid, SIGKILL); // unreaped, so the pid is still ours even if it has just ended
        }
        if (!reaped)
            waitpid(pid, &status, 0);
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        output = test::readAll(outputFile);
        return outcome;
    }

    std::string outputFile;

private:
    pid_t spawn(const std::vector<std::string>& args) {
        std::vector<std::string> envText;
        for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"})
            if (const std::string value = platform::getEnv(name); !value.empty() && !env.contains(name))
                envText.push_back(std::string(name) + "=" + value);
        for (const auto& [name, value] : env)
            envText.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        for (const std::string& entry : envText)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(failed, 0) << args[0];
        return failed == 0 ? pid : -1;
    }
};

// When to kill: after a time alone, after a name appears on disk and then a time, or right after the
// program's Nth rename (kill_after_rename.so).
struct KillPoint {
    std::string label;
    std::string watch; // empty: from the start
    Clock::duration delay{};
    long afterRename = 0;
};

const std::string kRenameShim = kBuild + "/tests/fixtures/kill_after_rename.so";

// A run with kill_after_rename.so preloaded and its variable `name` set to `value`.
Runner::Outcome runWithRenameShim(Runner& runner, const std::vector<std::string>& args,
                                  const std::string& name, const std::string& value) {
    runner.env["LD_PRELOAD"] = kRenameShim;
    runner.env[name] = value;
    // A sanitized program otherwise refuses a library loaded before the sanitizer's own.
    runner.env["ASAN_OPTIONS"] = platform::getEnv("ASAN_OPTIONS") + ":verify_asan_link_order=0";
    const Runner::Outcome outcome = runner.run(args);
    for (const std::string& set : {std::string("LD_PRELOAD"), name, std::string("ASAN_OPTIONS")})
        runner.env.erase(set);
    return outcome;
}

Runner::Outcome killAt(Runner& runner, const std::vector<std::string>& args, const KillPoint& point) {
    if (point.afterRename > 0)
        return runWithRenameShim(runner, args, "TOLVARIN_KILL_AFTER_RENAME",
                                 std::to_string(point.afterRename));
    std::function<bool()> ready;
    if (!point.watch.empty())
        ready = [&] { return present(point.watch); };
    return runner.runKilled(args, ready, point.delay);
}

// The kill points of one work, whose first whole run took `measuredSeconds`: right after each rename of a
// whole run (counted in one more run, from the old files that `reset` puts back), evenly spread times over
// the shorter of the two runs (the first one reads a cold cache), and the moments the `watched` names appear
// (each at once and a little later).
std::vector<KillPoint> killPoints(Runner& runner, const std::vector<std::string>& args,
                                  double measuredSeconds, const std::vector<std::string>& watched,
                                  const std::function<void()>& reset, const std::string& renameLog) {
    std::vector<KillPoint> points;
    reset();
    removeAll(renameLog);
    const Runner::Outcome counted = runWithRenameShim(runner, args, "TOLVARIN_RENAME_LOG", renameLog);
    EXPECT_EQ(counted.exitCode, 0) << runner.output;
    const std::string log = test::readAll(renameLog);
    long number = 0;
    for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        ++number;
        points.push_back(
            {"right after rename " + std::to_string(number) + " (to " + log.substr(at, end - at) + ")",
             "",
             {},
             number});
    }
    EXPECT_GT(number, 0) << "no rename seen: is " << kRenameShim << " preloaded?";

    const double seconds = std::min(measuredSeconds, counted.seconds);
    const int count = timedKills();
    for (int k = 0; k < count; ++k) {
        const double at = seconds * (k + 0.5) / count;
        points.push_back({"t=" + std::to_string(static_cast<int>(at * 1000)) + "ms", "",
                          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at))});
    }
    const std::vector<int> afterAppearing = kSanitized ? std::vector<int>{0} : std::vector<int>{0, 2};
    for (const std::string& path : watched)
        for (int ms : afterAppearing)
            points.push_back({"after " + path + " appeared +" + std::to_string(ms) + "ms", path,
                              std::chrono::milliseconds(ms)});
    return points;
}

// What the kills hit, for the report line of each test.
struct Tally {
    int tried = 0;
    int killed = 0;
    std::map<std::string, int> landed;
    void report(const char* what) const {
        std::string where;
        for (const auto& [state, n] : landed)
            where += " " + state + "=" + std::to_string(n);
        std::printf("[kill points] %s: %d tried, %d killed mid-run;%s\n", what, tried, killed, where.c_str());
        ::testing::Test::RecordProperty("kill_points_tried", tried);
        ::testing::Test::RecordProperty("kill_points_killed", killed);
    }
};

// Every kill point in turn: the old files back, the work started and killed, `afterKill` checks what it left
// and names where the kill landed, `finish` runs the next normal start and checks that the work is done.
Tally sweep(Runner& runner, const std::vector<std::string>& args, const std::vector<KillPoint>& points,
            const std::function<void()>& reset,
            const std::function<std::string(const std::string&)>& afterKill,
            const std::function<void(const std::string&)>& finish) {
    Tally tally;
    for (const KillPoint& point : points) {
        reset();
        const Runner::Outcome outcome = killAt(runner, args, point);
        ++tally.tried;
        tally.killed += outcome.killed;
        ++tally.landed[afterKill(point.label)];
        finish(point.label);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "stopped at the kill point " << point.label;
            break;
        }
    }
    return tally;
}

// A folder as the program will find it at its next start: the folder itself, or its backup while the folder
// is swapped out (the backup is then put back first).
enum class Copy { Old, New, Torn };
Copy addonCopy(const std::string& addons, const std::string& name, const Tree& oldTree, const Tree& newTree,
               const std::set<std::string>& skip = {}) {
    std::string folder = addons + "/" + name;
    if (!present(folder))
        folder = addons + "/.tolvarin-old-" + name;
    if (!present(folder))
        return Copy::Torn;
    const Tree tree = readTree(folder, skip);
    return tree == oldTree ? Copy::Old : tree == newTree ? Copy::New : Copy::Torn;
}

const char* copyName(Copy copy) {
    return copy == Copy::Old ? "old" : copy == Copy::New ? "new" : "TORN";
}

void expectStateDecodes(const std::string& appData) {
    // Each run starts with a state file, which is only ever replaced by a rename.
    const std::string file = appData + "/Tolvarin/state.json";
    EXPECT_TRUE(present(file));
    EXPECT_TRUE(core::decodeStateObject(test::readAll(file)).has_value()) << test::readAll(file);
}

// The common frame: a game root with one forever client, a data folder, the local service, the program.
struct Scenario {
    test::TempDir work{"kills-Hélène"};
    test::GameTree game;
    std::string client = game.addClient("_classic_era_");
    std::string addons = game.addons(client);
    std::string appData = work.mkdir("appdata");
    test::LocalService service;
    Runner runner;

    Scenario() {
        runner.env = {{"APPDATA", appData},
                      {"LOCALAPPDATA", work.sub("local")},
                      {"HOME", work.path()},
                      {"TOLVARIN_TEST_GITHUB", service.base()}};
        runner.outputFile = work.sub("out.txt");
    }

    std::vector<std::string> once() const {
        return {kBuild + "/tests/fixtures/test_app/TolvarinApp", "-once", "-api", service.base()};
    }

    void resetData(const std::string& state) const {
        removeAll(appData + "/Tolvarin");
        work.write("appdata/Tolvarin/state.json", state);
    }

    std::string stateWithGame() const {
        std::string escaped;
        for (char c : game.root) {
            if (c == '\\' || c == '"')
                escaped += '\\';
            escaped += c;
        }
        return "{\n \"wowDir\": \"" + escaped + "\"\n}";
    }

    core::State savedState() const {
        return core::decodeState(test::readAll(appData + "/Tolvarin/state.json"));
    }
};

// ---- Questie ----

// A bundle folder of 1,500 files (~10 MB; 1,000 under AddressSanitizer) at `version`; `seed` makes the old
// and new trees differ in every file.
Tree questieFolder(const std::string& name, const std::string& version, int seed) {
    Tree tree;
    tree[name + "/" + name + ".toc"] =
        "## Interface: 11507\n## Title: " + name + "\n## Version: " + version + "\n";
    for (int i = 0; i < (kSanitized ? 1000 : 1500); ++i) {
        const std::string file =
            name + "/Modules/Sub" + std::to_string(i % 40) + "/Module" + std::to_string(i) + ".lua";
        tree[file] = luaText(static_cast<std::uint64_t>(seed) * 100000 + i, 2000 + (i * 7919) % 10000);
    }
    return tree;
}

Tree subtree(const Tree& tree, const std::string& folder) {
    Tree out;
    for (const auto& [path, content] : tree)
        if (path.starts_with(folder + "/"))
            out[path.substr(folder.size() + 1)] = content;
    return out;
}

// Publishes `bundle` as the Questie 10.1.2 + QuestieDB 2.3.4 release.
void publishQuestie(test::LocalService& service, const Tree& bundle) {
    test::ZipBuilder zip;
    for (const auto& [path, content] : bundle)
        zip.file(path, content);
    const std::string archive = zip.build();
    const std::string asset = "Questie-v10.1.2.zip";
    service.publish(asset, archive);
    service.publish("releases.json",
                    "[{\"tag_name\": \"bundle/v10.1.2+v2.3.4\", \"draft\": false, \"prerelease\": false, "
                    "\"assets\": [{\"name\": \"" +
                        asset + "\", \"size\": " + std::to_string(archive.size()) +
                        ", \"digest\": \"sha256:" + sha(archive) +
                        "\", \"browser_download_url\": \"{{base}}/Questie/Questie/releases/download/" +
                        "bundle%2Fv10.1.2%2Bv2.3.4/" + asset + "\"}]}]");
}

TEST(KillPoints, QuestieUpdate) {
    Scenario s;
    Tree oldBundle = questieFolder("Questie", "10.0.0", 1);
    oldBundle.merge(questieFolder("QuestieDB", "2.0.0", 2));
    Tree newBundle = questieFolder("Questie", "10.1.2", 3);
    newBundle.merge(questieFolder("QuestieDB", "2.3.4", 4));
    const std::string pristine = s.work.mkdir("pristine");
    writeTree(pristine, oldBundle);

    publishQuestie(s.service, newBundle);

    const std::map<std::string, std::pair<Tree, Tree>> folders = {
        {"Questie", {subtree(oldBundle, "Questie"), subtree(newBundle, "Questie")}},
        {"QuestieDB", {subtree(oldBundle, "QuestieDB"), subtree(newBundle, "QuestieDB")}}};
    auto reset = [&] {
        removeAll(s.addons);
        linkTree(pristine, s.addons);
        s.resetData(s.stateWithGame());
    };
    // A temporary archive younger than a download may last may be another process's download and is kept; the
    // first run after that removes it. The only leftovers allowed are such archives, which are then aged and
    // must go at one more run.
    int agedArchives = 0;
    auto expectDone = [&](const std::string& label) {
        for (const auto& [name, trees] : folders)
            EXPECT_EQ(readTree(s.addons + "/" + name) == trees.second, true)
                << label << ": " << name << " not new";
        EXPECT_EQ(s.savedState().QuestieLatest, "10.1.2 / 2.3.4") << label;
        std::vector<std::string> left = leftovers({s.game.root, s.appData});
        std::vector<std::string> archives;
        std::erase_if(left, [&](const std::string& path) {
            const bool young =
                platform::pathText(platform::u8path(path).parent_path()) == s.appData + "/Tolvarin" &&
                platform::pathText(platform::u8path(path).filename()).starts_with("questie-");
            if (young)
                archives.push_back(path);
            return young;
        });
        EXPECT_TRUE(left.empty()) << label << ": left behind:" << describe(left);
        if (archives.empty())
            return;
        ++agedArchives;
        for (const std::string& path : archives) {
            std::error_code ec;
            fs::last_write_time(platform::u8path(path),
                                fs::file_time_type::clock::now() - std::chrono::minutes(16), ec);
        }
        EXPECT_EQ(s.runner.run(s.once()).exitCode, 0) << label << "\n" << s.runner.output;
        left = leftovers({s.game.root, s.appData});
        EXPECT_TRUE(left.empty()) << label << ": left behind after the archive aged:" << describe(left);
    };

    reset();
    const Runner::Outcome whole = s.runner.run(s.once());
    ASSERT_EQ(whole.exitCode, 0) << s.runner.output;
    expectDone("uninterrupted");

    const auto points = killPoints(s.runner, s.once(), whole.seconds,
                                   {s.addons + "/.tolvarin-new", s.addons + "/.tolvarin-old-Questie",
                                    s.addons + "/.tolvarin-old-QuestieDB"},
                                   reset, s.work.sub("renames.txt"));
    auto afterKill = [&](const std::string& label) {
        std::string landed;
        for (const auto& [name, trees] : folders) {
            const Copy copy = addonCopy(s.addons, name, trees.first, trees.second);
            EXPECT_NE(copy, Copy::Torn) << label << ": " << name << " is neither its old nor its new tree";
            landed += name + ":" + copyName(copy);
            if (!present(s.addons + "/" + name))
                landed += "(swapped out)";
            else if (present(s.addons + "/.tolvarin-old-" + name))
                landed += "+backup";
            landed += ",";
        }
        if (present(s.addons + "/.tolvarin-new"))
            landed += "staging";
        expectStateDecodes(s.appData);
        return landed;
    };
    auto finish = [&](const std::string& label) {
        EXPECT_EQ(s.runner.run(s.once()).exitCode, 0) << label << "\n" << s.runner.output;
        expectDone(label);
    };
    const Tally tally = sweep(s.runner, s.once(), points, reset, afterKill, finish);
    tally.report("Questie update");
    std::printf("[kill points] Questie archives kept while young, removed once aged: %d\n", agedArchives);
    EXPECT_GE(tally.killed, tally.tried / 2) << "most kills should land while the program works";

    // All or nothing: a QuestieDB that cannot go in takes the Questie already swapped in back out. Killed
    // right after each rename of such a run (the way back included), each folder is still old or new, and
    // the next run, with nothing refused, installs both.
    const std::string refusedFrom = "/.tolvarin-new/QuestieDB";
    reset();
    s.runner.env["TOLVARIN_FAIL_RENAME_FROM"] = refusedFrom;
    const std::string failedLog = s.work.sub("renames-refused.txt");
    removeAll(failedLog);
    const Runner::Outcome refused = runWithRenameShim(s.runner, s.once(), "TOLVARIN_RENAME_LOG", failedLog);
    ASSERT_EQ(refused.exitCode, 0) << s.runner.output;
    EXPECT_NE(s.runner.output.find("Questie : installation impossible dans " + s.client), std::string::npos)
        << s.runner.output;
    for (const auto& [name, trees] : folders)
        EXPECT_EQ(readTree(s.addons + "/" + name) == trees.first, true)
            << name << " not old after the refusal";
    std::vector<KillPoint> wayBack;
    const std::string renamed = test::readAll(failedLog);
    long number = 0;
    // The renames in AddOns: Questie aside, Questie in, QuestieDB aside, QuestieDB back, Questie out, Questie
    // back. The state save that follows ends a run whose check is then recorded, which the throttle honours.
    for (std::size_t at = 0, end; (end = renamed.find('\n', at)) != std::string::npos; at = end + 1) {
        ++number;
        const std::string to = renamed.substr(at, end - at);
        if (to.starts_with(s.addons + "/"))
            wayBack.push_back(
                {"refused QuestieDB, right after rename " + std::to_string(number) + " (to " + to + ")",
                 "",
                 {},
                 number});
    }
    EXPECT_EQ(wayBack.size(), 6u) << renamed;
    auto finishUnrefused = [&](const std::string& label) {
        s.runner.env.erase("TOLVARIN_FAIL_RENAME_FROM");
        finish(label);
        s.runner.env["TOLVARIN_FAIL_RENAME_FROM"] = refusedFrom;
    };
    const Tally back = sweep(s.runner, s.once(), wayBack, reset, afterKill, finishUnrefused);
    s.runner.env.erase("TOLVARIN_FAIL_RENAME_FROM");
    back.report("Questie update refused half-way");
    EXPECT_EQ(back.killed, back.tried);
}

// ---- Guide addon, route data, state saves ----

TEST(KillPoints, GuideAddonAndRouteData) {
    Scenario s;
    const std::string marker = ".installed-by-tolvarin-app";
    // The program's own files inside the addon folder, checked on their own.
    const std::set<std::string> ownFiles = {marker, "Data/App.lua", "Data/Live.lua", "Data/Live.lua.tmp"};

    Tree oldAddon, newAddon;
    oldAddon["Tolvarin.toc"] = "## Interface: 11507\n## Title: Tolvarin\n## Version: 1.1.0\n";
    newAddon["Tolvarin.toc"] = "## Interface: 11507\n## Title: Tolvarin\n## Version: 1.2.0\n";
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Guide/Zone" + std::to_string(i) + ".lua";
        oldAddon[name] = luaText(10000 + i, 3000);
        newAddon[name] = luaText(20000 + i, 3000);
    }
    oldAddon["Data/Routes.lua"] = newAddon["Data/Routes.lua"] = "-- routes de base\n";
    const std::string oldLive = luaText(1, 1 << 20);
    const std::string newLive = luaText(2, 3 << 20);

    const std::string pristine = s.work.mkdir("pristine/Tolvarin");
    writeTree(pristine, oldAddon);
    s.work.write("pristine/Tolvarin/Data/Live.lua", oldLive);
    s.work.write("pristine/Tolvarin/" + marker, "1.1.0");

    test::ZipBuilder zip;
    for (const auto& [path, content] : newAddon)
        zip.file("Tolvarin/" + path, content);
    const std::string archive = zip.build();
    s.service.publish("Tolvarin.zip", archive);
    s.service.publish("addon.json", "{\"version\": \"1.2.0\", \"sha256\": \"" + sha(archive) +
                                        "\", \"size\": " + std::to_string(archive.size()) + "}");
    s.service.publish("Live.lua", newLive);
    s.service.publish("manifest.json",
                      "{\"date\": \"2026-12-16\", \"files\": {\"Live.lua\": {\"sha256\": \"" + sha(newLive) +
                          "\", \"size\": " + std::to_string(newLive.size()) + "}}}");

    const std::string saved = s.client + "/WTF/Account/KILLS/SavedVariables/Tolvarin.lua";
    const std::string savedContent = "TolvarinDB = {\n\t[\"shareData\"] = true,\n\t[\"level\"] = 31,\n}\n";
    const std::string folder = s.addons + "/Tolvarin";
    auto reset = [&] {
        removeAll(s.addons);
        linkTree(s.work.sub("pristine"), s.addons);
        // An old enough saved-variables file, so that it is uploaded.
        ASSERT_TRUE(platform::makeDirs(platform::pathText(platform::u8path(saved).parent_path())).ok());
        ASSERT_TRUE(platform::writeFile(saved, savedContent).ok());
        std::error_code ec;
        fs::last_write_time(platform::u8path(saved),
                            fs::file_time_type::clock::now() - std::chrono::minutes(5), ec);
        s.resetData(s.stateWithGame());
    };
    // A run ended after the swap and before the state save has installed the addon without recording it: the
    // next run finds it current and installs nothing, so AddonVersion keeps its earlier value (none here).
    auto expectDone = [&](const std::string& label, bool installUnrecorded) {
        EXPECT_EQ(readTree(folder, ownFiles) == newAddon, true)
            << label << ": the guide addon is not the new tree";
        EXPECT_EQ(test::readAll(folder + "/" + marker), "1.2.0") << label << ": install marker";
        EXPECT_EQ(test::readAll(folder + "/Data/Live.lua") == newLive, true) << label << ": route data";
        EXPECT_TRUE(test::readAll(folder + "/Data/App.lua").starts_with("-- Écrit par l'app Tolvarin"))
            << label;
        const core::State state = s.savedState();
        EXPECT_EQ(state.AddonVersion, installUnrecorded ? "" : "1.2.0") << label;
        EXPECT_EQ(state.DataDate, "2026-12-16") << label;
        EXPECT_TRUE(state.Uploaded.contains(sha(savedContent))) << label;
        const auto left = leftovers({s.game.root, s.appData});
        EXPECT_TRUE(left.empty()) << label << ": left behind:" << describe(left);
    };

    reset();
    const Runner::Outcome whole = s.runner.run(s.once());
    ASSERT_EQ(whole.exitCode, 0) << s.runner.output;
    expectDone("uninterrupted", false);

    const auto points = killPoints(
        s.runner, s.once(), whole.seconds,
        {s.addons + "/.tolvarin-new", s.addons + "/.tolvarin-old-Tolvarin", folder + "/Data/Live.lua.tmp"},
        reset, s.work.sub("renames.txt"));
    int unrecorded = 0;
    bool installUnrecorded = false;
    auto afterKill = [&](const std::string& label) {
        const Copy copy = addonCopy(s.addons, "Tolvarin", oldAddon, newAddon, ownFiles);
        EXPECT_NE(copy, Copy::Torn) << label << ": the guide addon is neither its old nor its new tree";
        std::string landed = std::string("addon:") + copyName(copy);
        if (!present(folder))
            landed += "(swapped out)";
        const std::string live = folder + "/Data/Live.lua";
        if (present(live)) {
            const std::string content = test::readAll(live);
            EXPECT_TRUE(content == oldLive || content == newLive) << label << ": Live.lua is torn";
            landed += content == newLive ? ",live:new" : ",live:old";
        }
        if (present(live + ".tmp"))
            landed += ",live.tmp";
        // The install marker arrives with the new folder, never after it.
        if (copy != Copy::Torn && present(folder)) {
            EXPECT_EQ(test::readAll(folder + "/" + marker), copy == Copy::New ? "1.2.0" : "1.1.0") << label;
        }
        expectStateDecodes(s.appData);
        installUnrecorded = copy == Copy::New && s.savedState().AddonVersion != "1.2.0";
        unrecorded += installUnrecorded;
        return landed;
    };
    auto finish = [&](const std::string& label) {
        EXPECT_EQ(s.runner.run(s.once()).exitCode, 0) << label << "\n" << s.runner.output;
        expectDone(label, installUnrecorded);
    };
    const Tally tally = sweep(s.runner, s.once(), points, reset, afterKill, finish);
    tally.report("guide addon, route data, state saves");
    std::printf("[kill points] guide addon installed but not recorded in addonVersion: %d\n", unrecorded);
    EXPECT_GE(tally.killed, tally.tried / 2) << "most kills should land while the program works";
}

// ---- The executable's swap ----

// A stand-in executable of about 6 MB whose first line names its version.
std::string testExe(const std::string& version) {
    return "tolvarin-test-exe " + version + "\n" + luaText(version.size() * 31 + version.back(), 6 << 20);
}

TEST(KillPoints, ExecutableSwap) {
    Scenario s;
    const std::string oldExe = testExe("0.4.4");
    const std::string newExe = testExe("0.4.5");
    s.service.publish("TolvarinApp.exe", newExe);
    s.service.publish("app.json", "{\"version\": \"0.4.5\", \"sha256\": \"" + sha(newExe) + "\"}");
    const std::string installDir = s.work.sub("local/Programs/Tolvarin");
    const std::string installed = installDir + "/TolvarinApp.exe";
    const std::string downloaded = s.work.write("Downloads/TolvarinApp.exe", newExe);
    auto harness = [&](const std::string& running) {
        return std::vector<std::string>{kBuild + "/tests/fixtures/self_update_run", s.service.base(),
                                        running};
    };
    auto reset = [&] {
        removeAll(installDir);
        s.work.write("local/Programs/Tolvarin/TolvarinApp.exe", oldExe);
        s.resetData("{\n \"installedVersion\": \"0.4.4\",\n \"shortcutsDone\": true\n}");
    };
    auto expectDone = [&](const std::string& label) {
        EXPECT_EQ(test::readAll(installed) == newExe, true)
            << label << ": the installed executable is not the new one";
        EXPECT_EQ(s.savedState().InstalledVersion, "0.4.5") << label;
        const auto left = leftovers({installDir, s.appData});
        EXPECT_TRUE(left.empty()) << label << ": left behind:" << describe(left);
    };

    reset();
    const Runner::Outcome whole = s.runner.run(harness(installed));
    ASSERT_EQ(whole.exitCode, 0) << s.runner.output;
    EXPECT_EQ(s.runner.output, "started\n");
    expectDone("uninterrupted");

    const auto points =
        killPoints(s.runner, harness(installed), whole.seconds, {installed + ".new", installed + ".old"},
                   reset, s.work.sub("renames.txt"));
    auto afterKill = [&](const std::string& label) {
        expectStateDecodes(s.appData);
        if (present(installed)) {
            const std::string content = test::readAll(installed);
            EXPECT_TRUE(content == oldExe || content == newExe)
                << label << ": torn executable under its name";
            return std::string(content == newExe ? "new" : "old");
        }
        // Only between the two renames: the old copy aside, the new one whole beside it.
        EXPECT_EQ(test::readAll(installed + ".old") == oldExe, true) << label << ": .old";
        EXPECT_EQ(test::readAll(installed + ".new") == newExe, true) << label << ": .new";
        return std::string("between-renames");
    };
    // The next start: the installed copy when there is one; otherwise the player starts a fresh download,
    // which installs itself. Then the installed copy starts.
    auto finish = [&](const std::string& label) {
        if (!present(installed)) {
            EXPECT_EQ(s.runner.run(harness(downloaded)).exitCode, 0) << label << "\n" << s.runner.output;
        }
        EXPECT_EQ(s.runner.run(harness(installed)).exitCode, 0) << label << "\n" << s.runner.output;
        expectDone(label);
    };
    const Tally tally = sweep(s.runner, harness(installed), points, reset, afterKill, finish);
    tally.report("executable swap");
    EXPECT_GE(tally.killed, tally.tried / 2) << "most kills should land while the program works";
}

// ---- Several copies at once ----

// Each Windows account sharing one game runs its own copy of the program. Three copies, each with its own
// data folder, sync one game tree at the same moment while a Questie update and a guide addon are published:
// one at a time works in each AddOns folder, the others wait and then find it current. No run logs a failed
// install or a busy folder, each folder ends new and whole, and nothing is left in the player's folders.
TEST(Copies, SeveralCopiesSyncingOneGameTreeAtOnce) {
    Scenario s;
    const std::string second = s.game.addClient("_classic_");
    Tree oldBundle = questieFolder("Questie", "10.0.0", 1);
    oldBundle.merge(questieFolder("QuestieDB", "2.0.0", 2));
    Tree newBundle = questieFolder("Questie", "10.1.2", 3);
    newBundle.merge(questieFolder("QuestieDB", "2.3.4", 4));
    publishQuestie(s.service, newBundle);
    Tree newAddon;
    newAddon["Tolvarin.toc"] = "## Interface: 11507\n## Title: Tolvarin\n## Version: 1.2.0\n";
    for (int i = 0; i < 300; ++i)
        newAddon["Guide/Zone" + std::to_string(i) + ".lua"] = luaText(20000 + i, 3000);
    newAddon["Data/Routes.lua"] = "-- routes de base\n";
    test::ZipBuilder zip;
    for (const auto& [path, content] : newAddon)
        zip.file("Tolvarin/" + path, content);
    const std::string archive = zip.build();
    s.service.publish("Tolvarin.zip", archive);
    s.service.publish("addon.json", "{\"version\": \"1.2.0\", \"sha256\": \"" + sha(archive) +
                                        "\", \"size\": " + std::to_string(archive.size()) + "}");
    const std::string pristine = s.work.mkdir("pristine");
    writeTree(pristine, oldBundle);
    s.work.write("pristine/Tolvarin/Tolvarin.toc",
                 "## Interface: 11507\n## Title: Tolvarin\n## Version: 1.1.0\n");
    s.work.mkdir("pristine/Tolvarin/Data");
    const std::vector<std::string> clients{s.client, second};

    constexpr int kCopies = 3;
    std::vector<Runner> runners(kCopies);
    std::vector<std::string> roots{s.game.root};
    for (int copy = 0; copy < kCopies; ++copy) {
        const std::string appData = s.work.mkdir("appdata" + std::to_string(copy));
        runners[copy].env = s.runner.env;
        runners[copy].env["APPDATA"] = appData;
        runners[copy].outputFile = s.work.sub("out" + std::to_string(copy) + ".txt");
        roots.push_back(appData);
    }
    for (int trial = 1; trial <= 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        for (const std::string& client : clients) {
            const std::string addons = s.game.addons(client);
            removeAll(addons);
            linkTree(pristine, addons);
        }
        for (int copy = 0; copy < kCopies; ++copy) {
            removeAll(roots[copy + 1] + "/Tolvarin");
            s.work.write("appdata" + std::to_string(copy) + "/Tolvarin/state.json", s.stateWithGame());
        }
        std::vector<Runner::Outcome> outcomes(kCopies);
        {
            std::vector<std::thread> started;
            for (int copy = 0; copy < kCopies; ++copy)
                started.emplace_back([&, copy] { outcomes[copy] = runners[copy].run(s.once()); });
            for (std::thread& thread : started)
                thread.join();
        }
        for (int copy = 0; copy < kCopies; ++copy) {
            const std::string& output = runners[copy].output;
            EXPECT_EQ(outcomes[copy].exitCode, 0) << "copy " << copy << "\n" << output;
            EXPECT_EQ(output.find("impossible"), std::string::npos) << "copy " << copy << "\n" << output;
            EXPECT_EQ(output.find("dossier occupé"), std::string::npos) << "copy " << copy << "\n" << output;
        }
        for (const std::string& client : clients) {
            const std::string addons = s.game.addons(client);
            EXPECT_EQ(readTree(addons + "/Questie") == subtree(newBundle, "Questie"), true) << client;
            EXPECT_EQ(readTree(addons + "/QuestieDB") == subtree(newBundle, "QuestieDB"), true) << client;
            EXPECT_EQ(readTree(addons + "/Tolvarin", {".installed-by-tolvarin-app", "Data/App.lua"}) ==
                          newAddon,
                      true)
                << client;
        }
        const std::vector<std::string> left = leftovers(roots);
        EXPECT_TRUE(left.empty()) << "left behind:" << describe(left);
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace tolvarin

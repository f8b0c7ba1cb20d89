// The tray menu on the headless host: the items as built, the status lines, the menu loop's actions, the end
// of the tray, and onReady's wiring of the background tasks.
#include "tray/menu.h"

#include "core/app.h"
#include "core/language.h"
#include "platform/env/wall_clock.h"
#include "platform/files/working_folder.h"
#include "platform/os/paths.h"
#include "platform/registry/registry.h"
#include "platform/tray/message_box.h"
#include "platform/tray/tray_headless.h"
#include "selfinstall/autostart.h"
#include "support/eventually.h"
#include "support/fake_clock.h"
#include "support/guide_client.h"
#include "sync/mark_installed.h"
#include "tray/icon.h"
#include "tray/run_tray.h"
#include "tray/status_lines.h"
#include "welcome/welcome.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tolvarin::tray {

namespace {
using platform::TrayItemKind;
using platform::TrayItemView;
namespace headless = platform::headless_tray;

// How long the tray's threads may take to bring a condition about, and how often it is looked at.
constexpr auto kWait = std::chrono::seconds(10);
constexpr auto kLook = std::chrono::milliseconds(1);

// Reads as the user sees the menu: hidden items are left out and a separator becomes "-".
std::vector<std::string> shownTitles(const platform::TrayHost& host) {
    std::vector<std::string> titles;
    for (const TrayItemView& item : host.items())
        if (item.visible)
            titles.push_back(item.kind == TrayItemKind::Separator ? "-" : item.title);
    return titles;
}

// The host running on a thread of its own with the program's exit step; a menu on it; tasks that tests join.
class TrayMenuTest : public testing::Test {
protected:
    // The registry in memory is shared by the whole process, so it is reset here and again in the
    // destructor; otherwise one test's autostart values would show up in the next.
    TrayMenuTest() {
        platform::memory_registry::reset();
        platform::memory_registry::createKey(platform::RegistryHive::CurrentUser,
                                             std::string(selfinstall::kRunKey));
        client = test::addGuideClient(game, "_classic_era_");
        app->editState([&](core::State& s) { s.WowDir = game.root; });
        // Stands in for a sync and only notes whether it was a full one. It takes the application
        // mutex, as a real sync does, and that mutex also guards syncs.
        hooks.sync = [this](core::App&, tasks::SyncKind kind) {
            std::lock_guard lock(app->mu);
            syncs.push_back(kind == tasks::SyncKind::Full);
        };
        // Program and arguments go into one flat list, so a single start of Notepad with the log's
        // path adds two entries. Folders are kept apart, one per start.
        hooks.startProgram = [this](const std::string& program, const std::vector<std::string>& args,
                                    const std::string& folder) {
            std::lock_guard lock(recorded);
            startFolders.push_back(folder);
            started.push_back(program);
            for (const std::string& a : args)
                started.push_back(a);
            return Status{};
        };
        hooks.openAddress = [this](const std::string& address) {
            std::lock_guard lock(recorded);
            opened.push_back(address);
            return Status{};
        };
        // The task starts at once on a thread of its own, which is kept for joinTasks: a
        // std::thread destroyed without a join would end the process.
        hooks.startTask = [this](std::function<void()> task) {
            std::lock_guard lock(recorded);
            tasks.emplace_back(std::move(task));
        };
    }
    // The quit comes first, since it ends both the host's run and the menu loop's wait; without it
    // the joins would never return. The joinable checks cover tests that never started a thread or
    // have joined it themselves.
    ~TrayMenuTest() override {
        host.quit();
        if (runner.joinable())
            runner.join();
        if (looper.joinable())
            looper.join();
        joinTasks();
        platform::memory_registry::reset();
    }

    void startHost() {
        runner = std::thread([this] {
            EXPECT_TRUE(host.run({},
                                 [this] {
                                     // Counted before the exit step runs, so exits == 1 does not
                                     // mean that the step is over. A test that looks at its
                                     // results joins runner first.
                                     ++exits;
                                     exitStep(*app);
                                 })
                            .ok());
        });
        // Returns only once the host runs, so that no test clicks on a host that has not started.
        ASSERT_TRUE(test::eventually([&] { return headless::running(host); }, kWait, kLook));
    }
    // The order matters: build creates the items and refresh then fills in the status lines from
    // the state.
    void startMenu() {
        menu = std::make_unique<TrayMenu>(*app, host, hooks);
        menu->build();
        menu->refresh();
    }
    void startLoop() {
        // Needs startMenu first, as the thread uses menu straight away.
        looper = std::thread([this] { menu->menuLoop(); });
    }
    // A click once the menu loop waits for it; then waits until `done` shows that its action has happened.
    void click(platform::TrayItemId id, const std::function<bool()>& done) {
        // A click that comes while nobody waits for one is lost, so the helper first waits until
        // the loop is back at its receive.
        ASSERT_TRUE(test::eventually([&] { return headless::waitingReceivers(host) == 1; }, kWait, kLook));
        ASSERT_TRUE(headless::click(host, id));
        ASSERT_TRUE(test::eventually(done, kWait, kLook));
    }
    int taskCount() {
        std::lock_guard lock(recorded);
        return static_cast<int>(tasks.size());
    }
    std::size_t startedCount() {
        std::lock_guard lock(recorded);
        return started.size();
    }
    // Looks at hidden items too and goes by the title of the moment. A status line's title changes
    // with a refresh, so tests that need an id for longer fetch it once and keep it.
    platform::TrayItemId idOf(const std::string& title) const {
        for (const TrayItemView& item : host.items())
            if (item.title == title)
                return item.id;
        ADD_FAILURE() << "no item " << title;
        return -1;
    }
    void joinTasks() {
        std::vector<std::thread> all;
        {
            // The threads are moved out under the lock and joined without it: a task may call a
            // hook that takes this same mutex, and would then wait for ever. A second call finds
            // an empty list.
            std::lock_guard lock(recorded);
            all.swap(tasks);
        }
        for (std::thread& t : all)
            t.join();
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }

    test::GameTree game;
    wow::Client client;
    // The space, the accents and the curly apostrophe take every path built from this folder
    // through names that are not plain ASCII.
    test::TempDir data{"app Hélène O’Brien"};
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", data.path());
    platform::TrayHost host;
    MenuHooks hooks;
    std::unique_ptr<TrayMenu> menu;
    std::thread runner, looper;
    // Raised on the host's thread and read by the test's, hence atomic.
    std::atomic<int> exits{0};
    std::vector<bool> syncs; // under app->mu
    // Guards the four lists below, which the hooks fill from the loop and task threads while the
    // test reads them.
    std::mutex recorded;
    std::vector<std::string> started;
    std::vector<std::string> startFolders;
    std::vector<std::string> opened;
    std::vector<std::thread> tasks;
};
} // namespace

TEST(MenuTexts, BothLanguagesAndTheSiteHost) {
    const MenuTexts en = menuTexts(core::Language::English, "https://tolvarin.app");
    EXPECT_EQ(en.header, "Tolvarin v0.4.4");
    EXPECT_EQ(en.questieRetry, "⚠ Questie missing: retry install");
    EXPECT_EQ(en.website, "Open tolvarin.app");
    const MenuTexts fr = menuTexts(core::Language::French, "https://www.tolvarin.app/");
    EXPECT_EQ(fr.header, "Tolvarin v0.4.4");
    EXPECT_EQ(fr.questieRetry, "⚠ Questie manquant : réessayer l'installation");
    EXPECT_EQ(fr.syncNow, "Synchroniser maintenant");
    EXPECT_EQ(fr.website, "Ouvrir www.tolvarin.app");
    EXPECT_EQ(fr.showLog, "Voir le journal");
    EXPECT_EQ(fr.autostart, "Lancer avec Windows");
    EXPECT_EQ(fr.quit, "Quitter");
    EXPECT_EQ(hostName("http://127.0.0.1:8080/x"), "127.0.0.1");
    // User, port and query are all cut off, even with no slash ahead of the question mark.
    EXPECT_EQ(hostName("https://user@site.example:443?q"), "site.example");
    // The colons inside the brackets belong to the address and are not taken for the start of a
    // port.
    EXPECT_EQ(hostName("https://[::1]:80/"), "[::1]");
}

TEST_F(TrayMenuTest, BuildsTheItemsInOrderAndFillsTheStatusLines) {
    app->editState([](core::State& s) { s.AddonVersion = "1.2.0"; });
    startMenu();
    EXPECT_EQ(host.tooltip(), "Tolvarin v0.4.4");
    EXPECT_EQ(headless::icon(host), makeIcon(16)) << "drawn at the side of the notification area's icons";
    const std::vector<TrayItemView> items = host.items();
    // Hidden items count as well: the retry item keeps its place here although it is not shown.
    ASSERT_EQ(items.size(), 13u);
    const auto text = [](int id, std::string title, bool disabled, bool visible = true) {
        TrayItemView v;
        v.id = id;
        v.title = std::move(title);
        v.disabled = disabled;
        v.visible = visible;
        return v;
    };
    // These two names count positions from 1, while the ids count from 0, so separator7 has id 6
    // and separator12 has id 11.
    TrayItemView separator7, separator12, autostart;
    separator7.id = 6;
    separator7.kind = separator12.kind = TrayItemKind::Separator;
    separator12.id = 11;
    autostart = text(10, "Start with Windows", false);
    autostart.kind = TrayItemKind::Checkbox;
    const std::vector<TrayItemView> expected = {
        text(0, "Tolvarin v0.4.4", true),
        text(1, "Nothing sent yet", true),
        text(2, "Route data: not published yet", true),
        text(3, "Addon installed: 1.2.0", true),
        text(4, "⚠ Questie missing: retry install", false, false),
        text(5, "Questie: automatic updates", true),
        separator7,
        text(7, "Sync now", false),
        text(8, "Open tolvarin.app", false),
        text(9, "Show log", false),
        autostart,
        separator12,
        text(12, "Quit", false),
    };
    // Compares whole views, so the kind and the disabled and visible marks are checked along with
    // id and title.
    EXPECT_EQ(items, expected);
}

TEST_F(TrayMenuTest, AutostartMarkFollowsTheRegistryAtStart) {
    // Set before the menu is built, so that the mark can only come from reading the registry.
    selfinstall::setAutostartPath(true, "/x/TolvarinApp.exe");
    startMenu();
    EXPECT_TRUE(host.checked(idOf("Start with Windows")));
}

TEST_F(TrayMenuTest, RetryItemComesBackAtItsPlace) {
    app->editState([](core::State& s) { s.QuestieMissing = true; });
    startMenu();
    // No addon version is set in this test, which gives the "managed elsewhere" line in place of a
    // version number.
    const std::vector<std::string> withRetry = {"Tolvarin v0.4.4",
                                                "Nothing sent yet",
                                                "Route data: not published yet",
                                                "Addon: managed elsewhere (CurseForge...)",
                                                "⚠ Questie missing: retry install",
                                                "Questie: automatic updates",
                                                "-",
                                                "Sync now",
                                                "Open tolvarin.app",
                                                "Show log",
                                                "Start with Windows",
                                                "-",
                                                "Quit"};
    EXPECT_EQ(shownTitles(host), withRetry);
    app->editState([](core::State& s) { s.QuestieMissing = false; });
    menu->refresh();
    std::vector<std::string> without = withRetry;
    // Only the entry at index 4 goes and the rest keep their order. The item is hidden, not
    // removed, so it can come back at the same place.
    without.erase(without.begin() + 4);
    EXPECT_EQ(shownTitles(host), without);
    app->editState([](core::State& s) { s.QuestieMissing = true; });
    menu->refresh();
    menu->refresh(); // showing a shown item changes nothing
    EXPECT_EQ(shownTitles(host), withRetry);
}

TEST_F(TrayMenuTest, AutostartClickedTwiceReturnsRegistryAndMark) {
    startHost();
    startMenu();
    startLoop();
    const platform::TrayItemId box = idOf("Start with Windows");
    ASSERT_FALSE(host.checked(box));
    // The mark is waited for and the registry read straight after, so this relies on the registry
    // being written before the mark changes.
    click(box, [&] { return host.checked(box); });
    EXPECT_TRUE(selfinstall::autostartEnabled());
    click(box, [&] { return !host.checked(box); });
    EXPECT_FALSE(selfinstall::autostartEnabled());
    // Switching off removes the value itself and does not leave an empty one behind.
    EXPECT_FALSE(platform::memory_registry::value(platform::RegistryHive::CurrentUser,
                                                  std::string(selfinstall::kRunKey), "Tolvarin"));
}

TEST_F(TrayMenuTest, AutostartSwitchedOffInTaskManagerShowsUntickedAndAClickTurnsItOn) {
    namespace mem = platform::memory_registry;
    const auto user = platform::RegistryHive::CurrentUser;
    const std::string approved(selfinstall::kStartupApprovedKey);
    selfinstall::setAutostartPath(true, "/x/TolvarinApp.exe");
    // The length is given because the text holds zero bytes: without it, std::string would stop
    // after the first byte.
    mem::setValue(user, approved, "Tolvarin",
                  {mem::ValueType::Binary, std::string("\3\0\0\0\0\0\0\0\0\0\0\0", 12)});
    startHost();
    startMenu();
    startLoop();
    const platform::TrayItemId box = idOf("Start with Windows");
    // The Run value is there, yet the box is unticked: both keys have to agree before autostart
    // counts as on.
    ASSERT_FALSE(host.checked(box));
    click(box, [&] { return host.checked(box); });
    // The click clears the mark that had switched it off; writing the Run value alone would leave
    // autostart disabled.
    EXPECT_FALSE(mem::value(user, approved, "Tolvarin"));
    const auto run = mem::value(user, std::string(selfinstall::kRunKey), "Tolvarin");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->type, mem::ValueType::Sz);
    EXPECT_NE(run->data, "\"/x/TolvarinApp.exe\"") << "the tick writes this program's path";
    EXPECT_TRUE(selfinstall::autostartEnabled());
}

// Notepad is started by name; the website goes to the shell, and no program is started for it.
TEST_F(TrayMenuTest, ShowLogStartsNotepadAndTheWebsiteOpensThroughTheShell) {
    startHost();
    startMenu();
    startLoop();
    // Two entries for one start: the program's name and the log's path.
    click(idOf("Show log"), [&] { return startedCount() == 2; });
    click(idOf("Open tolvarin.app"), [&] {
        std::lock_guard lock(recorded);
        return opened.size() == 1;
    });
    click(idOf("Show log"), [&] { return startedCount() == 4; }); // the loop went on
    std::lock_guard lock(recorded);
    EXPECT_EQ(started, (std::vector<std::string>{"notepad", platform::joinPath(data.path(), "app.log"),
                                                 "notepad", platform::joinPath(data.path(), "app.log")}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://tolvarin.app"});
    // Notepad may stay open long after a click: it runs in the system folder, not in the program's.
    EXPECT_EQ(startFolders, (std::vector<std::string>{platform::systemFolder(), platform::systemFolder()}));
}

TEST_F(TrayMenuTest, QuitEndsTheLoopAndRunsTheExitStepOnce) {
    startHost();
    startMenu();
    startLoop();
    click(idOf("Quit"), [&] { return exits == 1; });
    // The loop must end by itself after Quit. Joining the host's thread as well makes sure that
    // the exit step has finished before its log line and App.lua are read.
    looper.join();
    runner.join();
    host.quit(); // a second request does nothing
    EXPECT_EQ(exits, 1);
    const std::string text = log();
    EXPECT_NE(text.find(" arrêt\n"), std::string::npos) << text;
    // The first and last hits are the same, so the line was written once.
    EXPECT_EQ(text.find("arrêt"), text.rfind("arrêt")) << text;
    const std::string presence = test::readAll(platform::joinPath(client.Addon, "Data", "App.lua"));
    EXPECT_NE(presence.find("running = false"), std::string::npos) << presence;
    // A sync still running afterwards does not mark the program running again.
    sync::markInstalled(*app, sync::Presence::Running);
    EXPECT_EQ(test::readAll(platform::joinPath(client.Addon, "Data", "App.lua")), presence);
}

TEST_F(TrayMenuTest, ClickDuringSyncNowIsLost) {
    std::promise<void> entered, release;
    // A shared_future can be copied, which the lambda needs to fit in a std::function; a plain
    // future or the promise itself could not be captured by value there.
    std::shared_future<void> released = release.get_future().share();
    hooks.sync = [&, released](core::App& a, tasks::SyncKind kind) {
        std::lock_guard lock(a.mu);
        syncs.push_back(kind == tasks::SyncKind::Full);
        a.editState([](core::State& s) { s.DataDate = "2026-05-01"; });
        // A promise can be set only once, so this hook serves a single sync; a second one would
        // throw here.
        entered.set_value();
        released.wait();
    };
    startHost();
    startMenu();
    startLoop();
    ASSERT_TRUE(test::eventually([&] { return headless::waitingReceivers(host) == 1; }, kWait, kLook));
    // Goes to the host directly, as the click helper would need a condition to wait for, and here
    // the sync is held up on purpose.
    ASSERT_TRUE(headless::click(host, idOf("Sync now")));
    entered.get_future().wait();
    // The sync runs on the menu loop's own thread, so nobody is waiting for clicks and the host
    // reports that this one was not delivered.
    EXPECT_FALSE(headless::click(host, idOf("Quit")));
    release.set_value();
    // The loop is back at its receive, and exits is still 0: the Quit click was dropped, not kept
    // for later.
    ASSERT_TRUE(test::eventually([&] { return headless::waitingReceivers(host) == 1; }, kWait, kLook));
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(host.items()[2].title, "Route data from 2026-05-01"); // refreshed after the sync
    {
        std::lock_guard lock(app->mu);
        EXPECT_EQ(syncs, std::vector<bool>{true});
    }
    click(idOf("Quit"), [&] { return exits == 1; });
    looper.join();
    runner.join();
    EXPECT_EQ(exits, 1);
}

TEST_F(TrayMenuTest, RetryClicksRunOneAfterAnotherUnderTheApplicationMutex) {
    std::atomic<int> inside{0}, most{0}, calls{0}, lockedElsewhere{0};
    hooks.updateQuestie = [&](core::App& a, questie::QuestieCheck check) -> Status {
        EXPECT_EQ(check, questie::QuestieCheck::Now);
        // If two updates ever overlapped, inside would reach 2 and most would keep that.
        most = std::max(most.load(), ++inside);
        // Another thread cannot take the application mutex while the update runs.
        if (!std::async(std::launch::async, [&a] {
                 // The try is made from another thread because the one that owns a mutex may not
                 // try to lock it again. If it succeeds, the mutex is given back at once and the
                 // caller counts nothing.
                 if (!a.mu.try_lock())
                     return false;
                 a.mu.unlock();
                 return true;
             }).get())
            ++lockedElsewhere;
        // Invites the other waiting retries to run, so that a missing lock would be more likely to
        // show as an overlap.
        std::this_thread::yield();
        const int n = ++calls;
        if (n == 3)
            a.editState([](core::State& s) {
                // Only the third call succeeds and clears the flag, so the item has to stay
                // through the two failures.
                s.QuestieMissing = false;
                s.QuestieLatest = "11.0.0 / 2.1.0";
            });
        --inside;
        return n == 3 ? Status{} : Error{"boom"};
    };
    app->editState([](core::State& s) { s.QuestieMissing = true; });
    startHost();
    startMenu();
    startLoop();
    const platform::TrayItemId retry = idOf("⚠ Questie missing: retry install");
    {
        // With the mutex held, all three clicks are still taken and each starts a task. The loop
        // itself does not block on the mutex; the tasks do, and calls stays 0.
        std::unique_lock held(app->mu); // a sync is running
        for (int i = 0; i < 3; ++i)
            click(retry, [&, i] { return taskCount() == i + 1; });
        EXPECT_EQ(calls, 0);
    }
    // Comes after the block above has released the mutex, since the tasks cannot finish before
    // that.
    joinTasks();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(lockedElsewhere, 3);
    const std::string text = log();
    // The two failed retries are logged, the successful third is not.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    // Different first and last hits mean at least two such lines, and the count above allows no
    // more than two.
    EXPECT_NE(text.find(" Questie : boom\n"), text.rfind(" Questie : boom\n")) << text;
    // The last retry's refresh hid the item and shows the versions.
    EXPECT_FALSE(host.items()[4].visible);
    EXPECT_EQ(host.items()[5].title, "Questie / QuestieDB: 11.0.0 / 2.1.0");
}

// Run under ThreadSanitizer by the threaded label.
TEST_F(TrayMenuTest, RefreshFromFourThreadsWhileASyncEditsTheState) {
    startMenu();
    std::atomic<bool> stop{false};
    std::thread syncer([&] {
        // Edits the state under the application mutex while the refreshers run without it, so
        // refresh has to read a consistent state by its own means.
        for (int i = 0; !stop; ++i) {
            std::lock_guard lock(app->mu);
            app->editState([i](core::State& s) {
                // 10 + i % 20 runs from 10 to 29, so the day has two digits and the dates repeat.
                s.DataDate = "2026-05-" + std::to_string(10 + i % 20);
                s.AddonVersion = "1." + std::to_string(i);
                // Flips on each pass, so the retry item is shown and hidden while the other
                // threads refresh.
                s.QuestieMissing = i % 2 == 0;
                s.LastUpload = platform::nowLocal();
            });
            app->saveState();
        }
    });
    std::vector<std::thread> refreshers;
    for (int t = 0; t < 4; ++t)
        refreshers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                menu->refresh();
        });
    for (std::thread& t : refreshers)
        t.join();
    // Set only after all 200 refreshes are done, so that edits go on for as long as they run.
    stop = true;
    syncer.join();
    // A refresh that ran beside the edits may have shown an older state. This one comes after both
    // sides have ended, so the items must match the final state exactly.
    menu->refresh();
    const StatusLines expected = statusLines(app->readState(), core::Language::English);
    const std::vector<TrayItemView> items = host.items();
    EXPECT_EQ(items[1].title, expected.upload);
    EXPECT_EQ(items[2].title, expected.routeData);
    EXPECT_EQ(items[3].title, expected.addon);
    EXPECT_EQ(items[4].visible, expected.questieRetry);
    EXPECT_EQ(items[5].title, expected.questie);
}

TEST_F(TrayMenuTest, OnReadyStartsTheTasksAfterTheFirstRefreshAndWelcomes) {
    platform::message_box_record::clear();
    app->editState([](core::State& s) { s.WelcomePending = true; });
    // Puts the flag on disk first; without this, its absence from state.json later would prove
    // nothing.
    app->saveState();
    test::FakeClock clock;
    clock.close(); // the schedule and the watcher end after their first steps
    std::string savedWhenReported;
    std::promise<void> reported;
    TrayHooks trayHooks;
    trayHooks.loop.clock = trayHooks.watch.clock = &clock;
    trayHooks.loop.sync = trayHooks.watch.sync = hooks.sync;
    trayHooks.loop.welcomeDone = [&](core::App& a) {
        // Reads the file before the report is shown, which fixes the order: the cleared flag is
        // saved first. The promise set at the end makes this string readable from the test's
        // thread.
        savedWhenReported = test::readAll(data.sub("state.json"));
        welcome::welcomeDone(a);
        reported.set_value();
    };
    trayHooks.menu = hooks;
    trayHooks.startTask = hooks.startTask;
    startHost();
    // There is no startMenu or startLoop here: onReady makes the menu and gets its loop going, as
    // the Quit click below shows.
    TrayMenu& ready = onReady(*app, host, trayHooks);
    EXPECT_EQ(host.items()[1].title, "Nothing sent yet"); // refreshed before any task started
    {
        std::lock_guard lock(recorded);
        EXPECT_EQ(tasks.size(), 3u);
    }
    reported.get_future().wait();
    // Saved without the flag (false is not written) before the report was shown.
    EXPECT_NE(savedWhenReported.find("\"wowDir\""), std::string::npos) << savedWhenReported;
    EXPECT_EQ(savedWhenReported.find("welcomePending"), std::string::npos) << savedWhenReported;
    ASSERT_TRUE(
        test::eventually([] { return platform::message_box_record::calls().size() == 2; }, kWait, kLook));
    const auto boxes = platform::message_box_record::calls();
    std::vector<std::string> titles{boxes[0].title, boxes[1].title};
    // The two boxes may come in either order, so the titles are sorted before they are compared.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Tolvarin", "Tolvarin is ready"}));
    click(idOf("Quit"), [&] { return exits == 1; });
    runner.join();
    // The tasks use the clock, the hooks and the menu made in this test, so they must all have
    // ended before the delete below and before these locals go.
    joinTasks();
    {
        std::lock_guard lock(app->mu);
        EXPECT_EQ(syncs, std::vector<bool>{true}); // the schedule's first full sync
    }
    EXPECT_EQ(exits, 1);
    // The program keeps its menu for the process's life; here every task using it has been joined.
    delete &ready;
}

} // namespace tolvarin::tray

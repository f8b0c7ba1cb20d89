// The headless tray host: the item model, the click hand-off and the end of a run.
#include "platform/tray/tray.h"
#include "platform/tray/tray_headless.h"
#include "support/eventually.h"
#include "tray/icon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tolvarin::platform {

using namespace platform;

namespace {
// The host's thread brings the conditions about within a few seconds.
constexpr auto kWait = std::chrono::seconds(5);
constexpr auto kLook = std::chrono::milliseconds(1);

// Titles of the items the menu shows, top to bottom ("-" for a separator).
std::vector<std::string> shownTitles(const TrayHost& host) {
    std::vector<std::string> titles;
    for (const TrayItemView& item : host.items())
        if (item.visible)
            titles.push_back(item.kind == TrayItemKind::Separator ? "-" : item.title);
    return titles;
}

// A host running on a thread of its own, as the main thread runs it in the program.
class RunningTray : public testing::Test {
protected:
    // Returns once the host reports that it is running, so a test can click or send notes straight
    // away. onReady is copied into the thread, because the parameter is gone when start() returns.
    void start(std::function<void()> onReady = {}) {
        runner_ = std::thread([this, onReady] {
            EXPECT_TRUE(host.run(onReady,
                                 [this] {
                                     ++exits;
                                     exitThread = std::this_thread::get_id();
                                 })
                            .ok());
            returned = true;
        });
        ASSERT_TRUE(test::eventually([&] { return headless_tray::running(host); }, kWait, kLook));
    }
    void finish() {
        // A test may call finish() itself before TearDown() does. The second call finds nothing
        // left to join.
        if (runner_.joinable())
            runner_.join();
    }
    void TearDown() override {
        // The quit has to come before the join, which would otherwise wait for a run that nothing
        // ends. After a test that has already quit, it changes nothing.
        host.quit();
        finish();
    }

    TrayHost host;
    // Counted on the host's thread and read from the test's thread, hence atomic, as is the flag
    // below.
    std::atomic<int> exits{0};
    std::atomic<bool> returned{false};
    std::thread::id exitThread;

private:
    std::thread runner_;
};
} // namespace

// Ids count up from 0 in the order of adding, and a separator takes one too, which is why
// "Quitter" has id 4. Changes made through a handle show up in items(), as with the title and
// tooltip of the second item.
TEST(TrayModel, ItemsInOrderWithTheirKindsAndFlags) {
    TrayHost host;
    const TrayItem header = host.addItem("Tolvarin v0.4.4");
    header.setDisabled(true);
    const TrayItem line = host.addItem("", "");
    line.setTitle("Dernier envoi : 07/03 09:05");
    line.setTooltip("a tooltip");
    host.addSeparator();
    const TrayItem autostart = host.addCheckbox("Lancer avec Windows", "", true);
    const TrayItem quit = host.addItem("Quitter");

    // The three flags at the end are disabled, checked and visible, in that order.
    const std::vector<TrayItemView> expected = {
        {0, TrayItemKind::Text, "Tolvarin v0.4.4", "", true, false, true},
        {1, TrayItemKind::Text, "Dernier envoi : 07/03 09:05", "a tooltip", false, false, true},
        {2, TrayItemKind::Separator, "", "", false, false, true},
        {3, TrayItemKind::Checkbox, "Lancer avec Windows", "", false, true, true},
        {4, TrayItemKind::Text, "Quitter", "", false, false, true},
    };
    EXPECT_EQ(host.items(), expected);
    EXPECT_EQ(quit.id(), 4);
    EXPECT_TRUE(autostart.checked());
    EXPECT_FALSE(line.checked());

    // A handle that belongs to no host, and ids that name no item, do nothing.
    TrayItem none;
    none.setTitle("x");
    none.hide();
    EXPECT_FALSE(none.checked());
    host.setTitle(99, "x");
    host.setVisible(-1, false);
    EXPECT_EQ(host.items(), expected);
}

// Hiding only clears an item's visibility and leaves its place and id alone. The menu can
// therefore be checked by listing the visible items in order.
TEST(TrayModel, HiddenItemComesBackAtItsPlace) {
    TrayHost host;
    const TrayItem addon = host.addItem("addon");
    const TrayItem retry = host.addItem("retry");
    const TrayItem questie = host.addItem("questie");
    host.addSeparator();
    const TrayItem sync = host.addItem("sync");

    retry.hide();
    EXPECT_EQ(shownTitles(host), (std::vector<std::string>{"addon", "questie", "-", "sync"}));
    retry.hide(); // hiding a hidden item changes nothing
    EXPECT_EQ(shownTitles(host), (std::vector<std::string>{"addon", "questie", "-", "sync"}));

    // Neighbours hidden too: each comes back between the same neighbours whatever the order of showing.
    addon.hide();
    // All three items before the separator are now hidden. They come back as retry, questie,
    // addon, an order that would show if an item were simply put at the end or the start.
    questie.hide();
    retry.show();
    EXPECT_EQ(shownTitles(host), (std::vector<std::string>{"retry", "-", "sync"}));
    questie.show();
    addon.show();
    retry.show(); // showing a shown item changes nothing
    EXPECT_EQ(shownTitles(host), (std::vector<std::string>{"addon", "retry", "questie", "-", "sync"}));
    EXPECT_EQ(sync.id(), 4);
}

TEST(TrayModel, CheckboxToggledTwiceIsBackWhereItWas) {
    TrayHost host;
    const TrayItem box = host.addCheckbox("Start with Windows", "", false);
    for (bool expected : {true, false}) {
        box.setChecked(!box.checked());
        EXPECT_EQ(box.checked(), expected);
        // The handle and the host's own view must agree after each change.
        EXPECT_EQ(host.items()[0].checked, expected);
    }
}

TEST(TrayModel, TooltipAndIcon) {
    TrayHost host;
    host.setTooltip("Tolvarin v0.4.4");
    EXPECT_EQ(host.tooltip(), "Tolvarin v0.4.4");
    const std::vector<std::uint8_t> ico = tray::makeIcon();
    host.setIcon(ico);
    EXPECT_EQ(headless_tray::icon(host), ico);
    // These are the first bytes of a PNG file, which lacks the icon header. Refusing them must not
    // clear the icon set before.
    host.setIcon({0x89, 'P', 'N', 'G'}); // not an icon file: the image stays
    EXPECT_EQ(headless_tray::icon(host), ico);
}

// A click is handed straight to a receiver blocked in waitForClick() and is not queued. click()
// returns whether a receiver took it, which is what most checks here rely on.
TEST_F(RunningTray, ClickReachesAWaitingReceiverOnly) {
    start();
    const TrayItem sync = host.addItem("sync");
    const TrayItem status = host.addItem("status");
    status.setDisabled(true);
    const TrayItem retry = host.addItem("retry");
    retry.hide();
    const TrayItem separator = host.addSeparator();
    const TrayItem quit = host.addItem("quit");

    // Nobody waits: the click is lost, not kept for the next receiver.
    EXPECT_FALSE(headless_tray::click(host, sync.id()));

    // waitForClick() blocks, so it runs on another thread and its result is collected through the
    // future.
    auto first = std::async(std::launch::async, [&] { return host.waitForClick(); });
    // Without this wait the click could come before the receiver is ready and be lost, and
    // first.get() would then block.
    ASSERT_TRUE(test::eventually([&] { return headless_tray::waitingReceivers(host) == 1; }, kWait, kLook));
    // Items that cannot be clicked deliver nothing, even with a receiver waiting.
    for (const TrayItem& item : {status, retry, separator})
        EXPECT_FALSE(headless_tray::click(host, item.id())) << item.id();
    // The refused clicks above must not have used up the receiver, or this one would find nobody
    // waiting.
    EXPECT_TRUE(headless_tray::click(host, quit.id()));
    // One receiver takes one click: a second click before it waits again is lost.
    EXPECT_FALSE(headless_tray::click(host, sync.id()));
    EXPECT_EQ(first.get(), quit.id());

    auto second = std::async(std::launch::async, [&] { return host.waitForClick(); });
    ASSERT_TRUE(test::eventually([&] { return headless_tray::waitingReceivers(host) == 1; }, kWait, kLook));
    EXPECT_TRUE(headless_tray::click(host, sync.id()));
    EXPECT_EQ(second.get(), sync.id());
}

// Two threads call quit() at about the same time, and it is called once more after the end. The
// run must still end once, with a single exit callback.
TEST_F(RunningTray, QuitEndsOnceWithOneExitCallback) {
    std::atomic<bool> readyOnOwnThread{false};
    const std::thread::id caller = std::this_thread::get_id();
    start([&] { readyOnOwnThread = std::this_thread::get_id() != caller; });
    auto waiting = std::async(std::launch::async, [&] { return host.waitForClick(); });
    // The receiver has to be blocked already when quit() comes, so that its release is what gets
    // tested and not a call made after the end.
    ASSERT_TRUE(test::eventually([&] { return headless_tray::waitingReceivers(host) == 1; }, kWait, kLook));

    std::thread other([&] { host.quit(); });
    host.quit();
    other.join();
    // Once the host's thread is joined, the flags and the count checked below can no longer
    // change.
    finish();
    host.quit(); // after the end too
    EXPECT_TRUE(returned);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(readyOnOwnThread);
    EXPECT_EQ(waiting.get(), std::nullopt) << "a waiting receiver is released by the end";
    // After the end the call returns at once with nothing. If it blocked, the test would hang
    // here.
    EXPECT_EQ(host.waitForClick(), std::nullopt);
    // An item can still be added after the end, but a click on it is not delivered.
    EXPECT_FALSE(headless_tray::click(host, host.addItem("late").id()));
}

// A quit that comes early is remembered, so run() returns instead of waiting for another. Both
// callbacks are still called, as in a normal run. run() works on the calling thread here, so plain
// variables are enough.
TEST(TrayHost, QuitBeforeRunEndsTheRunAtOnce) {
    TrayHost host;
    host.quit();
    int exits = 0;
    bool ready = false;
    EXPECT_TRUE(host.run([&] { ready = true; }, [&] { ++exits; }).ok());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(ready);
}

TEST(TrayHost, StopSignalsCountAsQuit) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        struct sigaction before {};
        // With a null new action, sigaction only reads the current handler, which is compared with
        // the one found after the run.
        sigaction(signal, nullptr, &before);
        TrayHost host;
        std::atomic<int> exits{0};
        std::thread runner([&] { EXPECT_TRUE(host.run({}, [&] { ++exits; }).ok()); });
        // The signal must wait for the run, since without the host's handler its default action
        // would end the whole test process.
        ASSERT_TRUE(test::eventually([&] { return headless_tray::running(host); }, kWait, kLook));
        kill(getpid(), signal);
        // Nothing calls quit() here, so the join returns only if the signal ended the run.
        runner.join();
        EXPECT_EQ(exits, 1);
        struct sigaction after {};
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << "the previous handler is back";
    }
}

// Follows one host through its stages: before the run, running, quitting and ended. sendNote()
// tells whether the note was taken, and the list at the end shows that only the note sent while
// running got through.
TEST_F(RunningTray, NotesReachTheReceiverOnlyWhileTheHostRunsAndIsNotQuitting) {
    std::vector<std::string> notes;
    std::mutex mu;
    host.onNote([&](const std::string& note) {
        // The receiver need not be called on the test's thread, so the list is guarded by the
        // mutex.
        std::lock_guard lock(mu);
        notes.push_back(note);
    });
    EXPECT_FALSE(headless_tray::sendNote(host, "before run"));
    start();
    EXPECT_TRUE(headless_tray::sendNote(host, "0.4.5\nC:\\x.exe"));
    host.quit();
    // The host's thread may still be finishing its run at this point. A note is refused as soon as
    // quit() has returned.
    EXPECT_FALSE(headless_tray::sendNote(host, "while quitting"));
    // Ends the run while notes and mu still exist, since the receiver refers to both.
    finish();
    EXPECT_FALSE(headless_tray::sendNote(host, "after the end"));
    std::lock_guard lock(mu);
    EXPECT_EQ(notes, std::vector<std::string>{"0.4.5\nC:\\x.exe"});
}

// A running host is not enough: with no onNote() receiver set, the sender is told that the note
// was not taken.
TEST_F(RunningTray, NoteWithoutReceiverIsDropped) {
    start();
    EXPECT_FALSE(headless_tray::sendNote(host, "0.4.5\nC:\\x.exe"));
}

TEST(TrayHost, RefusedIconIsOfferedAgainOnEachTickUntilTheShellTakesIt) {
    TrayHost host;
    std::atomic<int> attempts{0};
    headless_tray::Shell shell;
    // Refuses the first two offers and accepts from the third on. The counter also shows how often
    // the host has asked.
    shell.addIcon = [&] { return ++attempts >= 3; }; // the shell is ready at the third
    headless_tray::useShell(host, shell);
    std::promise<void> ready;
    std::thread runner([&] { EXPECT_TRUE(host.run([&] { ready.set_value(); }, {}).ok()); });
    // The ready callback comes after the first offer of the icon, so the count of 1 below does not
    // depend on timing.
    ready.get_future().wait();
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(headless_tray::iconShown(host));
    EXPECT_TRUE(headless_tray::iconRetryPending(host));
    host.showBalloon("Tolvarin", "no icon yet");
    // The balloon's own offer is the second one and is refused too. The balloon is then dropped
    // and not kept for later, as the list after the next one shows.
    EXPECT_EQ(attempts, 2) << "a balloon offers the icon first";
    EXPECT_TRUE(headless_tray::balloons(host).empty()) << "no balloon without an icon";
    EXPECT_TRUE(headless_tray::iconRetryPending(host));

    // The test drives the tick by hand, so the third offer happens at a known moment and without
    // waiting for a timer.
    headless_tray::iconRetryTick(host);
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(headless_tray::iconShown(host));
    EXPECT_FALSE(headless_tray::iconRetryPending(host));
    headless_tray::iconRetryTick(host); // a late tick adds nothing twice
    EXPECT_EQ(attempts, 3);

    host.showBalloon("Tolvarin", "here");
    EXPECT_EQ(headless_tray::balloons(host),
              (std::vector<std::pair<std::string, std::string>>{{"Tolvarin", "here"}}));
    host.quit();
    runner.join();
    // Ending the run removes the icon. That must not look like a refusal, or the host would start
    // offering the icon again.
    EXPECT_FALSE(headless_tray::iconShown(host));
    EXPECT_FALSE(headless_tray::iconRetryPending(host)) << "a removed icon is never offered again";
}

// run() gives back the window's error unchanged and calls neither the ready nor the exit callback.
// Clicks are closed as well, although quit() was never called, so waitForClick() returns instead
// of blocking.
TEST(TrayHost, WindowThatCannotBeMadeEndsRunWithItsReasonAndNoCallback) {
    TrayHost host;
    headless_tray::Shell shell;
    shell.makeWindow = [] { return Status(Error{"fenêtre de l'icône : refusée"}); };
    headless_tray::useShell(host, shell);
    bool ready = false;
    int exits = 0;
    const Status ran = host.run([&] { ready = true; }, [&] { ++exits; });
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().message, "fenêtre de l'icône : refusée");
    EXPECT_FALSE(ready);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(host.waitForClick(), std::nullopt) << "nobody waits for clicks that cannot come";
}

// The host asks the shell for the side and has the drawer make an image of that size. The list of
// drawn sides grows only when the side has changed, so it shows both a missed redraw and a
// needless one.
TEST(TrayHost, IconDrawnAtTheTaskbarsSideAndAgainWhenItChanges) {
    TrayHost host;
    // The side is 16 pixels times the display scale, so 150 % gives 24. It is atomic because the
    // host's thread can read it while the test changes it.
    std::atomic<int> side{24}; // 150 %
    std::atomic<bool> shellTakes{true};
    headless_tray::Shell shell;
    shell.iconSide = [&] { return side.load(); };
    shell.addIcon = [&] { return shellTakes.load(); };
    headless_tray::useShell(host, shell);
    host.setIconDrawer([](int size) { return tray::makeIcon(size); });
    std::promise<void> ready;
    std::thread runner([&] { EXPECT_TRUE(host.run([&] { ready.set_value(); }, {}).ok()); });
    ready.get_future().wait();
    EXPECT_EQ(headless_tray::iconSidesDrawn(host), std::vector<int>{24});
    EXPECT_EQ(headless_tray::icon(host), tray::makeIcon(24));

    headless_tray::displayChanged(host); // same scale: the image stays
    EXPECT_EQ(headless_tray::iconSidesDrawn(host), std::vector<int>{24});
    side = 20; // the taskbar moved to a monitor at 125 %
    headless_tray::displayChanged(host);
    EXPECT_EQ(headless_tray::iconSidesDrawn(host), (std::vector<int>{24, 20}));
    EXPECT_EQ(headless_tray::icon(host), tray::makeIcon(20));

    side = 28; // the scale changed with only a settings change announced
    // The side is looked at again whatever setting is named, unlike the menus' theme, which is
    // read again only for "ImmersiveColorSet".
    headless_tray::settingChanged(host, "Policy");
    EXPECT_EQ(headless_tray::iconSidesDrawn(host), (std::vector<int>{24, 20, 28}));

    side = 32; // the shell came back at 200 %
    // A restarted shell has lost its icons, so the icon has to be added again as well as drawn at
    // the new side.
    headless_tray::shellRestarted(host);
    EXPECT_TRUE(headless_tray::iconShown(host));
    EXPECT_EQ(headless_tray::iconSidesDrawn(host), (std::vector<int>{24, 20, 28, 32}));
    EXPECT_EQ(headless_tray::icon(host), tray::makeIcon(32));
    host.quit();
    runner.join();
}

// Four events give three menus, since the pointer passing over opens none. The anchor is read as
// two signed 16-bit halves: 0x0410'0780 is x 1920 and y 1040, and 0xFC18'FF38 is x -200 and y
// -1000.
TEST_F(RunningTray, MenuOpensAtTheShellsAnchorFromMouseAndKeyboard) {
    start();
    using tray_detail::ScreenPoint;
    headless_tray::iconEvent(host, 0x0200, 0x0190'0320); // the pointer passing over the icon
    headless_tray::iconEvent(host, tray_detail::kIconKeySelect, 0x0410'0780);   // Win+B, then Enter or Space
    headless_tray::iconEvent(host, tray_detail::kIconContextMenu, 0x0410'0780); // the menu key
    headless_tray::iconEvent(host, tray_detail::kIconSelect, 0xFC18'FF38);      // a click on a left monitor
    EXPECT_EQ(headless_tray::menusOpened(host),
              (std::vector<ScreenPoint>{{1920, 1040}, {1920, 1040}, {-200, -1000}}));
}

TEST(TrayHost, MenusFollowTheWindowsModeAndItsChanges) {
    TrayHost host;
    // The theme callbacks can run on the host's thread while the test reads the list, so both
    // sides take this mutex.
    std::mutex mu;
    std::vector<std::string> calls;
    std::atomic<std::uint32_t> light{0};
    headless_tray::Shell shell;
    shell.theme.osBuild = [] { return std::uint32_t{22631}; };
    shell.theme.findEntries = [] { return true; };
    shell.theme.systemUsesLightTheme = [&] { return std::optional<std::uint32_t>(light.load()); };
    shell.theme.setPreferredAppMode = [&](tray_detail::AppMode mode) {
        std::lock_guard lock(mu);
        calls.push_back(mode == tray_detail::AppMode::ForceDark ? "dark" : "light");
    };
    shell.theme.flushMenuThemes = [&] {
        std::lock_guard lock(mu);
        calls.push_back("flush");
    };
    headless_tray::useShell(host, shell);
    std::promise<void> ready;
    std::thread runner([&] { EXPECT_TRUE(host.run([&] { ready.set_value(); }, {}).ok()); });
    ready.get_future().wait();
    // Copies the list under the lock, so the comparison works on a list that no longer changes.
    const auto seen = [&] {
        std::lock_guard lock(mu);
        return calls;
    };
    EXPECT_EQ(seen(), (std::vector<std::string>{"dark", "flush"})) << "dark before the menu is first shown";
    // Changing the value alone has no effect. The menus turn light only when the change is
    // announced under the right name.
    light = 1;
    headless_tray::settingChanged(host, "Policy"); // another setting: nothing is read again
    EXPECT_EQ(seen(), (std::vector<std::string>{"dark", "flush"}));
    headless_tray::settingChanged(host, "ImmersiveColorSet");
    EXPECT_EQ(seen(), (std::vector<std::string>{"dark", "flush", "light", "flush"}));
    host.quit();
    // The callbacks refer to the local variables of this test, so the host's thread has to end
    // before they go.
    runner.join();
}

} // namespace tolvarin::platform

#pragma once
// The tray menu: its items as onReady builds them, the status lines that refreshMenu rewrites, and the menu
// loop with its six actions.
#include "base/error.h"
#include "core/language.h"
#include "platform/tray/tray.h"
#include "questie/update_questie.h"
#include "tasks/sync_once.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::tray {

// The fixed titles, chosen once by the interface language.
struct MenuTexts {
    std::string header;
    std::string questieRetry;
    std::string syncNow;
    std::string website;
    std::string showLog;
    std::string autostart;
    std::string quit;
};
MenuTexts menuTexts(core::Language language, std::string_view siteAddress);

// The host name of an address "scheme://host[:port][/...]"; the text itself when it has no scheme.
std::string hostName(std::string_view address);

// What the menu's actions call; the program uses the defaults, tests their own.
struct MenuHooks {
    std::function<void(core::App&, tasks::SyncKind)> sync;                  // default: tasks::syncOnce
    std::function<Status(core::App&, questie::QuestieCheck)> updateQuestie; // default: questie::updateQuestie
    std::function<bool()> autostartEnabled;    // default: selfinstall::autostartEnabled
    std::function<void(bool on)> setAutostart; // default: selfinstall::setAutostart
    // Starts a program by name, in a folder, without waiting; default: platform::startDetached.
    std::function<Status(const std::string&, const std::vector<std::string>&, const std::string& folder)>
        startProgram;
    // Opens a web address in the default browser without waiting; default: platform::openWebAddress.
    std::function<Status(const std::string& address)> openAddress;
    // Starts a short-lived task that is never waited for; default: a detached std::thread.
    std::function<void(std::function<void()>)> startTask;
};
MenuHooks defaultMenuHooks();

class TrayMenu {
public:
    // Hooks left empty take their defaults. The menu keeps references to app and host: both must outlive it.
    TrayMenu(core::App& app, platform::TrayHost& host, MenuHooks hooks = {});
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    // Icon, tooltips and items, in the menu's order; the status lines stay empty until refresh.
    void build();

    // refreshMenu: rewrites the status lines and shows or hides the Questie retry item from one copy of the
    // state. Callable from any thread; overlapping calls run one after the other.
    void refresh();

    // Waits for clicks and carries out their actions until the quit item is clicked (or the host ends).
    void menuLoop();

    // The forced Questie update under the application mutex, then refresh.
    void retryQuestie();

private:
    void toggleAutostart();

    core::App& app_;
    platform::TrayHost& host_;
    MenuHooks hooks_;
    std::mutex refreshing_;

    platform::TrayItem uploadLine_, routeDataLine_, addonLine_, questieRetry_, questieLine_;
    platform::TrayItem syncNow_, website_, showLog_, autostart_, quit_;
};

} // namespace tolvarin::tray

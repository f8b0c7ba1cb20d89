/*
 * Creates the tray menu, keeps its lines up to date and answers its clicks. The constructor
 * completes the hooks, build adds the items and stores those needed later, refresh rewrites the
 * status lines from the App's state, and menuLoop matches each click's id against the stored
 * items. build therefore comes before refresh and menuLoop. Actions on the system go through the
 * hooks, so they can be replaced without changing the menu.
 */
#include "tray/menu.h"

#include "base/format.h"
#include "core/app.h"
#include "core/language.h"
#include "core/version.h"
#include "platform/files/working_folder.h"
#include "platform/os/paths.h"
#include "platform/processes/process_start.h"
#include "platform/shell/web_address.h"
#include "questie/update_questie.h"
#include "selfinstall/autostart.h"
#include "tasks/sync_once.h"
#include "tray/icon.h"
#include "tray/status_lines.h"
#include "tray/texts.h"

#include <system_error>
#include <thread>

namespace tolvarin::tray {

MenuTexts menuTexts(core::Language language, std::string_view siteAddress) {
    const auto say = [language](TextId id) { return std::string(text(id, language)); };
    MenuTexts t;
    t.header = std::string("Tolvarin v") + core::appVersion;
    t.questieRetry = say(TextId::QuestieRetry);
    t.syncNow = say(TextId::SyncNow);
    // The text is a pattern that receives the bare host name, so the item shows no scheme, port or
    // path.
    t.website = base::format(text(TextId::OpenSite, language), hostName(siteAddress));
    t.showLog = say(TextId::ShowLog);
    t.autostart = say(TextId::Autostart);
    t.quit = say(TextId::Quit);
    return t;
}

// Strips the address from the outside in, and the order matters: the path goes before the search
// for '@', or an '@' in the path would be taken for the end of the user part. After the scheme,
// "u@host:81/a@b" becomes "u@host:81", then "host:81", then "host".
std::string hostName(std::string_view address) {
    // Without "://" the address comes back whole, with its port and path if it has them.
    if (const auto scheme = address.find("://"); scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    else
        return std::string(address);
    address = address.substr(0, address.find_first_of("/?#"));
    // The last '@' is the one that counts, so a user part that itself holds an '@' is removed
    // entirely.
    if (const auto at = address.rfind('@'); at != std::string_view::npos)
        address.remove_prefix(at + 1);
    // A v6 address has colons of its own, so it is cut after the bracket, not at the first colon.
    // With no closing bracket, npos + 1 wraps to 0 and the result is empty.
    if (!address.empty() && address.front() == '[') // [v6 address]:port
        return std::string(address.substr(0, address.find(']') + 1));
    return std::string(address.substr(0, address.find(':')));
}

MenuHooks defaultMenuHooks() {
    MenuHooks h;
    h.sync = tasks::syncOnce;
    h.updateQuestie = questie::updateQuestie;
    h.autostartEnabled = selfinstall::autostartEnabled;
    h.setAutostart = [](bool on) {
        // Nothing is reported: the check mark follows the click whether or not the registry changed.
        selfinstall::setAutostart(on);
    };
    h.startProgram = platform::startDetached;
    h.openAddress = platform::openWebAddress;
    h.startTask = [](std::function<void()> task) {
        try {
            std::thread(std::move(task)).detach();
        } catch (const std::system_error&) {
            // No thread could be made: this click does nothing; the user can click again.
        }
    };
    return h;
}

TrayMenu::TrayMenu(core::App& app, platform::TrayHost& host, MenuHooks hooks)
    : app_(app), host_(host), hooks_(std::move(hooks)) {
    // Each hook left empty takes the program's own.
    MenuHooks defaults = defaultMenuHooks();
    // A hook the caller has set is kept, so a test can replace one and leave the rest. A hook
    // added to MenuHooks needs its own fill line below, or it stays empty when the caller leaves
    // it out.
    const auto fill = [](auto& hook, auto& fallback) {
        if (!hook)
            hook = std::move(fallback);
    };
    fill(hooks_.sync, defaults.sync);
    fill(hooks_.updateQuestie, defaults.updateQuestie);
    fill(hooks_.autostartEnabled, defaults.autostartEnabled);
    fill(hooks_.setAutostart, defaults.setAutostart);
    fill(hooks_.startProgram, defaults.startProgram);
    fill(hooks_.openAddress, defaults.openAddress);
    fill(hooks_.startTask, defaults.startTask);
}

void TrayMenu::build() {
    const MenuTexts texts = menuTexts(app_.language, app_.siteAddress);
    // Status lines start without text; refresh gives them their titles.
    const auto statusLine = [this] {
        platform::TrayItem item = host_.addItem("", "");
        item.setDisabled(true);
        return item;
    };

    // The drawer captures nothing, so it does not depend on this object, and makeIcon brings any
    // size asked for into range.
    host_.setIconDrawer([](int size) { return makeIcon(size); });
    host_.setTooltip("Tolvarin");
    host_.addItem(texts.header, "").setDisabled(true);
    host_.setTooltip(texts.header);
    uploadLine_ = statusLine();
    routeDataLine_ = statusLine();
    addonLine_ = statusLine();
    questieRetry_ = host_.addItem(texts.questieRetry, "");
    // Stays hidden until refresh finds that the state calls for a retry.
    questieRetry_.hide();
    questieLine_ = statusLine();
    host_.addSeparator();
    syncNow_ = host_.addItem(texts.syncNow, "");
    website_ = host_.addItem(texts.website, "");
    showLog_ = host_.addItem(texts.showLog, "");
    // The one place where the menu asks whether autostart is on; from then on toggleAutostart
    // alone moves the mark.
    autostart_ = host_.addCheckbox(texts.autostart, "", hooks_.autostartEnabled());
    host_.addSeparator();
    quit_ = host_.addItem(texts.quit, "");
}

void TrayMenu::refresh() {
    // Runs on the menu's thread and on the retry task's. The lock is taken before the state is
    // read: otherwise a slower caller could write older lines over newer ones.
    std::lock_guard serial(refreshing_);
    const StatusLines lines = statusLines(app_.readState(), app_.language);
    uploadLine_.setTitle(lines.upload);
    routeDataLine_.setTitle(lines.routeData);
    addonLine_.setTitle(lines.addon);
    if (lines.questieRetry)
        questieRetry_.show();
    else
        questieRetry_.hide();
    questieLine_.setTitle(lines.questie);
}

void TrayMenu::retryQuestie() {
    {
        // updateQuestie is called with the application mutex held, as in syncOnce, so a retry
        // waits for a running sync and the two never overlap. The inner block releases the mutex
        // before refresh, which does not need it.
        std::lock_guard lock(app_.mu);
        if (Status failed = hooks_.updateQuestie(app_, questie::QuestieCheck::Now); !failed.ok())
            app_.logf("Questie : %v", failed.error());
    }
    // Done after a failure too, so the lines show the state as the attempt left it.
    refresh();
}

void TrayMenu::toggleAutostart() {
    // The check mark shown decides, not the registry.
    const bool on = !autostart_.checked();
    hooks_.setAutostart(on);
    autostart_.setChecked(on);
}

void TrayMenu::menuLoop() {
    for (;;) {
        const std::optional<platform::TrayItemId> clicked = host_.waitForClick();
        if (!clicked)
            return; // the host has ended
        const platform::TrayItemId id = *clicked;
        if (id == quit_.id()) {
            // Leaves at once: no click is waited for after the host has been told to quit.
            host_.quit();
            return;
        }
        // A click whose id matches none of these items is ignored.
        if (id == autostart_.id()) {
            toggleAutostart();
        } else if (id == showLog_.id()) {
            // A failed start is not reported; the menu goes on. Notepad may stay open for hours or outlive
            // the program: it runs in the system folder, holding no folder of the player's.
            (void)hooks_.startProgram("notepad", {platform::joinPath(app_.dir, "app.log")},
                                      platform::systemFolder());
        } else if (id == questieRetry_.id()) {
            // On a task of its own, because the retry may wait a whole sync for the mutex while
            // the menu should go on taking clicks. The task uses this object, which must outlive
            // it.
            hooks_.startTask([this] { retryQuestie(); });
        } else if (id == website_.id()) {
            // Through the shell, as the player's own programs open links; only the build's https address.
            (void)hooks_.openAddress(app_.siteAddress);
        } else if (id == syncNow_.id()) {
            // The mutex is not taken here: syncOnce locks it itself.
            hooks_.sync(app_, tasks::SyncKind::Full);
            refresh();
        }
    }
}

} // namespace tolvarin::tray

// The headless tray host: the item model without an icon or a menu on screen. run waits, on the calling
// thread, for quit or for SIGINT/SIGTERM (a Linux daemon's way of being asked to stop), which count as quit.
#include "platform/os/handle_posix.h"
#include "platform/tray/tray.h"
#include "platform/tray/tray_headless.h"
#include "platform/tray/tray_model.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tolvarin::platform {
namespace {

// A pipe that stays open for the process's life.
// Without one, poll passes over the negative descriptors and only the other wake-ups remain.
struct Pipe {
    OwnedFd read;
    OwnedFd write;

    Pipe() { (void)openPipe(read, write, O_NONBLOCK); }

    void notify() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(write.get(), &byte, 1);
    }
    void drain() const {
        char buffer[64];
        while (::read(read.get(), buffer, sizeof buffer) > 0) {
        }
    }
};

// The signal handler has no context to reach a host through; it writes to this one pipe, made before the
// first handler is installed.
Pipe& signalPipe() {
    static Pipe pipe;
    return pipe;
}

extern "C" void onStopSignal(int) {
    const int saved = errno;
    signalPipe().notify();
    errno = saved;
}

// Installs the stop handlers for the life of one run and puts the previous ones back.
class StopSignals {
public:
    StopSignals() {
        signalPipe().drain();
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// The stand-in shell and what it was asked (no real icon exists here).
struct HeadlessShell final : TrayHost::Impl {
    Pipe wake;
    std::atomic<bool> running{false};

    mutable std::mutex shellMu;
    headless_tray::Shell shell;
    tray_detail::IconPlacement icon;
    tray_detail::IconScale scale;
    std::vector<int> sidesDrawn;
    std::vector<tray_detail::ScreenPoint> menus;
    std::unique_ptr<tray_detail::MenuTheme> theme; // made at run from the stand-in's calls
    std::vector<std::pair<std::string, std::string>> balloons;

    void addIcon() {
        std::lock_guard lock(shellMu);
        icon.add([this] { return !shell.addIcon || shell.addIcon(); });
    }

    // The program's drawing at the side the stand-in gives, when that side changed (or the picture did).
    void drawIcon(bool newPicture) {
        const tray_detail::TrayModel::IconDrawer draw = model.iconDrawer();
        std::lock_guard lock(shellMu);
        if (!draw)
            return;
        if (newPicture)
            scale.forget();
        const int side = shell.iconSide ? shell.iconSide() : 16;
        if (!scale.redraw(side))
            return;
        std::vector<std::uint8_t> bytes = draw(side);
        sidesDrawn.push_back(side);
        if (tray_detail::pickIcoImage(bytes, side))
            model.setIcon(std::move(bytes));
        else
            scale.forget();
    }

    Status run(std::function<void()> onReady, std::function<void()> onExit) override {
        std::function<Status()> makeWindow;
        {
            std::lock_guard lock(shellMu);
            makeWindow = shell.makeWindow;
        }
        if (makeWindow) {
            Status made = makeWindow();
            if (!made.ok()) {
                model.end();
                return made;
            }
        }
        addIcon();
        {
            std::lock_guard lock(shellMu);
            theme = std::make_unique<tray_detail::MenuTheme>(shell.theme);
            theme->apply();
        }
        StopSignals signals;
        running = true;
        drawIcon(false);
        std::thread ready([&] {
            if (onReady)
                onReady();
        });
        const Pipe& stops = signalPipe();
        while (!model.quitRequested()) {
            pollfd fds[2] = {{stops.read.get(), POLLIN, 0}, {wake.read.get(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[0].revents & POLLIN) {
                stops.drain();
                model.requestQuit();
            }
            wake.drain();
        }
        model.runExitOnce(onExit);
        model.end();
        {
            std::lock_guard lock(shellMu);
            icon.retire();
        }
        running = false;
        ready.join();
        return {};
    }

    // The menu is the model itself here.
    void itemChanged(TrayItemId) override {}
    void pictureChanged() override { drawIcon(true); }
    void tooltipChanged() override {}

    void showBalloon(std::string title, std::string text) override {
        std::lock_guard lock(shellMu);
        if (running)
            icon.add([this] { return !shell.addIcon || shell.addIcon(); });
        if (icon.added())
            balloons.emplace_back(std::move(title), std::move(text));
    }

    void quitRequested() override { wake.notify(); }

    bool removeIconNow(std::chrono::milliseconds) override {
        std::lock_guard lock(shellMu);
        icon.retire();
        return true;
    }
};
} // namespace

namespace tray_detail {
std::unique_ptr<TrayHost::Impl> makeSystemShell() {
    return std::make_unique<HeadlessShell>();
}
} // namespace tray_detail

struct TrayHostAccess {
    static HeadlessShell& of(const TrayHost& host) { return static_cast<HeadlessShell&>(*host.impl_); }
};

namespace headless_tray {
bool click(TrayHost& host, TrayItemId id) {
    return TrayHostAccess::of(host).model.deliverClick(id);
}
int waitingReceivers(const TrayHost& host) {
    return TrayHostAccess::of(host).model.waitingReceivers();
}
std::vector<std::uint8_t> icon(const TrayHost& host) {
    return TrayHostAccess::of(host).model.icon();
}
bool running(const TrayHost& host) {
    return TrayHostAccess::of(host).running;
}
bool sendNote(TrayHost& host, const std::string& note) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    return impl.running && impl.model.deliverNote(note);
}
std::vector<std::pair<std::string, std::string>> balloons(const TrayHost& host) {
    const HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.balloons;
}
void useShell(TrayHost& host, Shell shell) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    impl.shell = std::move(shell);
}
bool iconShown(const TrayHost& host) {
    const HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.icon.added();
}
bool iconRetryPending(const TrayHost& host) {
    const HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.icon.retryPending();
}
void iconRetryTick(TrayHost& host) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    if (impl.running)
        impl.addIcon();
}
std::vector<int> iconSidesDrawn(const TrayHost& host) {
    const HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.sidesDrawn;
}
void displayChanged(TrayHost& host) {
    TrayHostAccess::of(host).drawIcon(false);
}
void shellRestarted(TrayHost& host) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    if (!impl.running)
        return;
    {
        std::lock_guard lock(impl.shellMu);
        impl.icon.lost();
    }
    impl.addIcon();
    impl.drawIcon(false);
}
void iconEvent(TrayHost& host, std::uint32_t event, std::uint64_t wparam) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    const std::optional<tray_detail::ScreenPoint> at = tray_detail::menuAnchor(event, wparam);
    std::lock_guard lock(impl.shellMu);
    if (at && impl.running && !impl.model.quitRequested())
        impl.menus.push_back(*at);
}
std::vector<tray_detail::ScreenPoint> menusOpened(const TrayHost& host) {
    const HeadlessShell& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.menus;
}
void settingChanged(TrayHost& host, std::string_view area) {
    HeadlessShell& impl = TrayHostAccess::of(host);
    impl.drawIcon(false);
    std::lock_guard lock(impl.shellMu);
    if (impl.running && impl.theme && tray_detail::isColourSetChange(area))
        impl.theme->apply();
}
} // namespace headless_tray

bool sendTrayNote(std::string_view) {
    return false;
}

} // namespace tolvarin::platform

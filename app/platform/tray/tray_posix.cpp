// The headless tray host: the item model without an icon or a menu on screen. run waits, on the calling
// thread, for quit or for SIGINT/SIGTERM (a Linux daemon's way of being asked to stop), which count as quit.
#include "platform/system/handle_posix.h"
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

} // namespace

struct TrayHost::Impl {
    tray_detail::TrayModel model;
    Pipe wake;
    std::atomic<bool> running{false};

    // The stand-in shell and what it was asked (no real icon exists here).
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
};

TrayHost::TrayHost() : impl_(std::make_unique<Impl>()) {}
TrayHost::~TrayHost() = default;

Status TrayHost::run(std::function<void()> onReady, std::function<void()> onExit) {
    Impl& impl = *impl_;
    {
        std::function<Status()> makeWindow;
        {
            std::lock_guard lock(impl.shellMu);
            makeWindow = impl.shell.makeWindow;
        }
        if (makeWindow) {
            Status made = makeWindow();
            if (!made.ok()) {
                impl.model.end();
                return made;
            }
        }
        impl.addIcon();
        {
            std::lock_guard lock(impl.shellMu);
            impl.theme = std::make_unique<tray_detail::MenuTheme>(impl.shell.theme);
            impl.theme->apply();
        }
        StopSignals signals;
        impl.running = true;
        impl.drawIcon(false);
        std::thread ready([&] {
            if (onReady)
                onReady();
        });
        const Pipe& stops = signalPipe();
        while (!impl.model.quitRequested()) {
            pollfd fds[2] = {{stops.read.get(), POLLIN, 0}, {impl.wake.read.get(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[0].revents & POLLIN) {
                stops.drain();
                impl.model.requestQuit();
            }
            impl.wake.drain();
        }
        impl.model.runExitOnce(onExit);
        impl.model.end();
        {
            std::lock_guard lock(impl.shellMu);
            impl.icon.retire();
        }
        impl.running = false;
        ready.join();
    }
    return {};
}

void TrayHost::onNote(std::function<void(const std::string& note)> receive) {
    impl_->model.setNoteReceiver(std::move(receive));
}

void TrayHost::showBalloon(std::string_view title, std::string_view text) {
    std::lock_guard lock(impl_->shellMu);
    if (impl_->running)
        impl_->icon.add([this] { return !impl_->shell.addIcon || impl_->shell.addIcon(); });
    if (impl_->icon.added())
        impl_->balloons.emplace_back(std::string(title), std::string(text));
}

void TrayHost::setIcon(std::vector<std::uint8_t> ico) {
    if (!tray_detail::pickIcoImage(ico, 16))
        return;
    impl_->model.setIconDrawer({});
    impl_->model.setIcon(std::move(ico));
}

void TrayHost::setIconDrawer(std::function<std::vector<std::uint8_t>(int size)> draw) {
    if (!draw)
        return;
    impl_->model.setIconDrawer(std::move(draw));
    impl_->drawIcon(true);
}

void TrayHost::setTooltip(std::string_view text) {
    impl_->model.setTooltip(text);
}

std::string TrayHost::tooltip() const {
    return impl_->model.tooltip();
}

TrayItem TrayHost::addItem(std::string_view title, std::string_view tooltip) {
    return TrayItem(this, impl_->model.add(TrayItemKind::Text, title, tooltip, false));
}

TrayItem TrayHost::addCheckbox(std::string_view title, std::string_view tooltip, bool checked) {
    return TrayItem(this, impl_->model.add(TrayItemKind::Checkbox, title, tooltip, checked));
}

TrayItem TrayHost::addSeparator() {
    return TrayItem(this, impl_->model.add(TrayItemKind::Separator, {}, {}, false));
}

void TrayHost::setTitle(TrayItemId id, std::string_view title) {
    impl_->model.change(id, [&](TrayItemView& item) {
        if (item.kind != TrayItemKind::Separator)
            item.title = std::string(title);
    });
}

void TrayHost::setItemTooltip(TrayItemId id, std::string_view tooltip) {
    impl_->model.change(id, [&](TrayItemView& item) {
        if (item.kind != TrayItemKind::Separator)
            item.tooltip = std::string(tooltip);
    });
}

void TrayHost::setDisabled(TrayItemId id, bool disabled) {
    impl_->model.change(id, [&](TrayItemView& item) { item.disabled = disabled; });
}

void TrayHost::setChecked(TrayItemId id, bool checked) {
    impl_->model.change(id, [&](TrayItemView& item) { item.checked = checked; });
}

bool TrayHost::checked(TrayItemId id) const {
    const auto item = impl_->model.item(id);
    return item && item->checked;
}

void TrayHost::setVisible(TrayItemId id, bool visible) {
    impl_->model.change(id, [&](TrayItemView& item) { item.visible = visible; });
}

std::vector<TrayItemView> TrayHost::items() const {
    return impl_->model.items();
}

std::optional<TrayItemId> TrayHost::waitForClick() {
    return impl_->model.waitForClick();
}

void TrayHost::quit() {
    if (impl_->model.requestQuit())
        impl_->wake.notify();
}

bool TrayHost::removeIconNow(std::chrono::milliseconds) {
    std::lock_guard lock(impl_->shellMu);
    impl_->icon.retire();
    return true;
}

struct TrayHostAccess {
    static TrayHost::Impl& of(const TrayHost& host) { return *host.impl_; }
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
    TrayHost::Impl& impl = TrayHostAccess::of(host);
    return impl.running && impl.model.deliverNote(note);
}
std::vector<std::pair<std::string, std::string>> balloons(const TrayHost& host) {
    const TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.balloons;
}
void useShell(TrayHost& host, Shell shell) {
    TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    impl.shell = std::move(shell);
}
bool iconShown(const TrayHost& host) {
    const TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.icon.added();
}
bool iconRetryPending(const TrayHost& host) {
    const TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.icon.retryPending();
}
void iconRetryTick(TrayHost& host) {
    TrayHost::Impl& impl = TrayHostAccess::of(host);
    if (impl.running)
        impl.addIcon();
}
std::vector<int> iconSidesDrawn(const TrayHost& host) {
    const TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.sidesDrawn;
}
void displayChanged(TrayHost& host) {
    TrayHostAccess::of(host).drawIcon(false);
}
void shellRestarted(TrayHost& host) {
    TrayHost::Impl& impl = TrayHostAccess::of(host);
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
    TrayHost::Impl& impl = TrayHostAccess::of(host);
    const std::optional<tray_detail::ScreenPoint> at = tray_detail::menuAnchor(event, wparam);
    std::lock_guard lock(impl.shellMu);
    if (at && impl.running && !impl.model.quitRequested())
        impl.menus.push_back(*at);
}
std::vector<tray_detail::ScreenPoint> menusOpened(const TrayHost& host) {
    const TrayHost::Impl& impl = TrayHostAccess::of(host);
    std::lock_guard lock(impl.shellMu);
    return impl.menus;
}
void settingChanged(TrayHost& host, std::string_view area) {
    TrayHost::Impl& impl = TrayHostAccess::of(host);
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

// The headless tray host: the item model without an icon or a menu on screen. run waits, on the calling
// thread, for quit or for SIGINT/SIGTERM (a Linux daemon's way of being asked to stop), which count as quit.
#include "platform/tray.h"
#include "platform/tray_headless.h"
#include "platform/tray_model.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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
struct Pipe {
    int read = -1;
    int write = -1;

    Pipe() {
        int fds[2];
        // O_NONBLOCK lets drain stop at an empty pipe and keeps notify from blocking on a full
        // one, which matters inside a signal handler. O_CLOEXEC keeps both ends out of programs
        // the process starts.
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        if (read >= 0)
            close(read);
        if (write >= 0)
            close(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // The result is ignored because a full pipe already holds bytes that wake the reader. The
    // global ::write is spelled out since the member write hides it.
    void notify() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(write, &byte, 1);
    }
    // Reads until the pipe is empty, so that several notifications count as one wake-up.
    void drain() const {
        char buffer[64];
        while (::read(read, buffer, sizeof buffer) > 0) {
        }
    }
};

// The signal handler has no context to reach a host through; it writes to this one pipe, made before the
// first handler is installed.
Pipe& signalPipe() {
    static Pipe pipe;
    return pipe;
}

// errno is put back because the signal can land between a failed call and the code that reads its
// errno.
extern "C" void onStopSignal(int) {
    const int saved = errno;
    signalPipe().notify();
    errno = saved;
}

// Installs the stop handlers for the life of one run and puts the previous ones back.
class StopSignals {
public:
    StopSignals() {
        // Creates the pipe before a handler can need it, since building a static inside a handler
        // is not signal-safe, and discards bytes left from an earlier run, which would otherwise
        // end this one at once.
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
    // Atomic because sendNote, running and iconRetryTick read it without shellMu.
    std::atomic<bool> running{false};

    // The stand-in shell and what it was asked (no real icon exists here).
    mutable std::mutex shellMu;
    headless_tray::Shell shell;
    tray_detail::IconPlacement icon;
    std::vector<std::pair<std::string, std::string>> balloons;

    // A shell without an addIcon callback counts as accepting the icon. The callback runs with
    // shellMu held, so it must not call functions that take that lock, such as showBalloon or
    // useShell: std::mutex is not recursive.
    void addIcon() {
        std::lock_guard lock(shellMu);
        icon.add([this] { return !shell.addIcon || shell.addIcon(); });
    }
};

TrayHost::TrayHost() : impl_(std::make_unique<Impl>()) {}
TrayHost::~TrayHost() = default;

Status TrayHost::run(std::function<void()> onReady, std::function<void()> onExit) {
    Impl& impl = *impl_;
    {
        // Copied under the lock but called after its release, so that the callback may itself use
        // functions that take shellMu.
        std::function<Status()> makeWindow;
        {
            std::lock_guard lock(impl.shellMu);
            makeWindow = impl.shell.makeWindow;
        }
        if (makeWindow) {
            Status made = makeWindow();
            if (!made.ok()) {
                // Nothing else needs undoing here: this run has not yet added the icon, installed
                // handlers or started a thread.
                impl.model.end();
                return made;
            }
        }
        impl.addIcon();
        // Lives until the block ends, past onExit and the join, so a second signal during shutdown
        // only writes another byte to the pipe.
        StopSignals signals;
        impl.running = true;
        // onReady gets its own thread because this one is about to block in poll. The lambda
        // captures by reference, which holds because the thread is joined before run returns.
        std::thread ready([&] {
            if (onReady)
                onReady();
        });
        const Pipe& stops = signalPipe();
        // A quit that arrives between this test and poll is not lost: its byte waits in the wake
        // pipe and poll returns at once.
        while (!impl.model.quitRequested()) {
            pollfd fds[2] = {{stops.read, POLLIN, 0}, {impl.wake.read, POLLIN, 0}};
            // poll is not restarted after a handler, even with SA_RESTART. On EINTR revents are
            // still zero, and the next turn finds the signal's byte. Any other failure ends the
            // wait and goes on to the normal shutdown.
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
        // run cannot return before onReady has.
        ready.join();
    }
    return {};
}

void TrayHost::onNote(std::function<void(const std::string& note)> receive) {
    impl_->model.setNoteReceiver(std::move(receive));
}

void TrayHost::showBalloon(std::string_view title, std::string_view text) {
    std::lock_guard lock(impl_->shellMu);
    // Asks for the icon before the balloon, so that a shell that refused it earlier can still take
    // this one. Without an icon the balloon is dropped, not queued.
    if (impl_->running)
        impl_->icon.add([this] { return !impl_->shell.addIcon || impl_->shell.addIcon(); });
    if (impl_->icon.added())
        impl_->balloons.emplace_back(std::string(title), std::string(text));
}

void TrayHost::setIcon(std::vector<std::uint8_t> ico) {
    // Data in which no image can be picked for size 16 is ignored, and the model keeps the icon it
    // had.
    if (tray_detail::pickIcoImage(ico, 16))
        impl_->model.setIcon(std::move(ico));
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
        // A separator keeps the empty title it was added with.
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
    // An id the model does not know reads as unchecked.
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
    // The request is recorded before the byte is written, so that the woken loop sees it.
    if (impl_->model.requestQuit())
        impl_->wake.notify();
}

// The timeout is unused: retiring the icon is done by the time the lock is released.
bool TrayHost::removeIconNow(std::chrono::milliseconds) {
    std::lock_guard lock(impl_->shellMu);
    impl_->icon.retire();
    return true;
}

struct TrayHostAccess {
    // unique_ptr does not pass const on to what it points at, so even a const host gives a mutable
    // Impl.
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
    // Outside a run the note is refused without reaching the model.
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
} // namespace headless_tray

bool sendTrayNote(std::string_view) {
    return false;
}

} // namespace tolvarin::platform

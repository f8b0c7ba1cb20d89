#pragma once
// Internal to app/platform: the part of the tray host that both builds share. The item model, the click
// hand-off, the once-only quit and exit callback, and the reading of an ICO file's directory.
#include "platform/tray.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform::tray_detail {

class TrayModel {
public:
    TrayItemId add(TrayItemKind kind, std::string_view title, std::string_view tooltip, bool checked);
    // Applies a change to one item; false for an unknown id.
    bool change(TrayItemId id, const std::function<void(TrayItemView&)>& edit);
    std::optional<TrayItemView> item(TrayItemId id) const;
    std::vector<TrayItemView> items() const;

    void setTooltip(std::string_view text);
    std::string tooltip() const;
    void setIcon(std::vector<std::uint8_t> ico);
    std::vector<std::uint8_t> icon() const;

    // Hands a click on the item to one waiting receiver. False, and the click is gone, when nobody waits (or
    // every waiting receiver already has a click to take), when the item cannot be clicked (unknown,
    // hidden, disabled, a separator) or when the host has ended. Never blocks.
    bool deliverClick(TrayItemId id);
    std::optional<TrayItemId> waitForClick();
    // How many receivers are waiting now.
    int waitingReceivers() const;

    // True the first time only.
    bool requestQuit();
    bool quitRequested() const;
    // Calls the exit callback the first time only; later calls return at once.
    void runExitOnce(const std::function<void()>& onExit);
    // The host has ended: waiting receivers are released and later waits return nothing.
    void end();

    void setNoteReceiver(std::function<void(const std::string&)> receive);
    // Gives a note to the receiver unless there is none or quit has been asked; true when given. The receiver
    // runs on the calling thread, without the model's lock.
    bool deliverNote(const std::string& note);

private:
    mutable std::mutex mu_;
    std::condition_variable clicked_;
    std::vector<TrayItemView> items_;
    std::string tooltip_;
    std::vector<std::uint8_t> icon_;
    std::deque<TrayItemId> offers_;
    int waiting_ = 0;
    bool quit_ = false;
    bool ended_ = false;
    std::once_flag exited_;
    std::function<void(const std::string&)> noteReceiver_;
};

// The icon's place in the notification area, on the host's thread: an add that the shell refuses waits for
// the retry timer, the shell's restart loses the icon, a removed icon is never added again.
class IconPlacement {
public:
    // Adds the icon through the shell unless it is there or removed for good; true when it is there now.
    bool add(const std::function<bool()>& shellAdd);
    // The shell restarted with an empty notification area.
    void lost() { added_ = false; }
    // Removed for good; true when the icon was there (the shell must then be told to delete it).
    bool retire();
    bool added() const { return added_; }
    // Whether the retry timer must run: the icon is missing and not removed for good.
    bool retryPending() const { return !added_ && !retired_; }

private:
    bool added_ = false;
    bool retired_ = false;
};

// The place of an item in the displayed menu: the number of shown items before it.
std::size_t menuPosition(const std::vector<bool>& shown, TrayItemId id);

// One image of an ICO file: where its data lies in the file and its size in pixels (a stored 0 means 256).
struct IcoImage {
    std::size_t offset = 0;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
};

// The image to show at the wanted size: the smallest one at least that wide, else the widest. Nothing when
// the bytes are not an icon file or an entry points outside them.
std::optional<IcoImage> pickIcoImage(std::span<const std::uint8_t> ico, int wanted);

} // namespace tolvarin::platform::tray_detail

#include "platform/tray/tray_model.h"

#include <utility>

namespace tolvarin::platform {

void TrayItem::setTitle(std::string_view title) const {
    if (host_)
        host_->setTitle(id_, title);
}
void TrayItem::setTooltip(std::string_view tooltip) const {
    if (host_)
        host_->setItemTooltip(id_, tooltip);
}
void TrayItem::setDisabled(bool disabled) const {
    if (host_)
        host_->setDisabled(id_, disabled);
}
void TrayItem::setChecked(bool checked) const {
    if (host_)
        host_->setChecked(id_, checked);
}
bool TrayItem::checked() const {
    return host_ && host_->checked(id_);
}
void TrayItem::hide() const {
    if (host_)
        host_->setVisible(id_, false);
}
void TrayItem::show() const {
    if (host_)
        host_->setVisible(id_, true);
}

namespace tray_detail {

TrayItemId TrayModel::add(TrayItemKind kind, std::string_view title, std::string_view tooltip, bool checked) {
    std::lock_guard lock(mu_);
    TrayItemView item;
    item.id = static_cast<TrayItemId>(items_.size());
    item.kind = kind;
    if (kind != TrayItemKind::Separator) {
        item.title = std::string(title);
        item.tooltip = std::string(tooltip);
    }
    item.checked = kind == TrayItemKind::Checkbox && checked;
    items_.push_back(std::move(item));
    return items_.back().id;
}

bool TrayModel::change(TrayItemId id, const std::function<void(TrayItemView&)>& edit) {
    std::lock_guard lock(mu_);
    if (id < 0 || static_cast<std::size_t>(id) >= items_.size())
        return false;
    edit(items_[static_cast<std::size_t>(id)]);
    return true;
}

std::optional<TrayItemView> TrayModel::item(TrayItemId id) const {
    std::lock_guard lock(mu_);
    if (id < 0 || static_cast<std::size_t>(id) >= items_.size())
        return std::nullopt;
    return items_[static_cast<std::size_t>(id)];
}

std::vector<TrayItemView> TrayModel::items() const {
    std::lock_guard lock(mu_);
    return items_;
}

void TrayModel::setTooltip(std::string_view text) {
    std::lock_guard lock(mu_);
    tooltip_ = std::string(text);
}

std::string TrayModel::tooltip() const {
    std::lock_guard lock(mu_);
    return tooltip_;
}

void TrayModel::setIcon(std::vector<std::uint8_t> ico) {
    std::lock_guard lock(mu_);
    icon_ = std::move(ico);
}

std::vector<std::uint8_t> TrayModel::icon() const {
    std::lock_guard lock(mu_);
    return icon_;
}

void TrayModel::setIconDrawer(IconDrawer draw) {
    std::lock_guard lock(mu_);
    iconDrawer_ = std::move(draw);
}

TrayModel::IconDrawer TrayModel::iconDrawer() const {
    std::lock_guard lock(mu_);
    return iconDrawer_;
}

bool TrayModel::deliverClick(TrayItemId id) {
    std::lock_guard lock(mu_);
    if (ended_ || id < 0 || static_cast<std::size_t>(id) >= items_.size())
        return false;
    const TrayItemView& item = items_[static_cast<std::size_t>(id)];
    if (item.kind == TrayItemKind::Separator || item.disabled || !item.visible)
        return false;
    if (offers_.size() >= static_cast<std::size_t>(waiting_))
        return false;
    offers_.push_back(id);
    clicked_.notify_all();
    return true;
}

std::optional<TrayItemId> TrayModel::waitForClick() {
    std::unique_lock lock(mu_);
    if (ended_)
        return std::nullopt;
    ++waiting_;
    clicked_.wait(lock, [&] { return !offers_.empty() || ended_; });
    --waiting_;
    if (offers_.empty())
        return std::nullopt;
    const TrayItemId id = offers_.front();
    offers_.pop_front();
    return id;
}

int TrayModel::waitingReceivers() const {
    std::lock_guard lock(mu_);
    return waiting_;
}

bool TrayModel::requestQuit() {
    std::lock_guard lock(mu_);
    const bool first = !quit_;
    quit_ = true;
    return first;
}

bool TrayModel::quitRequested() const {
    std::lock_guard lock(mu_);
    return quit_;
}

void TrayModel::runExitOnce(const std::function<void()>& onExit) {
    std::call_once(exited_, [&] {
        if (onExit)
            onExit();
    });
}

void TrayModel::end() {
    std::lock_guard lock(mu_);
    ended_ = true;
    clicked_.notify_all();
}

void TrayModel::setNoteReceiver(std::function<void(const std::string&)> receive) {
    std::lock_guard lock(mu_);
    noteReceiver_ = std::move(receive);
}

bool TrayModel::deliverNote(const std::string& note) {
    std::function<void(const std::string&)> receive;
    {
        std::lock_guard lock(mu_);
        if (quit_ || ended_ || !noteReceiver_)
            return false;
        receive = noteReceiver_;
    }
    receive(note);
    return true;
}

bool IconPlacement::add(const std::function<bool()>& shellAdd) {
    if (!added_ && !retired_)
        added_ = shellAdd();
    return added_;
}

bool IconPlacement::retire() {
    retired_ = true;
    return std::exchange(added_, false);
}

int smallIconSize(unsigned dpi, int metricAtDpi) {
    if (metricAtDpi > 0)
        return metricAtDpi;
    if (dpi == 0)
        dpi = 96;
    return static_cast<int>((16u * dpi + 48u) / 96u);
}

bool IconScale::redraw(int size) {
    if (size == drawn_)
        return false;
    drawn_ = size;
    return true;
}

std::optional<ScreenPoint> menuAnchor(std::uint32_t event, std::uint64_t wparam) {
    if (event != kIconSelect && event != kIconKeySelect && event != kIconContextMenu)
        return std::nullopt;
    const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam & 0xFFFF));
    const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFF));
    return ScreenPoint{x, y};
}

void MenuTheme::apply() {
    if (!usable_) {
        const std::uint32_t build = calls_.osBuild ? calls_.osBuild() : 0;
        usable_ = build >= kDarkMenuBuild && calls_.findEntries && calls_.findEntries();
    }
    if (!*usable_)
        return;
    const std::optional<std::uint32_t> light =
        calls_.systemUsesLightTheme ? calls_.systemUsesLightTheme() : std::nullopt;
    const AppMode mode = light && *light == 0 ? AppMode::ForceDark : AppMode::ForceLight;
    if (calls_.setPreferredAppMode)
        calls_.setPreferredAppMode(mode);
    if (calls_.flushMenuThemes)
        calls_.flushMenuThemes();
}

std::vector<std::uint32_t> messagesFromLowerLevels(std::uint32_t taskbarCreated) {
    if (taskbarCreated == 0)
        return {};
    return {taskbarCreated};
}

bool isColourSetChange(std::string_view setting) {
    return setting == "ImmersiveColorSet";
}

std::size_t menuPosition(const std::vector<bool>& shown, TrayItemId id) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < shown.size() && static_cast<TrayItemId>(i) < id; ++i)
        position += shown[i] ? 1 : 0;
    return position;
}

namespace {
unsigned read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8;
}
std::size_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::size_t>(read16(b, at)) | static_cast<std::size_t>(read16(b, at + 2)) << 16;
}
} // namespace

std::optional<IcoImage> pickIcoImage(std::span<const std::uint8_t> ico, int wanted) {
    constexpr std::size_t kDirectory = 6;
    constexpr std::size_t kEntry = 16;
    if (ico.size() < kDirectory || read16(ico, 0) != 0 || read16(ico, 2) != 1)
        return std::nullopt;
    const std::size_t count = read16(ico, 4);
    if (count == 0 || ico.size() < kDirectory + count * kEntry)
        return std::nullopt;
    std::optional<IcoImage> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirectory + i * kEntry;
        IcoImage image;
        image.width = ico[at] == 0 ? 256 : ico[at];
        image.height = ico[at + 1] == 0 ? 256 : ico[at + 1];
        image.size = read32(ico, at + 8);
        image.offset = read32(ico, at + 12);
        if (image.size == 0 || image.offset > ico.size() || image.size > ico.size() - image.offset)
            return std::nullopt;
        if (!best) {
            best = image;
            continue;
        }
        const bool fits = image.width >= wanted;
        const bool bestFits = best->width >= wanted;
        if ((fits && (!bestFits || image.width < best->width)) ||
            (!fits && !bestFits && image.width > best->width))
            best = image;
    }
    return best;
}

} // namespace tray_detail
} // namespace tolvarin::platform

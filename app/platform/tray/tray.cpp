// TrayHost's methods, the same in both builds: the model changes here, the shell of each system shows it.
#include "platform/tray/tray.h"
#include "platform/tray/tray_model.h"

#include <utility>

namespace tolvarin::platform {

TrayHost::TrayHost() : impl_(tray_detail::makeSystemShell()) {}
TrayHost::~TrayHost() = default;

Status TrayHost::run(std::function<void()> onReady, std::function<void()> onExit) {
    return impl_->run(std::move(onReady), std::move(onExit));
}

void TrayHost::onNote(std::function<void(const std::string& note)> receive) {
    impl_->model.setNoteReceiver(std::move(receive));
}

void TrayHost::showBalloon(std::string_view title, std::string_view text) {
    impl_->showBalloon(std::string(title), std::string(text));
}

void TrayHost::setIcon(std::vector<std::uint8_t> ico) {
    if (!tray_detail::pickIcoImage(ico, 16))
        return;
    impl_->model.setIconDrawer({});
    impl_->model.setIcon(std::move(ico));
    impl_->pictureChanged();
}

void TrayHost::setIconDrawer(std::function<std::vector<std::uint8_t>(int size)> draw) {
    if (!draw)
        return;
    impl_->model.setIconDrawer(std::move(draw));
    impl_->pictureChanged();
}

void TrayHost::setTooltip(std::string_view text) {
    impl_->model.setTooltip(text);
    impl_->tooltipChanged();
}

std::string TrayHost::tooltip() const {
    return impl_->model.tooltip();
}

namespace {
TrayItemId addAndShow(TrayHost::Impl& impl, TrayItemKind kind, std::string_view title,
                      std::string_view tooltip, bool checked) {
    const TrayItemId id = impl.model.add(kind, title, tooltip, checked);
    impl.itemChanged(id);
    return id;
}

void changeAndPush(TrayHost::Impl& impl, TrayItemId id, const std::function<void(TrayItemView&)>& edit) {
    if (impl.model.change(id, edit))
        impl.itemChanged(id);
}
} // namespace

TrayItem TrayHost::addItem(std::string_view title, std::string_view tooltip) {
    return TrayItem(this, addAndShow(*impl_, TrayItemKind::Text, title, tooltip, false));
}

TrayItem TrayHost::addCheckbox(std::string_view title, std::string_view tooltip, bool checked) {
    return TrayItem(this, addAndShow(*impl_, TrayItemKind::Checkbox, title, tooltip, checked));
}

TrayItem TrayHost::addSeparator() {
    return TrayItem(this, addAndShow(*impl_, TrayItemKind::Separator, {}, {}, false));
}

void TrayHost::setTitle(TrayItemId id, std::string_view title) {
    changeAndPush(*impl_, id, [&](TrayItemView& item) {
        if (item.kind != TrayItemKind::Separator)
            item.title = std::string(title);
    });
}

void TrayHost::setItemTooltip(TrayItemId id, std::string_view tooltip) {
    // Menus show no tooltips: the text is kept in the model only.
    impl_->model.change(id, [&](TrayItemView& item) {
        if (item.kind != TrayItemKind::Separator)
            item.tooltip = std::string(tooltip);
    });
}

void TrayHost::setDisabled(TrayItemId id, bool disabled) {
    changeAndPush(*impl_, id, [&](TrayItemView& item) { item.disabled = disabled; });
}

void TrayHost::setChecked(TrayItemId id, bool checked) {
    changeAndPush(*impl_, id, [&](TrayItemView& item) { item.checked = checked; });
}

bool TrayHost::checked(TrayItemId id) const {
    const std::optional<TrayItemView> item = impl_->model.item(id);
    return item && item->checked;
}

void TrayHost::setVisible(TrayItemId id, bool visible) {
    changeAndPush(*impl_, id, [&](TrayItemView& item) { item.visible = visible; });
}

std::vector<TrayItemView> TrayHost::items() const {
    return impl_->model.items();
}

std::optional<TrayItemId> TrayHost::waitForClick() {
    return impl_->model.waitForClick();
}

void TrayHost::quit() {
    if (impl_->model.requestQuit())
        impl_->quitRequested();
}

bool TrayHost::removeIconNow(std::chrono::milliseconds timeout) {
    return impl_->removeIconNow(timeout);
}

} // namespace tolvarin::platform

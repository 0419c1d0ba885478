#include "UIActionSheet.h"

#include "LegacyAlertPanel.h"
#include "UIWindow.h"

UIActionSheet::UIActionSheet(std::optional<std::string> title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             std::optional<std::string> cancelButtonTitle,
                             std::optional<std::string> destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    if (destructiveButtonTitle) {
        destructiveButtonIndex_ = 0;
        buttonTitles_.push_back(*destructiveButtonTitle);
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
    if (cancelButtonTitle) {
        cancelButtonIndex_ = long(buttonTitles_.size());
        buttonTitles_.push_back(*cancelButtonTitle);
    }
}

long UIActionSheet::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    return long(buttonTitles_.size()) - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(long index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[std::size_t(index)] : std::string();
}

long UIActionSheet::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
    return -1;
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>&) {
    if (window_) return;
    LegacyAlertPanel panel;
    panel.title = title_;
    panel.buttonTitles = buttonTitles_;
    panel.sheet = true;
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_) panel.order.push_back(i);
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) panel.order.push_back(cancelButtonIndex_);
    panel.cancelIndex = cancelButtonIndex_;
    panel.destructiveIndex = destructiveButtonIndex_;
    std::weak_ptr<UIView> weak = weakSelf();
    window_ = panel.show(shared(), [weak](long index) {
        if (auto self = std::static_pointer_cast<UIActionSheet>(weak.lock())) self->clicked(index);
    });
}

void UIActionSheet::clicked(long index) {
    if (!window_) return;
    auto keep = shared();
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void UIActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    if (!window_) return;
    auto keep = shared();
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, buttonIndex);
    auto window = std::move(window_);
    window->setHidden(true);
    window->setRootView(nullptr);
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, buttonIndex);
}

bool UIActionSheet::tapButtonWithTitle(const std::string& title) {
    if (!window_) return false;
    for (long i = 0; i < numberOfButtons(); ++i)
        if (buttonTitles_[std::size_t(i)] == title) {
            clicked(i);
            return true;
        }
    return false;
}

std::shared_ptr<UIActionSheet> UIActionSheet::visibleActionSheet() {
    auto windows = UIWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto sheet = std::dynamic_pointer_cast<UIActionSheet>((*it)->rootView()); sheet && sheet->isVisible()) return sheet;
    return nullptr;
}

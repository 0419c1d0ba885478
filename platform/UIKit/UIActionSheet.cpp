/*
 * Builds the button list of the older action sheet, shows it in a window through LegacyAlertPanel
 * and takes the answer. A button index is a position in buttonTitles_, and the cancel and
 * destructive indices point into that same list, with -1 for none. window_ marks a shown sheet:
 * showInView fills it, and tapping by title or Escape does nothing without it. Both of those and a
 * finger's tap meet in clicked.
 */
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
        // Read before the push, so it is the position cancel is about to take: 3 after a
        // destructive title and two others.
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
    // The order holds indices, so a tap reports the original one: cancel at 1 of three buttons
    // gives 0, 2, 1.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_) panel.order.push_back(i);
    // setCancelButtonIndex takes any value, and the panel looks titles up by these entries, so one
    // out of range must stay out.
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons())
        panel.order.push_back(cancelButtonIndex_);
    panel.cancelIndex = cancelButtonIndex_;
    panel.destructiveIndex = destructiveButtonIndex_;
    // Weak, because the callback goes to buttons laid out inside this very view; once the sheet is
    // gone a tap does nothing.
    std::weak_ptr<UIView> weak = weakSelf();
    window_ = panel.show(shared(), [weak](long index) {
        if (auto self = std::static_pointer_cast<UIActionSheet>(weak.lock())) self->clicked(index);
    });
}

void UIActionSheet::clicked(long index) {
    clickLegacyAlert(*this, window_, index);
}

void UIActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    dismissLegacyAlert(*this, window_, buttonIndex);
}

bool UIActionSheet::tapButtonWithTitle(const std::string& title) {
    if (!window_) return false;
    const long index = legacyButtonIndex(buttonTitles_, title);
    if (index < 0) return false;
    clicked(index);
    return true;
}

bool UIActionSheet::accessibilityPerformEscape() {
    if (!window_) return false;
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) clicked(cancelButtonIndex_);
    return true;
}

std::shared_ptr<UIActionSheet> UIActionSheet::visibleActionSheet() {
    return visibleLegacyAlert<UIActionSheet>();
}

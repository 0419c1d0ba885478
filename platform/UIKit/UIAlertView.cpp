/*
 * Runs the older alert view, and holds the panel routine that UIActionSheet uses too. An alert
 * copies its texts and buttons into a LegacyAlertPanel and passes itself as the root view; the
 * panel puts that view in a window at the alert level and reports taps by button index. Later
 * changes to the texts or buttons therefore wait for the next show. While window_ is set the alert
 * counts as shown, and a second show is ignored.
 */
#include "UIAlertView.h"

#include "LegacyAlertPanel.h"
#include "UIScreen.h"
#include "UIWindow.h"

std::shared_ptr<UIWindow> LegacyAlertPanel::show(const std::shared_ptr<UIView>& root,
                                                 std::function<void(long)> tapped) const {
    const CGRect screen = UIScreen::mainScreen().bounds();
    root->setFrame(screen);
    // Clears the panel of an earlier showing, so that showing the same view again does not stack
    // two.
    for (auto& sub : root->subviews()) sub->removeFromSuperview();
    std::vector<AlertPanelButton> buttons;
    // Each entry must be a valid position in buttonTitles, as it is used unchecked. The callback
    // captures its own index: with the order 0, 2, 1 the third button reports 1.
    for (long index : order) {
        buttons.push_back({buttonTitles[std::size_t(index)], index == destructiveIndex, index == cancelIndex,
                           true, [tapped, index] { tapped(index); }});
    }
    layoutAlertPanel(*root, title, message, sheet, buttons);
    auto window = UIWindow::create(screen);
    window->setWindowLevel(UIWindowLevelAlert);
    window->setRootView(root);
    window->makeKeyAndVisible();
    return window;
}

UIAlertView::UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    // Cancel comes first here, unlike on the action sheet: it takes 0 and the others start at 1,
    // or at 0 when there is no cancel title.
    if (cancelButtonTitle) {
        cancelButtonIndex_ = 0;
        buttonTitles_.push_back(*cancelButtonTitle);
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
}

long UIAlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    return long(buttonTitles_.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const {
    // An index out of range, such as the -1 that stands for no button, gives an empty string.
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[std::size_t(index)] : std::string();
}

long UIAlertView::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_) return i;
    // Reached when there are no buttons or cancel is the only one.
    return -1;
}

void UIAlertView::show() {
    if (window_) return;
    LegacyAlertPanel panel;
    panel.title = title_;
    panel.message = message_;
    panel.buttonTitles = buttonTitles_;
    // Buttons go to the panel in index order, with cancel left where it is.
    for (long i = 0; i < numberOfButtons(); ++i) panel.order.push_back(i);
    panel.cancelIndex = cancelButtonIndex_;
    // The alert's own buttons hold this callback, hence the weak pointer.
    std::weak_ptr<UIView> weak = weakSelf();
    window_ = panel.show(shared(), [weak](long index) {
        if (auto self = std::static_pointer_cast<UIAlertView>(weak.lock())) self->clicked(index);
    });
}

void UIAlertView::clicked(long index) {
    clickLegacyAlert(*this, window_, index);
}

void UIAlertView::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    dismissLegacyAlert(*this, window_, buttonIndex);
}

bool UIAlertView::tapButtonWithTitle(const std::string& title) {
    if (!window_) return false;
    const long index = legacyButtonIndex(buttonTitles_, title);
    // Negative means no button has this title; the alert stays up.
    if (index < 0) return false;
    clicked(index);
    return true;
}

bool UIAlertView::accessibilityPerformEscape() {
    if (!window_) return false;
    // The range check covers both -1 and an index set by hand. Without a valid cancel the alert
    // stays up, yet Escape is still reported as handled.
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) clicked(cancelButtonIndex_);
    return true;
}

std::shared_ptr<UIAlertView> UIAlertView::visibleAlertView() {
    return visibleLegacyAlert<UIAlertView>();
}

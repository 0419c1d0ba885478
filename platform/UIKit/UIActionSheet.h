#pragma once
// The older action sheet: an optional title and buttons by title, in the order destructive (index 0
// when given), the others, then cancel (last). `showInView` puts it at the bottom of a window of its
// own at the alert level; a tap on a button tells the delegate clickedButtonAtIndex, then
// will-dismiss, hides the sheet, then did-dismiss. The screen driver answers it by button title.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIActionSheet;
class UIWindow;

class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(UIActionSheet&, long buttonIndex) { (void)buttonIndex; }
    virtual void willDismissWithButtonIndex(UIActionSheet&, long buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(UIActionSheet&, long buttonIndex) { (void)buttonIndex; }
};

class UIActionSheet : public UIView {
public:
    UIActionSheet(std::optional<std::string> title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  std::optional<std::string> cancelButtonTitle,
                  std::optional<std::string> destructiveButtonTitle,
                  std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<UIActionSheet> create(std::optional<std::string> title,
                                                 std::weak_ptr<UIActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles = {}) {
        return std::make_shared<UIActionSheet>(
            std::move(title), std::move(delegate), std::move(cancelButtonTitle),
            std::move(destructiveButtonTitle), std::move(otherButtonTitles));
    }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::shared_ptr<UIActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return long(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(long index) { cancelButtonIndex_ = index; }
    long destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(long index) { destructiveButtonIndex_ = index; }
    long firstOtherButtonIndex() const;

    bool isVisible() const { return window_ != nullptr; }
    // The view only tells where it is shown from; the sheet covers the screen's bottom.
    void showInView(const std::shared_ptr<UIView>& view);
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
    bool tapButtonWithTitle(const std::string& title);
    // Escape taps the cancel button; without one the sheet waits for an answer.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return window_ != nullptr; }

    static std::shared_ptr<UIActionSheet> visibleActionSheet();

private:
    void clicked(long index);

    std::optional<std::string> title_;
    std::weak_ptr<UIActionSheetDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelButtonIndex_ = -1;
    long destructiveButtonIndex_ = -1;
    std::shared_ptr<UIWindow> window_;
};

using UIActionSheetPtr = std::shared_ptr<UIActionSheet>;

#pragma once
// The older system alert: a title, a message and buttons by title (the cancel button first, index 0
// when given at creation; the others follow in order). `show` puts it in a window of its own at the
// alert level; a tap on a button tells the delegate clickedButtonAtIndex, then will-dismiss, hides
// the alert, then did-dismiss. The screen driver answers it by button title.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIAlertView;
class UIButton;
class UIWindow;

class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(UIAlertView&, long buttonIndex) { (void)buttonIndex; }
    virtual void willDismissWithButtonIndex(UIAlertView&, long buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(UIAlertView&, long buttonIndex) { (void)buttonIndex; }
};

class UIAlertView : public UIView {
public:
    UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                std::weak_ptr<UIAlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<UIAlertView> create(std::optional<std::string> title,
                                               std::optional<std::string> message,
                                               std::weak_ptr<UIAlertViewDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles = {}) {
        return std::make_shared<UIAlertView>(std::move(title), std::move(message), std::move(delegate),
                                             std::move(cancelButtonTitle), std::move(otherButtonTitles));
    }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Answers the new button's index.
    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return long(buttonTitles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(long index) { cancelButtonIndex_ = index; }
    // The first button that is not the cancel button, or -1.
    long firstOtherButtonIndex() const;

    bool isVisible() const { return window_ != nullptr; }
    void show();
    // Hides it as if that button were tapped, without telling clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
    // A finger taps the button with this title: false when the alert is not showing or has none.
    bool tapButtonWithTitle(const std::string& title);
    // Escape taps the cancel button; without one the alert waits for an answer.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return window_ != nullptr; }

    // The alert view showing on top, or nullptr (for drivers).
    static std::shared_ptr<UIAlertView> visibleAlertView();

private:
    void clicked(long index);

    std::optional<std::string> title_, message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelButtonIndex_ = -1;
    std::shared_ptr<UIWindow> window_;
};

using UIAlertViewPtr = std::shared_ptr<UIAlertView>;

#pragma once
// The app's modal alert, in a window of its own at the alert level, so it stands above every screen.
// Standard form: a white box centred over a black dimming layer with an optional grey title bar, a
// message (a label that grows with its text, or a scrolling text area for long texts, at most 216 high),
// one or two buttons (white "取消" left, red "确定" right), a block run after the alert has faded out for
// each button, and an optional countdown that keeps the confirm button disabled. Custom-view form: the
// dimming layer with a caller's view on top (a promotion card gets its two buttons wired to confirm and
// cancel).
//
// The alert's window is shown by `show` (not at creation), so an alert that is created and never shown
// covers nothing. A shown alert keeps itself alive through its window until it has closed (or its
// window has been hidden).
//
// Threading: main thread only; the countdown runs on a main run-loop timer.
#include <functional>
#include <memory>
#include <string>

#include "Dispatch.h"
#include "UILabel.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "ZBRedButton.h"
#include "ZBUtility.h"
#include "ZBWhiteButton.h"

// The alert's title and message labels: a change of their text tells the alert, which lays itself out
// again (the platform's key-value observation of `text`).
class ZBAlertLabel : public UILabel {
public:
    void setText(const std::string& text) override;
    void setTextObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    std::function<void()> observer_;
};

class ZBAlertView : public UIView {
public:
    // The standard form: `buttonCount` 1 (confirm) or 2 and more (cancel and confirm).
    static std::shared_ptr<ZBAlertView> create(long buttonCount, bool isShowTitle = false);
    // The custom-view form.
    static std::shared_ptr<ZBAlertView> createWithCustomView(const std::shared_ptr<UIView>& view);
    // Shows an explanation: its title, its text in the scrolling area and one button, "我知道了".
    static std::shared_ptr<ZBAlertView> showExplanation(const ZBUtility::Explanation& explanation);
    ZBAlertView();
    ~ZBAlertView() override;

    void show();
    void hide();
    void hideWithCancel();
    void hideWithConfirm();
    // Escape: as the cancel button (the promotion card's close button); a one-button alert as a press of
    // its button while that is enabled; else as a tap on the dimming layer when that closes the alert;
    // otherwise the alert waits for its answer.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }
    // Disables confirm for `seconds`, showing "<title> (n)" counting down; the title in force now comes back.
    void disableInteractiveForSeconds(long seconds);
    void countDownUpdate();
    // Long messages: the text in a scrolling area instead of the label.
    void replaceLabelToTextViewWithContent(const std::string& text);
    void setUpViews();
    void setUpConstraints();

    const std::shared_ptr<ZBAlertLabel>& titleLabel();  // nullptr unless isShowTitle
    const std::shared_ptr<ZBAlertLabel>& contentLabel();
    const std::shared_ptr<ZBRedButton>& confirmButton();
    const std::shared_ptr<ZBWhiteButton>& cancelButton();
    const std::shared_ptr<UIView>& maskView();
    const std::shared_ptr<UIView>& mainAlertView();
    // The alert's own window (made on first use); the const form is the view's, the window it is in.
    const std::shared_ptr<UIWindow>& window();
    using UIView::window;
    // The scrolling message; nullptr until replaceLabelToTextViewWithContent.
    const std::shared_ptr<UITextView>& textView() const { return textView_; }

    void setHideWithConfirmBlock(std::function<void()> block) { hideWithConfirmBlock_ = std::move(block); }
    void setHideWithCancelBlock(std::function<void()> block) { hideWithCancelBlock_ = std::move(block); }
    bool maskViewUserInteractionEnabled() const { return maskViewUserInteractionEnabled_; }
    void setMaskViewUserInteractionEnabled(bool enabled);
    long buttonCount() const { return buttonCount_; }
    bool isShowTitle() const { return isShowTitle_; }
    const std::shared_ptr<NSTimer>& timer() const { return timer_; }
    long countDown() const { return countDown_; }

    static constexpr double kFadeDuration = 0.3;

private:
    void close(std::function<void()> block);
    // Ends the countdown: confirm enabled again under the title it had before.
    void stopCountDown();
    // The steps of setUpConstraints.
    CGFloat measureTextView(CGFloat width);
    CGFloat measureContentLabel(CGFloat width);
    void constrainTitle(CGFloat width);
    std::shared_ptr<UIView> constrainMessage(CGFloat messageHeight);
    void constrainButtons(const std::shared_ptr<UIView>& message, CGFloat buttonGap);

    std::shared_ptr<ZBAlertLabel> titleLabel_, contentLabel_;
    std::shared_ptr<ZBRedButton> confirmButton_;
    std::shared_ptr<ZBWhiteButton> cancelButton_;
    std::function<void()> hideWithConfirmBlock_, hideWithCancelBlock_;
    bool maskViewUserInteractionEnabled_ = false;
    long buttonCount_ = 0;
    bool isShowTitle_ = false;
    bool standardForm_ = false;
    bool customCancel_ = false;  // the custom view's close button cancels
    bool closing_ = false;
    std::shared_ptr<NSTimer> timer_;
    long countDown_ = 0;
    std::string confirmButtonTittle_;
    std::shared_ptr<UITextView> textView_;
    std::shared_ptr<UIView> maskView_, mainAlertView_;
    std::shared_ptr<UIWindow> window_;
};

using ZBAlertViewPtr = std::shared_ptr<ZBAlertView>;

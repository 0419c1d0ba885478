/*
 * Builds, lays out, shows and closes the modal alert. The accessors create each control on first
 * use, and setUpConstraints computes the box height from the message and places everything; a text
 * change in either label runs it again. show puts the alert into its own window and fades it in.
 * Buttons, taps on the dimming layer and escape all lead to close, which fades out, takes the
 * alert off its window, stops a countdown and only then runs the confirm or cancel block. The
 * alert must be owned by a shared_ptr before its controls are first used, because their callbacks
 * hold weak pointers to it.
 */
#include "ZBAlertView.h"

#include <algorithm>

#include "CAShapeLayer.h"
#include "ConstraintMaker.h"
#include "UIBezierPath.h"
#include "UIImage+Ext.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBDaoliuAlertView.h"
#include "ZBOverlayWindow.h"
#include "ZBPalette.h"

namespace {
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
CGFloat screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}
std::shared_ptr<UIColor> textColor() {
    return ZBPalette::textTitle();
}
}  // namespace

// The base class stores the text first, because the observer measures the label as it then stands.
void ZBAlertLabel::setText(const std::string& text) {
    UILabel::setText(text);
    if (observer_) observer_();
}

ZBAlertView::ZBAlertView() = default;

ZBAlertView::~ZBAlertView() {
    // A scheduled timer is held by the run loop too, so letting go of the pointer would not end
    // it.
    if (timer_) timer_->invalidate();
}

// Puts back the title saved by disableInteractiveForSeconds, so it is meant for a countdown that
// has begun; close checks timer_ before calling it. A title set while the countdown ran is
// overwritten.
void ZBAlertView::stopCountDown() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    confirmButton()->setEnabled(true);
    confirmButton()->setTitle(confirmButtonTittle_, UIControlStateNormal);
}

std::shared_ptr<ZBAlertView> ZBAlertView::create(long buttonCount, bool isShowTitle) {
    // Construction has two steps because setUpViews needs shared(), which cannot work inside the
    // constructor.
    auto alert = std::make_shared<ZBAlertView>();
    alert->standardForm_ = true;
    alert->isShowTitle_ = isShowTitle;
    // Anything above 2 becomes 2. With 0 or less, constrainButtons places neither button.
    alert->buttonCount_ = buttonCount < 2 ? buttonCount : 2;
    alert->setAlpha(0);
    // Must come after the fields above: it reads the title flag and the button count, and without
    // standardForm_ the layout step returns at once.
    alert->setUpViews();
    return alert;
}

// The alert is already fading in when it is returned. A confirm block set by the caller afterwards
// still runs, because the block is looked up only once the alert has closed.
std::shared_ptr<ZBAlertView> ZBAlertView::showExplanation(const ZBUtility::Explanation& explanation) {
    auto alert = create(1, true);
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    alert->titleLabel()->setText(explanation.title);
    if (explanation.leftAligned) alert->contentLabel()->setTextAlignment(NSTextAlignment::Left);
    alert->replaceLabelToTextViewWithContent(explanation.content);
    alert->show();
    return alert;
}

// standardForm_ stays false, so setUpConstraints does nothing and the caller's view keeps its own
// frame. A null view leaves just the dimming layer.
std::shared_ptr<ZBAlertView> ZBAlertView::createWithCustomView(const std::shared_ptr<UIView>& view) {
    auto alert = std::make_shared<ZBAlertView>();
    alert->setFrame(CGRectMake(0, 0, screenWidth(), screenHeight()));
    alert->addSubview(alert->maskView());
    alert->maskView()->setFrame(CGRectMake(0, 0, screenWidth(), screenHeight()));
    if (view) alert->addSubview(view);
    // Only this card type has its buttons wired here. With any other view, the caller has to
    // arrange for the alert to be closed.
    if (auto card = std::dynamic_pointer_cast<ZBDaoliuAlertView>(view)) {
        alert->customCancel_ = true;
        // Weak, because the alert holds the card and the card's buttons hold these blocks; a
        // strong pointer would close the circle and keep all of them alive.
        std::weak_ptr<ZBAlertView> weak = alert;
        card->confirmButton()->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->hideWithConfirm();
            },
            UIControlEventTouchUpInside, alert.get());
        card->cancelButton()->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->hideWithCancel();
            },
            UIControlEventTouchUpInside, alert.get());
    }
    alert->setAlpha(0);
    return alert;
}

void ZBAlertView::show() {
    // The window comes up here rather than at creation: an alert never shown must not cover the app.
    window()->addSubview(shared());
    window()->makeKeyAndVisible();
    UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
}

void ZBAlertView::close(std::function<void()> block) {
    // A second close during the fade is dropped together with its block, so quick presses on both
    // buttons run one block, not two.
    if (closing_) return;
    closing_ = true;
    // The completion holds this pointer so that the alert outlives its removal from the window,
    // whose hold may be the last one.
    auto self = std::static_pointer_cast<ZBAlertView>(shared());
    UIView::animateWithDuration(
        kFadeDuration, [this] { setAlpha(0); },
        [self, block](bool) {
            // Reads the member and not window(), which would create a window for an alert that was
            // never shown.
            auto window = self->window_;
            self->removeFromSuperview();
            // Resigning key: the window goes away; the next visible window becomes key.
            if (window) window->setHidden(true);
            // A countdown outliving its alert would tick for nothing; a later show starts enabled.
            if (self->timer_) self->stopCountDown();
            // Reset before the block runs, so the block can show or close this same alert again.
            self->closing_ = false;
            if (block) block();
        });
}

// Closes without running the confirm or the cancel block.
void ZBAlertView::hide() {
    close(nullptr);
}

void ZBAlertView::hideWithCancel() {
    std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
    // The block is read when the fade has ended, so one replaced in the meantime is the one that
    // runs; an unset block is skipped.
    close([weak] {
        if (auto self = weak.lock(); self && self->hideWithCancelBlock_) self->hideWithCancelBlock_();
    });
}

void ZBAlertView::hideWithConfirm() {
    std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
    close([weak] {
        if (auto self = weak.lock(); self && self->hideWithConfirmBlock_) self->hideWithConfirmBlock_();
    });
}

bool ZBAlertView::accessibilityPerformEscape() {
    // During the fade the gesture is swallowed, as the alert has its answer already.
    if (closing_) return true;
    if ((standardForm_ && buttonCount_ >= 2) || customCancel_)
        hideWithCancel();
    else if (standardForm_ && buttonCount_ == 1 && confirmButton()->isEnabled())
        hideWithConfirm();  // its only answer is the acknowledgement
    else if (maskViewUserInteractionEnabled_)
        hide();
    // True even when nothing was closed, which marks the gesture as handled and keeps it from
    // passing on to what lies beneath.
    return true;
}

void ZBAlertView::disableInteractiveForSeconds(long seconds) {
    // Taken before the first update appends the number to the title.
    confirmButtonTittle_ = confirmButton()->currentTitle();
    // A negative count becomes 0. countDownUpdate stops at exactly -1, so a start below that would
    // count on without end.
    countDown_ = std::max(0L, seconds);
    // An earlier timer has to go first, or two would lower the same counter.
    if (timer_) timer_->invalidate();
    std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
    // Weak: the alert owns the timer; a shown alert is kept alive by its window, and closing stops it.
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](NSTimer&) {
        if (auto self = weak.lock()) self->countDownUpdate();
    });
    // Runs the first update now, so the button is disabled at once and not a second later.
    timer_->fire();
}

void ZBAlertView::countDownUpdate() {
    // Comes before the end check, because stopCountDown enables the button again.
    confirmButton()->setEnabled(false);
    // The end is -1, so "(0)" is shown for one tick as well. Starting from 3, the calls show 3, 2,
    // 1 and 0, and the fifth call restores the button.
    if (countDown_ == -1) {
        stopCountDown();
        return;
    }
    confirmButton()->setTitle(confirmButtonTittle_ + " (" + std::to_string(countDown_) + ")",
                              UIControlStateNormal);
    confirmButton()->setNeedsLayout();
    --countDown_;
}

// Switches the message from the label to a text view for good: once textView_ exists, the layout
// steps measure and place it instead of the label. Later calls reuse the view and change its text.
void ZBAlertView::replaceLabelToTextViewWithContent(const std::string& text) {
    contentLabel()->removeFromSuperview();
    if (!textView_) {
        textView_ = std::make_shared<UITextView>();
        textView_->setTextAlignment(NSTextAlignment::Left);
        textView_->setEditable(false);
        textView_->setTextColor(textColor());
        textView_->setFont(UIFont::systemFontOfSize(14));
        textView_->setBackgroundColor(UIColor::whiteColor());
    }
    textView_->setText(text);
    addSubview(textView_);
    // The text view has no observer like the labels have, so the new layout must be asked for
    // here.
    setUpConstraints();
}

void ZBAlertView::setUpViews() {
    // The dimming layer goes in first so that it lies beneath the box.
    addSubview(maskView());
    addSubview(mainAlertView());
    if (isShowTitle_) mainAlertView()->addSubview(titleLabel());
    mainAlertView()->addSubview(contentLabel());
    mainAlertView()->addSubview(confirmButton());
    // Added for one-button alerts too; constrainButtons then shrinks it to nothing.
    mainAlertView()->addSubview(cancelButton());
    setUpConstraints();
}

void ZBAlertView::setUpConstraints() {
    if (!standardForm_) return;
    // The message is W - 84 wide: the box stands 20 in from each screen edge and the message 22 in
    // from each box edge, and 2 * 42 = 84.
    const CGFloat W = screenWidth(), Hs = screenHeight();
    const CGFloat T = isShowTitle_ ? 47 : 0;
    // The message's height; the body adds the room above it.
    const CGFloat messageHeight = textView_ ? measureTextView(W - 84) : measureContentLabel(W - 84);
    const CGFloat body = messageHeight + (textView_ ? 15 : 18);
    const CGFloat gap = isShowTitle_ ? 18 : 40;
    const CGFloat buttonGap = isShowTitle_ ? 18 : 38;
    // For a 17-high label message without a title, H = 0 + 35 + 40 + 44 + 38 = 157. On a 375 by
    // 667 screen the box is then (20, 255, 335, 157).
    const CGFloat H = T + body + gap + 44 + buttonGap;
    setFrame(CGRectMake(20, (Hs - H) / 2, W - 40, H));
    mainAlertView()->setFrame(bounds());

    auto self = shared();
    // The dimming layer is a child of the alert, whose frame is just the box, so it is pushed out
    // to the screen edges: 20 on each side and, for H = 157, 255 above and below. The constraints
    // are remade because H changes with the text.
    maskView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(-20);
        make.right().equalTo(self).offset(20);
        make.top().equalTo(self).offset(-(Hs - H) / 2);
        make.bottom().equalTo(self).offset((Hs - H) / 2);
    });
    if (isShowTitle_) constrainTitle(W - 40);
    constrainButtons(constrainMessage(messageHeight), buttonGap);
}

// The text view's message in its attributed look; its height, at most 216.
CGFloat ZBAlertView::measureTextView(CGFloat width) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(5);
    // The attributes carry their own font, so size 16 takes the place of the 14 set when the text
    // view was made. Measuring follows, since the height depends on this font and spacing.
    auto text = std::make_shared<NSAttributedString>(
        textView_->text(), NSAttributes{{NSParagraphStyleAttributeName, style},
                                        {NSFontAttributeName, UIFont::systemFontOfSize(16)},
                                        {NSForegroundColorAttributeName, textColor()}});
    textView_->setAttributedText(text);
    const CGFloat needed = textView_->sizeThatFits(CGSizeMake(width, screenHeight())).height;
    return std::min<CGFloat>(needed, 216);
}

// The label's wrapped height (0 without text); one line is centred, more are left-aligned.
CGFloat ZBAlertView::measureContentLabel(CGFloat width) {
    auto label = contentLabel();
    NSAttributes attributes{{NSFontAttributeName, label->font()}};
    // The height limit of 100000 leaves the text free to wrap over as many lines as it needs.
    CGFloat height = boundingRectWithSize(label->text(), CGSizeMake(width, 100000),
                                          NSStringDrawingUsesLineFragmentOrigin, attributes)
                         .size.height;
    if (label->text().empty()) height = 0;
    // Runs with every layout in the label form, so an alignment set on the label by a caller does
    // not last.
    label->setTextAlignment(height <= label->font()->lineHeight() ? NSTextAlignment::Center
                                                                  : NSTextAlignment::Left);
    return height;
}

// The title band with its top corners rounded.
void ZBAlertView::constrainTitle(CGFloat width) {
    auto self = shared();
    titleLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().top().right().equalTo(self);
        make.height().equalTo(47);
    });
    // The title's grey background would cover the box's round corners, so the band is cut to the
    // same radius of 6 at the top. The path needs plain numbers, hence the width passed in.
    auto mask = CAShapeLayer::layer();
    mask->setFrame(CGRectMake(0, 0, width, 47));
    mask->setPath(UIBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, width, 47),
                                                          UIRectCornerTopLeft | UIRectCornerTopRight,
                                                          CGSizeMake(6, 6))
                      ->CGPath());
    titleLabel()->layer()->setMask(mask);
}

// The text view or the label under the title (or the top); answers the one placed.
std::shared_ptr<UIView> ZBAlertView::constrainMessage(CGFloat messageHeight) {
    auto self = shared();
    std::shared_ptr<UIView> message = textView_ ? std::shared_ptr<UIView>(textView_) : contentLabel();
    const CGFloat below = textView_ ? 15 : 18;
    const CGFloat top = textView_ ? 15 : 40;
    // The label is made 1 higher than measured, so an empty message still takes up 1.
    const CGFloat height = textView_ ? messageHeight : messageHeight + 1;
    message->remakeConstraints([&](ConstraintMaker& make) {
        if (isShowTitle_)
            make.top().equalTo(titleLabel(), Attribute::Bottom).offset(below);
        else
            make.top().equalTo(self).offset(top);
        make.left().equalTo(self).offset(22);
        make.right().equalTo(self).offset(-22);
        make.height().equalTo(height);
    });
    return message;
}

// Two buttons side by side, or the confirm button alone across the panel.
void ZBAlertView::constrainButtons(const std::shared_ptr<UIView>& message, CGFloat buttonGap) {
    auto self = shared();
    // The offsets of 6 on either side of the centre leave 12 between the buttons: in a 335-wide
    // box cancel runs from 22 to 161.5 and confirm from 173.5 to 313.
    if (buttonCount_ == 2) {
        cancelButton()->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(message, Attribute::Bottom).offset(buttonGap);
            make.left().equalTo(self).offset(22);
            make.right().equalTo(self, Attribute::CenterX).offset(-6);
            make.height().equalTo(44);
        });
        confirmButton()->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(message, Attribute::Bottom).offset(buttonGap);
            make.left().equalTo(self, Attribute::CenterX).offset(6);
            make.right().equalTo(self).offset(-22);
            make.height().equalTo(44);
        });
    } else if (buttonCount_ == 1) {
        // With an empty set of constraints nothing resizes the button again, and the zero frame
        // takes it out of view.
        cancelButton()->remakeConstraints([](ConstraintMaker&) {});
        cancelButton()->setFrame(CGRectZero);
        confirmButton()->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(message, Attribute::Bottom).offset(buttonGap);
            make.left().equalTo(self).offset(22);
            make.right().equalTo(self).offset(-22);
            make.height().equalTo(44);
        });
    }
}

// Besides adding the tap, the flag decides whether escape may close an alert that has no button to
// answer for it. A tap goes through hide, so neither block runs.
void ZBAlertView::setMaskViewUserInteractionEnabled(bool enabled) {
    maskViewUserInteractionEnabled_ = enabled;
    if (!enabled) return;
    std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
    maskView()->addGestureRecognizer(UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->hide();
    }));
}

namespace {
// Makes a label whose text changes lay out the alert again. The pointer is weak because the alert
// owns the label and the label owns the observer.
std::shared_ptr<ZBAlertLabel> observedLabel(ZBAlertView& alert) {
    auto label = std::make_shared<ZBAlertLabel>();
    std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(alert.shared());
    label->setTextObserver([weak] {
        if (auto self = weak.lock()) self->setUpConstraints();
    });
    return label;
}
}  // namespace

const std::shared_ptr<ZBAlertLabel>& ZBAlertView::titleLabel() {
    // Without a title this stays nullptr, so callers check isShowTitle_ before using it.
    if (!titleLabel_ && isShowTitle_) {
        titleLabel_ = observedLabel(*this);
        titleLabel_->setTextColor(textColor());
        titleLabel_->setFont(UIFont::systemFontOfSize(16));
        titleLabel_->setBackgroundColor(ZBPalette::backgroundGrey());
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        titleLabel_->setNumberOfLines(1);
    }
    return titleLabel_;
}

const std::shared_ptr<ZBAlertLabel>& ZBAlertView::contentLabel() {
    if (!contentLabel_) {
        contentLabel_ = observedLabel(*this);
        contentLabel_->setTextColor(textColor());
        contentLabel_->setFont(UIFont::systemFontOfSize(14));
        contentLabel_->setTextAlignment(NSTextAlignment::Left);
        // Zero lifts the limit on lines, so the label can fill the height that measureContentLabel
        // works out.
        contentLabel_->setNumberOfLines(0);
    }
    return contentLabel_;
}

// Carries a default title that callers can change; a countdown saves and restores whichever is in
// force when it starts.
const std::shared_ptr<ZBRedButton>& ZBAlertView::confirmButton() {
    if (!confirmButton_) {
        confirmButton_ = ZBRedButton::create();
        confirmButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        confirmButton_->setTitle("确定", UIControlStateNormal);
        std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
        confirmButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->hideWithConfirm();
            },
            UIControlEventTouchUpInside, this);
    }
    return confirmButton_;
}

const std::shared_ptr<ZBWhiteButton>& ZBAlertView::cancelButton() {
    if (!cancelButton_) {
        cancelButton_ = ZBWhiteButton::create();
        CGFloat W = screenWidth();
        cancelButton_->setBackgroundImage(imageWithColor(UIColor::whiteColor(), CGSizeMake(W, 44)),
                                          UIControlStateNormal);
        cancelButton_->setBackgroundImage(imageWithColor(ZBPalette::textPale(), CGSizeMake(W, 44)),
                                          UIControlStateHighlighted);
        cancelButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        cancelButton_->setTitle("取消", UIControlStateNormal);
        std::weak_ptr<ZBAlertView> weak = std::static_pointer_cast<ZBAlertView>(shared());
        cancelButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->hideWithCancel();
            },
            UIControlEventTouchUpInside, this);
    }
    return cancelButton_;
}

const std::shared_ptr<UIView>& ZBAlertView::maskView() {
    if (!maskView_) {
        // The bounds may still be empty at this point; setUpConstraints or createWithCustomView
        // gives the view its real size.
        maskView_ = UIView::create(bounds());
        maskView_->setBackgroundColor(UIColor::blackColor());
        maskView_->setAlpha(0.6);
    }
    return maskView_;
}

const std::shared_ptr<UIView>& ZBAlertView::mainAlertView() {
    if (!mainAlertView_) {
        mainAlertView_ = UIView::create();
        mainAlertView_->setBackgroundColor(UIColor::whiteColor());
        mainAlertView_->layer()->setCornerRadius(6);
    }
    return mainAlertView_;
}

// Creating the window does not show it; that is left to show. The same window serves again if the
// alert is shown a second time.
const std::shared_ptr<UIWindow>& ZBAlertView::window() {
    if (!window_) {
        window_ = ZBOverlayWindow::create(CGRectMake(0, 0, screenWidth(), screenHeight()));
        window_->setWindowLevel(UIWindowLevelAlert);
    }
    return window_;
}

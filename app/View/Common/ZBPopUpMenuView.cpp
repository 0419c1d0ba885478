/*
 * Builds the menu in a full-screen window of its own, slides it in and out, and routes button taps
 * to the host's blocks. create() prepares it with the window fully transparent; show() then fades
 * the window in while the panel rises. Each button goes through run(), which calls its block and
 * then hide(). Window, panel and buttons are built on first access and kept.
 */
#include "ZBPopUpMenuView.h"

#include "UIScreen.h"
#include "ZBOverlayWindow.h"
#include "ZBPalette.h"

namespace {
CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}
}  // namespace

// A shared_ptr must own the menu before setupSubviews() runs, because the buttons get their weak
// reference from shared().
std::shared_ptr<ZBPopUpMenuView> ZBPopUpMenuView::create() {
    auto menu = std::make_shared<ZBPopUpMenuView>();
    menu->overlayWindow()->makeKeyAndVisible();
    menu->overlayWindow()->addSubview(menu);
    menu->setupSubviews();
    return menu;
}

void ZBPopUpMenuView::setupSubviews() {
    CGSize screen = screenSize();
    overlayWindow()->setAlpha(0);
    setFrame(CGRectMake(0, screen.height - kMenuHeight, screen.width, kMenuHeight));
    addSubview(contentView());
    contentView()->addSubview(firstButton());
    contentView()->addSubview(secondButton());
    contentView()->addSubview(cancelButton());
}

void ZBPopUpMenuView::show() {
    UIView::animateWithDuration(kAnimationDuration, [this] {
        overlayWindow()->setAlpha(1);
        CGRect frame = contentView()->frame();
        frame.origin.y = 0;
        contentView()->setFrame(frame);
    });
}

void ZBPopUpMenuView::hide() {
    // A repeated call, for example when a block hides the menu itself before run() does, must not
    // start a second slide or run hideActionBlock_ twice.
    if (hiding_) return;
    hiding_ = true;
    // The window holds the menu as a subview and the menu holds the window. Removing the menu ends
    // that cycle, so this pointer keeps it alive until hideActionBlock_ has returned.
    auto self = std::static_pointer_cast<ZBPopUpMenuView>(shared());
    UIView::animateWithDuration(
        kAnimationDuration,
        [this] {
            overlayWindow()->setAlpha(0);
            CGRect frame = contentView()->frame();
            frame.origin.y = screenSize().height;
            contentView()->setFrame(frame);
        },
        [self](bool) {
            self->removeFromSuperview();
            // Giving up the key status: the app's window takes touches again.
            self->overlayWindow()->setHidden(true);
            if (self->hideActionBlock_) self->hideActionBlock_(self);
        });
}

void ZBPopUpMenuView::run(const ActionBlock& block) {
    // The block runs before the slide starts and gets nullptr; only hideActionBlock_ receives the
    // menu.
    if (block) block(nullptr);
    hide();
}

void ZBPopUpMenuView::firstAction() {
    run(firstActionBlock_);
}
void ZBPopUpMenuView::secondAction() {
    run(secondActionBlock_);
}
void ZBPopUpMenuView::cancelAction() {
    run(cancelActionBlock_);
}

const std::shared_ptr<UIWindow>& ZBPopUpMenuView::overlayWindow() {
    if (!window_) {
        CGSize screen = screenSize();
        window_ = ZBOverlayWindow::create(CGRectMake(0, 0, screen.width, screen.height));
        window_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.5));
    }
    return window_;
}

const std::shared_ptr<UIView>& ZBPopUpMenuView::contentView() {
    if (!contentView_) {
        CGSize screen = screenSize();
        // The panel starts at y = 196 inside a strip 196 high, so just below the screen: with a
        // height of 568 the strip begins at 372 and the panel at 568. show() moves it to y = 0.
        contentView_ = UIView::create(CGRectMake(0, kMenuHeight, screen.width, screen.height));
        contentView_->setBackgroundColor(UIColor::whiteColor());
        contentView_->setUserInteractionEnabled(true);
    }
    return contentView_;
}

namespace {
std::shared_ptr<ZBButton> menuButton(long style, CGFloat y, CGFloat height,
                                     std::weak_ptr<ZBPopUpMenuView> weak, void (ZBPopUpMenuView::*action)()) {
    auto button = ZBButton::create(style);
    button->setFrame(CGRectMake(22, y, screenSize().width - 44, height));
    button->addTarget(
        [weak, action](UIControl&) {
            // The menu owns its buttons, so a strong pointer here would form a cycle.
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}
}  // namespace

const std::shared_ptr<ZBButton>& ZBPopUpMenuView::firstButton() {
    if (!firstButton_)
        firstButton_ = menuButton(2, 16, 45, std::static_pointer_cast<ZBPopUpMenuView>(shared()),
                                  &ZBPopUpMenuView::firstAction);
    return firstButton_;
}

// Its top is 45 + 16 + 10 = 71, ten below the first button's end at 61.
const std::shared_ptr<ZBButton>& ZBPopUpMenuView::secondButton() {
    if (!secondButton_)
        secondButton_ =
            menuButton(2, firstButton()->frame().size.height + 16 + 10, 45,
                       std::static_pointer_cast<ZBPopUpMenuView>(shared()), &ZBPopUpMenuView::secondAction);
    return secondButton_;
}

const std::shared_ptr<ZBButton>& ZBPopUpMenuView::cancelButton() {
    if (!cancelButton_) {
        cancelButton_ = menuButton(3, 142, 40, std::static_pointer_cast<ZBPopUpMenuView>(shared()),
                                   &ZBPopUpMenuView::cancelAction);
        cancelButton_->setTitle("取消", UIControlStateNormal);
    }
    return cancelButton_;
}

// Returns true even during the slide, so the gesture counts as handled, but the cancel block no
// longer runs once hiding has begun.
bool ZBPopUpMenuView::accessibilityPerformEscape() {
    if (!hiding_) cancelAction();
    return true;
}

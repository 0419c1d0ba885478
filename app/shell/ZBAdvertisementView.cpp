/*
 * Builds the advertisement in a window of its own and takes it down again, either at once or after
 * a fade. Everything visible sits inside the image view, so fading or scaling that one view
 * carries the skip button along. Taps go out through a single handler whose flag tells image from
 * button; the view never closes itself on a tap but waits for its owner to call one of the close
 * methods.
 */
#include "ZBAdvertisementView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIViewController.h"

std::shared_ptr<ZBAdvertisementView> ZBAdvertisementView::show(const std::shared_ptr<UIImage>& image,
                                                               const std::string& skipTitle,
                                                               TapHandler onTap) {
    std::shared_ptr<ZBAdvertisementView> view(new ZBAdvertisementView());
    view->build(image, skipTitle, std::move(onTap));
    return view;
}

void ZBAdvertisementView::build(const std::shared_ptr<UIImage>& image, const std::string& skipTitle,
                                TapHandler onTap) {
    CGRect bounds = UIScreen::mainScreen().bounds();
    imageView_ = std::make_shared<UIImageView>(bounds);
    imageView_->setImage(image);
    imageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    // Image views ignore touches by default, and the skip button is a child of this one, so
    // without this line neither the image nor the button would respond.
    imageView_->setUserInteractionEnabled(true);

    CGRect skipFrame = CGRectMake(bounds.size.width - 64, 14, 50, 25);
    // The dark backing is a separate view behind the button because alpha applies to a whole view;
    // set on the button, it would fade the title too.
    blackBackgroundView_ = std::make_shared<UIView>(skipFrame);
    blackBackgroundView_->setBackgroundColor(UIColor::blackColor());
    blackBackgroundView_->setAlpha(0.4);
    imageView_->addSubview(blackBackgroundView_);

    skipButton_ = UIButton::create(skipFrame);
    skipButton_->setTitle(skipTitle, UIControlStateNormal);
    skipButton_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    skipButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The closures hold a copy of the handler and not this view, so the button and recogniser do
    // not keep their owner alive.
    skipButton_->addTarget([onTap](UIControl&) { onTap(false); }, UIControlEventTouchUpInside);
    imageView_->addSubview(skipButton_);

    window_ = UIWindow::create(bounds);
    window_->setWindowLevel(UIWindowLevelAlert);
    window_->setRootViewController(std::make_shared<UIViewController>());
    imageView_->addGestureRecognizer(
        UITapGestureRecognizer::create([onTap](UIGestureRecognizer&) { onTap(true); }));
    window_->rootViewController()->view()->addSubview(imageView_);
    window_->makeKeyAndVisible();
}

void ZBAdvertisementView::setSkipTitle(const std::string& title) {
    skipButton_->setTitle(title, UIControlStateNormal);
}

void ZBAdvertisementView::removeViews() {
    // The members keep their pointers after removal, so a late setSkipTitle still has a button to
    // write to.
    if (blackBackgroundView_) blackBackgroundView_->removeFromSuperview();
    if (skipButton_) skipButton_->removeFromSuperview();
    if (imageView_) imageView_->removeFromSuperview();
}

void ZBAdvertisementView::close() {
    removeViews();
    // A second close finds no window and skips this part.
    if (window_) {
        window_->setHidden(true);
        window_.reset();
    }
}

void ZBAdvertisementView::closeWithAnimation(std::function<void()> done) {
    auto imageView = imageView_;
    UIView::animateWithDuration(
        0.5,
        [imageView] {
            imageView->setAlpha(0);
            imageView->setTransform(CGAffineTransformMakeScale(2, 2));
        },
        [self = shared_from_this(), done = std::move(done)](bool) {
            self->close();
            if (done) done();
        });
}

/*
 * Assembles a screen's chrome when its view loads and runs its spinner, timed overlays and
 * placeholders. viewDidLoad first has initSubViews put the views into the tree and then
 * addConstraint tie them together, and both can be extended by subclasses. The views come from
 * getters that create them on demand, so a title or the bottom line can be set before the view is
 * loaded. The two info overlays differ in content but share runOverlay for fading, timing and
 * removal. Placeholders and the spinner go into contentView, which leaves the bar and its back
 * button usable.
 */
#include "ZBViewController.h"

#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "UIApplication.h"
#include "UIBezierPath.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIView+Frame.h"
#include "ZBPalette.h"
#include "ZBToast.h"

namespace {
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
CGFloat screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}

std::shared_ptr<UILabel> placeholderLabel(const CGRect& frame, const std::string& text, CGFloat fontSize,
                                          std::shared_ptr<UIColor> color) {
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(std::move(color));
    return label;
}
}  // namespace

void ZBViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Null when the screen is not inside a navigation controller, for example when it is presented
    // on its own.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    view()->setBackgroundColor(ZBPalette::backgroundGrey());
    // Both calls are virtual, so a subclass's overrides run here and whatever they read must be
    // set before the view loads. The order matters: a constraint between two views needs them in
    // one view tree.
    initSubViews();
    addConstraint();
}

void ZBViewController::viewWillAppear(bool) {}

void ZBViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // Repeated at each appearance, so the dark status bar text that suits the white strip comes
    // back after another screen has changed it.
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
}

void ZBViewController::backAction() {
    // Does nothing without a navigation controller; on the root screen UIKit's pop has no effect
    // either.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// An empty hook: taps on rightBarButton arrive here, and a screen that shows that button overrides
// it.
void ZBViewController::rightBarButtonPressed() {}

void ZBViewController::showLoadingView() {
    // Hiding first keeps repeated calls from stacking spinners, so one hideLoadingView is enough
    // to end them. contentView is never null, so the key window fallback in ZBToast is not taken.
    ZBToast::hideHUDForView(contentView());
    MBProgressHUD::showHUDAddedTo(contentView(), true);
}

void ZBViewController::hideLoadingView() {
    // The spinner is found through its view rather than remembered, so calling this with nothing
    // showing is harmless.
    ZBToast::hideHUDForView(contentView());
}

// The delay is counted from the call and includes the fade-in. With a time of 2 the overlay is
// opaque from 0.25 s, starts to fade at 2 s, and is removed at about 2.25 s, after which the
// completion runs. The overlay must already be in the view tree.
void ZBViewController::runOverlay(const std::shared_ptr<UIView>& overlay, double time,
                                  std::function<void()> completion) {
    overlay->setAlpha(0);
    UIView::animateWithDuration(kOverlayFadeDuration, [overlay] { overlay->setAlpha(1); });
    // The pending timer must not keep the overlay of a closed screen alive. If the overlay is gone
    // when the timer fires, nothing is animated and the completion is not called.
    std::weak_ptr<UIView> weakOverlay = overlay;
    DispatchQueue::main()->after(time, [weakOverlay, completion] {
        auto overlay = weakOverlay.lock();
        if (!overlay) return;
        UIView::animateWithDuration(
            kOverlayFadeDuration, [overlay] { overlay->setAlpha(0); },
            [overlay, completion](bool) {
                // Removed before the completion runs, so the completion can show the next thing
                // without this overlay on top.
                overlay->removeFromSuperview();
                if (completion) completion();
            });
    });
}

void ZBViewController::showImageInfoViewWithImage(std::shared_ptr<UIImage> image, const std::string& title,
                                                  double time, std::function<void()> completion) {
    auto& overlay = imageInfoView();
    // The overlay is reused; the previous box goes so that boxes do not pile up inside it.
    while (!overlay->subviews().empty()) overlay->subviews().back()->removeFromSuperview();
    auto box = UIView::create();
    box->setBackgroundColor(UIColor::whiteColor());
    box->layer()->setCornerRadius(5);
    // Without clipping, content could draw past the rounded corners.
    box->setClipsToBounds(true);
    // The group takes its height from its content: the image is pinned to its top, the caption to
    // its bottom, with 9 pt between. Centring the group therefore centres both as one block. With
    // a 40 pt image and a 17 pt caption it is 66 pt high, leaving 22 pt above and below in the 110
    // pt box.
    auto group = UIView::create();
    auto imageView = UIImageView::create(std::move(image));
    auto label = UILabel::create();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(ZBPalette::textMedium());

    // Added last to the root view, the overlay lies above the bar and the content. The views are
    // nested before the constraints are made, because these refer to their parents.
    view()->addSubview(overlay);
    overlay->addSubview(box);
    box->addSubview(group);
    group->addSubview(imageView);
    group->addSubview(label);
    box->makeConstraints([&](ConstraintMaker& make) {
        make.center().equalTo(overlay);
        make.size().equalTo(CGSizeMake(110, 110));
    });
    group->makeConstraints([&](ConstraintMaker& make) { make.center().equalTo(box); });
    imageView->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().top().equalTo(group);
        // An upper limit rather than an equality: the group must be at least as wide as the image
        // and, below, the caption, so the wider one decides.
        make.width().lessThanOrEqualTo(group);
    });
    label->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(imageView, Attribute::Bottom).offset(9);
        make.centerX().bottom().equalTo(group);
        make.width().lessThanOrEqualTo(group);
    });
    runOverlay(overlay, time, std::move(completion));
}

void ZBViewController::showTitleInfoViewWithAttributedString(std::shared_ptr<NSAttributedString> text,
                                                             double time, std::function<void()> completion) {
    auto& overlay = titleInfoView();
    while (!overlay->subviews().empty()) overlay->subviews().back()->removeFromSuperview();
    auto label = UILabel::create();
    label->setAttributedText(std::move(text));
    label->layer()->setCornerRadius(5);
    label->setClipsToBounds(true);
    // Set after the attributed text: in UIKit an alignment assigned then applies to the whole
    // string.
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(UIColor::whiteColor());
    // Zero means no line limit, so longer text wraps inside the fixed 240 × 94 box.
    label->setNumberOfLines(0);
    view()->addSubview(overlay);
    overlay->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        make.center().equalTo(overlay);
        make.size().equalTo(CGSizeMake(240, 94));
    });
    runOverlay(overlay, time, std::move(completion));
}

void ZBViewController::showNodataWithNoWifi() {
    // The placeholder is kept and reused, so a second call only moves it to the front. Taking it
    // away is left to the screen, through removeFromSuperview.
    contentView()->addSubview(noDataView());
}

void ZBViewController::showNodataWelcomeView() {
    contentView()->addSubview(noDataWelcomView());
}

void ZBViewController::showNodataWith(const std::string& text) {
    auto label = placeholderLabel(contentView()->bounds(), text, 17, ZBPalette::textLight());
    contentView()->addSubview(label);
    // The content area's size follows: shown before the first layout, the label would stay without size.
    label->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

// The right button is not added here: a screen that wants it adds it to the navigation bar itself.
// Subclasses call this version first so that contentView is already in the tree when they fill it.
void ZBViewController::initSubViews() {
    view()->addSubview(statusBarView());
    view()->addSubview(navigationBar());
    view()->addSubview(contentView());
    navigationBar()->addSubview(backButton());
    navigationBar()->addSubview(titleLabel());
    // Reads the flag as it stands at load time, so a screen can hide the line before its view
    // exists.
    if (!isNavigationBottomLineHidden_) navigationBar()->layer()->addSublayer(navigationBottomLineLayer());
}

// Stacks the three areas from the top: strip 0 to 20, bar 20 to 64, content from 64 to the bottom.
// On a 667 pt high screen the content gets 603 pt. Each area hangs on the bottom of the one above,
// so a changed height moves everything below it.
void ZBViewController::addConstraint() {
    auto root = view();
    statusBarView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(root);
        make.height().equalTo(20);
    });
    navigationBar()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(root);
        make.top().equalTo(statusBarView(), Attribute::Bottom);
        make.height().equalTo(44);
    });
    contentView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(root);
        make.top().equalTo(navigationBar(), Attribute::Bottom);
        make.bottom().equalTo(root);
    });
    titleLabel()->makeConstraints([&](ConstraintMaker& make) {
        // Equal insets on both sides agree with the centring below; different ones would
        // contradict it. On a 320 pt wide bar the title gets 236 pt.
        make.left().equalTo(navigationBar()).offset(42);
        make.right().equalTo(navigationBar()).offset(-42);
        make.center().equalTo(navigationBar());
    });
    backButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(navigationBar());
        make.size().equalTo(CGSizeMake(44, 44));
        make.centerY().equalTo(navigationBar());
    });
}

void ZBViewController::setTitle(std::string title) {
    // The visible title is this label, as the system bar is hidden. It must be set first, because
    // the next line moves the string away.
    titleLabel()->setText(title);
    UIViewController::setTitle(std::move(title));
}

void ZBViewController::setIsNavigationBottomLineHidden(bool hidden) {
    isNavigationBottomLineHidden_ = hidden;
    // The line is added only if the bar does not hold it yet, so repeating a value changes
    // nothing. This also works before the view is loaded, since the getters make the bar and the
    // line.
    if (hidden)
        navigationBottomLineLayer()->removeFromSuperlayer();
    else if (navigationBottomLineLayer()->superlayer() != navigationBar()->layer().get())
        navigationBar()->layer()->addSublayer(navigationBottomLineLayer());
}

// The getters return a reference to the member, which is valid only while the controller lives;
// copy the pointer to keep the view longer.
const std::shared_ptr<UIView>& ZBViewController::statusBarView() {
    if (!statusBarView_) {
        statusBarView_ = UIView::create();
        statusBarView_->setBackgroundColor(UIColor::whiteColor());
    }
    return statusBarView_;
}

const std::shared_ptr<UIView>& ZBViewController::navigationBar() {
    if (!navigationBar_) {
        navigationBar_ = UIView::create();
        navigationBar_->setBackgroundColor(UIColor::whiteColor());
        // Cuts off whatever sticks out of the bar. The bottom line ends exactly at 44 pt, so it
        // stays visible.
        navigationBar_->layer()->setMasksToBounds(true);
    }
    return navigationBar_;
}

const std::shared_ptr<UIView>& ZBViewController::contentView() {
    if (!contentView_) {
        contentView_ = UIView::create();
        // Clear, so the grey of the root view shows through wherever a subclass puts nothing.
        contentView_->setBackgroundColor(UIColor::clearColor());
    }
    return contentView_;
}

const std::shared_ptr<UIButton>& ZBViewController::backButton() {
    if (!backButton_) {
        backButton_ = UIButton::create();
        backButton_->setImage(UIImage::imageNamed("nav_button_back1_default"), UIControlStateNormal);
        backButton_->setImage(UIImage::imageNamed("nav_button_back1_pressed"),
                              UIControlStateHighlighted | UIControlStateSelected);
        backButton_->setImageEdgeInsets(UIEdgeInsetsMake(0, 8, 0, 0));
        backButton_->setAccessibilityIdentifier("backButton");
        // The controller owns the button and the button owns this action, so a strong pointer
        // would keep both alive for good. The controller must already be held by a shared_ptr when
        // the button is first asked for: in a constructor the weak pointer would be empty and taps
        // would do nothing.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        backButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = std::static_pointer_cast<ZBViewController>(weak.lock())) self->backAction();
            },
            UIControlEventTouchUpInside, this);
    }
    return backButton_;
}

const std::shared_ptr<UIButton>& ZBViewController::rightBarButton() {
    if (!rightBarButton_) {
        // Placed by frame, not by constraints: a 44 pt square at the right end of the bar, at x =
        // 276 on a 320 pt wide screen. The coordinates assume the navigation bar as parent.
        rightBarButton_ = UIButton::create(CGRectMake(screenWidth() - 44, 0, 44, 44));
        rightBarButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        rightBarButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        // Weak for the same reason as in backButton.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        rightBarButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = std::static_pointer_cast<ZBViewController>(weak.lock()))
                    self->rightBarButtonPressed();
            },
            UIControlEventTouchUpInside, this);
    }
    return rightBarButton_;
}

const std::shared_ptr<UILabel>& ZBViewController::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(18));
        titleLabel_->setTextColor(ZBPalette::textTitle());
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
    }
    return titleLabel_;
}

// A stroke is centred on its path, so a 0.5 pt line at y = 43.75 covers 43.5 to 44, the last half
// point of the bar. Change the bar's height and these numbers must follow. The width is taken from
// the screen once, when the layer is made.
const std::shared_ptr<CAShapeLayer>& ZBViewController::navigationBottomLineLayer() {
    if (!navigationBottomLineLayer_) {
        navigationBottomLineLayer_ = CAShapeLayer::layer();
        navigationBottomLineLayer_->setFrame(CGRectMake(0, 0, screenWidth(), 44));
        auto path = UIBezierPath::bezierPath();
        path->moveToPoint(CGPointMake(0, 43.75));
        path->addLineToPoint(CGPointMake(screenWidth(), 43.75));
        navigationBottomLineLayer_->setPath(path->CGPath());
        navigationBottomLineLayer_->setStrokeColor(ZBPalette::borderGrey());
        navigationBottomLineLayer_->setLineWidth(0.5);
        navigationBottomLineLayer_->setFillColor(UIColor::clearColor());
    }
    return navigationBottomLineLayer_;
}

// The height is the screen without the strip and the bar, the same as that of contentView under
// addConstraint: 603 pt on a 667 pt high screen. A placeholder thus covers the content area fully
// with opaque grey.
std::shared_ptr<UIView> ZBViewController::makePlaceholderBase() {
    auto view = UIView::create(CGRectMake(0, 0, screenWidth(), screenHeight() - 20 - 44));
    view->setBackgroundColor(ZBPalette::backgroundGrey());
    return view;
}

const std::shared_ptr<UIView>& ZBViewController::noDataView() {
    if (!noDataView_) {
        noDataView_ = makePlaceholderBase();
        auto image = UIImage::imageNamed("illustration_network_none_default");
        auto imageView = UIImageView::create(image);
        // The picture's own size is read here, so the named image must be in the app's bundle. The
        // x of 0 is provisional: the centring on the next line replaces it and has to come after
        // the frame is set.
        imageView->setFrame(CGRectMake(0, 99, image->size().width, image->size().height));
        setCenterX(imageView, centerX(noDataView_));
        noDataView_->addSubview(imageView);
        noDataView_->addSubview(
            placeholderLabel(CGRectMake(0, CGRectGetMaxY(imageView->frame()) + 25, screenWidth(), 50),
                             "请检查网络", 18, ZBPalette::textLight()));
    }
    return noDataView_;
}

const std::shared_ptr<UIView>& ZBViewController::noDataWelcomView() {
    if (!noDataWelcomView_) {
        noDataWelcomView_ = makePlaceholderBase();
        auto image = UIImage::imageNamed("illustration_data_none_default");
        auto imageView = UIImageView::create(image);
        imageView->setFrame(CGRectMake(0, 99, image->size().width, image->size().height));
        setCenterX(imageView, centerX(noDataWelcomView_));
        noDataWelcomView_->addSubview(imageView);
        // Each line is placed below the one before. With a 100 pt high picture, which ends at 199,
        // this label runs from 224 to 274 and the smaller one from 289 to 319.
        auto first =
            placeholderLabel(CGRectMake(0, CGRectGetMaxY(imageView->frame()) + 25, screenWidth(), 50),
                             "欢迎新同学！", 21, ZBPalette::textLight());
        noDataWelcomView_->addSubview(first);
        noDataWelcomView_->addSubview(
            placeholderLabel(CGRectMake(0, CGRectGetMaxY(first->frame()) + 15, screenWidth(), 30),
                             "考试后就可以在这里查询相关信息了", 14, ZBPalette::textPale()));
    }
    return noDataWelcomView_;
}

const std::shared_ptr<UIView>& ZBViewController::serverErrorView() {
    if (!serverErrorView_) {
        serverErrorView_ = makePlaceholderBase();
        // With no picture to measure from, the text has a fixed place, 180 to 230 pt from the top.
        serverErrorView_->addSubview(placeholderLabel(CGRectMake(0, 180, screenWidth(), 50),
                                                      "服务器吓cry了！呆会儿试试吧", 18,
                                                      ZBPalette::textLight()));
    }
    return serverErrorView_;
}

const std::shared_ptr<UIView>& ZBViewController::imageInfoView() {
    if (!imageInfoView_) {
        imageInfoView_ = UIView::create(CGRectMake(0, 0, screenWidth(), screenHeight()));
        // The transparency is in the colour, not in the view's alpha, so the white box inside
        // stays opaque. The alpha itself is left free for runOverlay's fades.
        imageInfoView_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.6));
    }
    return imageInfoView_;
}

const std::shared_ptr<UIView>& ZBViewController::titleInfoView() {
    if (!titleInfoView_) {
        titleInfoView_ = UIView::create(CGRectMake(0, 0, screenWidth(), screenHeight()));
        titleInfoView_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.6));
    }
    return titleInfoView_;
}

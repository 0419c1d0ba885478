/*
 * Lays out the composer screen and guards its send button. The publish view is created on first
 * request, whether by setupSubviews(), text() or photoUrls(), and the image and text limits are
 * read only at that moment. Changing them afterwards has no effect on the existing view. A press
 * on the button either shows a hint or passes the controller to the stored action, which reads the
 * contents back through text() and photoUrls().
 */
#include "ZBPublishViewController.h"

#include "CAShapeLayer.h"
#include "UIApplication.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBToast.h"

void ZBPublishViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupSubviews();
}

void ZBPublishViewController::setupSubviews() {
    setTitle("发笔记");
    titleLabel()->setTextColor(UIColor::whiteColor());
    auto accent = ZBPalette::brandRed();
    navigationBar()->setBackgroundColor(accent);
    statusBarView()->setBackgroundColor(accent);
    // A line across the status strip so that strip and bar join without a seam.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto seam = CAShapeLayer::layer();
    auto path = UIBezierPath::bezierPath();
    // A stroke of width 2 centred on 19.5 covers 18.5 to 20.5, so it reaches past the 20-point
    // edge of the strip.
    path->moveToPoint(CGPointMake(0, 19.5));
    path->addLineToPoint(CGPointMake(width, 19.5));
    seam->setPath(path->CGPath());
    seam->setStrokeColor(accent);
    seam->setLineWidth(2);
    statusBarView()->layer()->addSublayer(seam);
    auto send = rightBarButton();
    send->setTitle("发送", UIControlStateNormal);
    send->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // Equal and opposite insets move the title 9 points to the left without changing the button's
    // width.
    send->setContentEdgeInsets(UIEdgeInsetsMake(0, -9, 0, 9));
    navigationBar()->addSubview(send);
    contentView()->setBackgroundColor(ZBPalette::backgroundGrey());
    contentView()->addSubview(publishView());
}

const std::shared_ptr<ZBPublishView>& ZBPublishViewController::publishView() {
    if (!publishView_) {
        const CGFloat width = UIScreen::mainScreen().bounds().size.width;
        // The height starts at 0 because only the view can work it out; it is filled in below from
        // getPublishViewHeight().
        publishView_ = ZBPublishView::create(CGRectMake(0, 0, width, 0));
        CGRect frame = publishView_->frame();
        frame.size.height = publishView_->getPublishViewHeight();
        publishView_->setFrame(frame);
        publishView_->setTargetVc(weakSelfOf(this));
        // Limits below 1 count as not set and are not passed on, which leaves the view's own
        // defaults in force.
        if (maxImageNumber_ >= 1) publishView_->setMaxPhotosNumber(maxImageNumber_);
        if (maxTextNumber_ >= 1) publishView_->setMaxTextNumber(maxTextNumber_);
        setBorderWithColor(*publishView_, ZBPalette::separatorGrey(), 0.5, 4);
    }
    return publishView_;
}

void ZBPublishViewController::setLightStatusBar() {
    auto& application = UIApplication::sharedApplication();
    // Skips the animated change when the style is already light, as it normally is on the second
    // call from viewDidAppear().
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

void ZBPublishViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_default"), UIControlStateNormal);
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_pressed"),
                           UIControlStateHighlighted | UIControlStateSelected);
    setLightStatusBar();
}

void ZBPublishViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // Repeated after the transition, so a style set by another screen between the two callbacks is
    // put back.
    setLightStatusBar();
}

std::string ZBPublishViewController::text() {
    return publishView()->textView()->text();
}

std::vector<std::string> ZBPublishViewController::photoUrls() {
    return publishView()->imagesView()->photoUrls();
}

void ZBPublishViewController::rightBarButtonPressed() {
    // Either part alone is enough to send. The text is not trimmed, so blanks count as text.
    if (text().empty() && publishView()->imagesView()->photos().empty()) {
        ZBToast::showInfo("请输入文字或选择图片");
        return;
    }
    // Without an action the press does nothing.
    if (completAction_) completAction_(*this);
}

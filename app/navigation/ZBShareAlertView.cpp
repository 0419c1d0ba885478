/*
 * Builds a share sheet from a dimming layer, a four-column grid of targets and a cancel panel, and
 * filters the targets by installed app. create() is the way in: it constructs the view, lays it
 * out and then offers the five targets. The target buttons and the grid are made on first request
 * and cached, and the filter relies on that, because it recognises a button by its pointer. The
 * sheet attaches no actions of its own, so taps do nothing until the owner adds them.
 */
#include "ZBShareAlertView.h"

#include "ConstraintMaker.h"
#include "UIApplication.h"
#include "UIButton+Margin.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

ZBShareAlertView::ZBShareAlertView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<ZBShareAlertView> ZBShareAlertView::create(const CGRect& frame) {
    auto sheet = std::make_shared<ZBShareAlertView>(frame);
    // Layout runs after make_shared because the constraints need the sheet as a shared pointer,
    // which does not exist yet inside the constructor.
    sheet->setUpViews();
    sheet->setShowShareButtons({sheet->qqFriendsButton(), sheet->qqZoneButton(), sheet->weChatFriendsButton(),
                                sheet->weChatMomentButton(), sheet->sinaButton()});
    return sheet;
}

void ZBShareAlertView::setUpViews() {
    maskView_ = UIView::create(bounds());
    maskView_->setBackgroundColor(UIColor::blackColor());
    maskView_->setAlpha(0.2);
    // Added first, so the dimming layer lies beneath the grid and the panel and does not cover
    // their buttons.
    addSubview(maskView_);
    // This call creates the grid, which is why groupView_ can be used directly in the constraints
    // below.
    addSubview(groupView());
    containerView_ = UIView::create();
    containerView_->setBackgroundColor(UIColor::whiteColor());
    addSubview(containerView_);
    whiteButton_ = ZBButton::create(3);
    whiteButton_->setTitle("取消", UIControlStateNormal);
    containerView_->addSubview(whiteButton_);

    auto self = shared();
    containerView_->makeConstraints([&](ConstraintMaker& make) {
        make.bottom().left().right().equalTo(self);
        // The height follows from the cancel button: 14 above it, 40 for the button and 14 left
        // below make 68.
        make.height().equalTo(68);
    });
    whiteButton_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(containerView_).offset(22);
        make.right().equalTo(containerView_).offset(-22);
        make.top().equalTo(containerView_).offset(14);
        make.height().equalTo(40);
    });
    // Only the sides and the bottom edge are pinned; no height is set here, so the grid grows
    // upwards from the panel with its rows.
    groupView_->makeConstraints([&](ConstraintMaker& make) {
        make.leading().trailing().equalTo(self);
        make.bottom().equalTo(containerView_, Attribute::Top);
    });
}

const std::shared_ptr<ZBGroupStackView>& ZBShareAlertView::groupView() {
    if (!groupView_) {
        groupView_ = ZBGroupStackView::create();
        groupView_->setColumn(4);
        groupView_->setTopMargin(26);
        groupView_->setBottomMargin(26);
        groupView_->setLeftMargin(25);
        groupView_->setRightMargin(25);
        groupView_->setVerticalSpace(25);
        auto icon = UIImage::imageNamed("share_icon_qq");
        CGFloat iconWidth = icon ? icon->size().width : 0;
        // Shares the width left over among the three gaps between four columns; 50 is the left and
        // right margin together. On a screen 390 wide with icons 40 wide, (390 - 50 - 160) / 3
        // gives gaps of 60. A change to the column count or the side margins has to be made here
        // as well. If the picture is missing, the icon width counts as 0 and the gaps come out
        // wider.
        groupView_->setSpace((UIScreen::mainScreen().bounds().size.width - 50 - 4 * iconWidth) / 3);
        groupView_->setBackgroundColor(ZBPalette::backgroundGrey());
    }
    return groupView_;
}

std::shared_ptr<UIButton> ZBShareAlertView::setupShareButtonWithImageName(const std::string& imageName,
                                                                          const std::string& title,
                                                                          long tag) {
    auto button = UIButton::create();
    button->setTag(tag);
    button->setImage(UIImage::imageNamed(imageName), UIControlStateNormal);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    button->setTitleColor(ZBPalette::neutralGrey(), UIControlStateNormal);
    // Comes last because it arranges the image and the title, which must already be set in their
    // final font.
    verticalImageAndTitleWithPadding(*button, 10);
    return button;
}

const std::shared_ptr<UIButton>& ZBShareAlertView::qqFriendsButton() {
    if (!qqFriendsButton_) qqFriendsButton_ = setupShareButtonWithImageName("share_icon_qq", "QQ好友", 1);
    return qqFriendsButton_;
}

const std::shared_ptr<UIButton>& ZBShareAlertView::qqZoneButton() {
    if (!qqZoneButton_) qqZoneButton_ = setupShareButtonWithImageName("share_icon_qqzone", "QQ空间", 2);
    return qqZoneButton_;
}

const std::shared_ptr<UIButton>& ZBShareAlertView::weChatFriendsButton() {
    if (!weChatFriendsButton_)
        weChatFriendsButton_ = setupShareButtonWithImageName("share_icon_wechat", "微信好友", 3);
    return weChatFriendsButton_;
}

const std::shared_ptr<UIButton>& ZBShareAlertView::weChatMomentButton() {
    if (!weChatMomentButton_)
        weChatMomentButton_ = setupShareButtonWithImageName("share_icon_moments", "朋友圈", 4);
    return weChatMomentButton_;
}

const std::shared_ptr<UIButton>& ZBShareAlertView::sinaButton() {
    if (!sinaButton_) sinaButton_ = setupShareButtonWithImageName("share_icon_Sina", "新浪微博", 5);
    return sinaButton_;
}

void ZBShareAlertView::setShowShareButtons(const std::vector<std::shared_ptr<UIButton>>& buttons) {
    // Keeps the full request, so showShareButtons() can name targets that the grid leaves out.
    showShareButtons_ = buttons;
    bool hasQQ = isAppInstalled("mqq://");
    bool hasWeChat = isAppInstalled("weixin://");
    std::vector<std::shared_ptr<UIView>> shown;
    for (const auto& button : buttons) {
        // Without QQ but with WeChat, the five default buttons shrink to tags 3, 4 and 5. The
        // Weibo button has no app test and always passes, as does a button that is not one of the
        // sheet's own.
        if ((button == qqFriendsButton_ || button == qqZoneButton_) && !hasQQ) continue;
        if ((button == weChatFriendsButton_ || button == weChatMomentButton_) && !hasWeChat) continue;
        shown.push_back(button);
    }
    groupView()->setContainViews(shown);
}

void ZBShareAlertView::show() {
    auto self = shared();
    // Fades from whatever alpha the sheet has now, so the owner sets it to 0 beforehand to get a
    // visible fade. The captured pointer keeps the sheet alive meanwhile.
    UIView::animateWithDuration(0.3, [self] { self->setAlpha(1); });
}

bool ZBShareAlertView::isAppInstalled(const std::string& url) {
    // iOS also answers false for a scheme that the app does not declare under
    // LSApplicationQueriesSchemes, so a new target needs its scheme listed there.
    return UIApplication::sharedApplication().canOpenURL(url);
}

bool ZBShareAlertView::accessibilityPerformEscape() {
    // Goes through the button's own event, so escape and a tap on cancel run the same owner
    // action.
    if (whiteButton_) whiteButton_->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

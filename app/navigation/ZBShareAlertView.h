#pragma once
// ZBShareAlertView: the bottom sheet from which the user picks where a picture or a web page goes (QQ
// friend, Qzone, WeChat friend, WeChat Moments, Weibo) or cancels. It dims the owner's view and shows
// the targets in a grid above a white panel with "取消". Targets whose app is missing are left out. The
// sheet only shows itself and hands out its buttons: the owner attaches the actions (by tag 1 to 5),
// performs the share and removes the sheet.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIView.h"
#include "ZBButton.h"
#include "ZBGroupStackView.h"

class ZBShareAlertView : public UIView {
public:
    explicit ZBShareAlertView(const CGRect& frame);
    // initWithFrame: builds the sheet and offers all five targets.
    static std::shared_ptr<ZBShareAlertView> create(const CGRect& frame);

    const std::shared_ptr<UIButton>& qqFriendsButton();
    const std::shared_ptr<UIButton>& qqZoneButton();
    const std::shared_ptr<UIButton>& weChatFriendsButton();
    const std::shared_ptr<UIButton>& weChatMomentButton();
    const std::shared_ptr<UIButton>& sinaButton();
    const std::shared_ptr<ZBButton>& whiteButton() const { return whiteButton_; }
    const std::shared_ptr<UIView>& maskView() const { return maskView_; }
    const std::shared_ptr<UIView>& containerView() const { return containerView_; }
    const std::shared_ptr<ZBGroupStackView>& groupView();

    // The targets asked for (before the installed-app filter); the grid shows those whose app is there.
    const std::vector<std::shared_ptr<UIButton>>& showShareButtons() const { return showShareButtons_; }
    void setShowShareButtons(const std::vector<std::shared_ptr<UIButton>>& buttons);
    // Fades in over 0.3 s.
    void show();
    // Escape: as "取消", which does what the owner attached to it.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }
    static bool isAppInstalled(const std::string& url);
    static std::shared_ptr<UIButton> setupShareButtonWithImageName(const std::string& imageName,
                                                                   const std::string& title, long tag);

private:
    void setUpViews();
    std::shared_ptr<UIButton> qqFriendsButton_, qqZoneButton_, weChatFriendsButton_, weChatMomentButton_,
        sinaButton_;
    std::shared_ptr<ZBButton> whiteButton_;
    std::shared_ptr<UIView> maskView_, containerView_;
    std::shared_ptr<ZBGroupStackView> groupView_;
    std::vector<std::shared_ptr<UIButton>> showShareButtons_;
};

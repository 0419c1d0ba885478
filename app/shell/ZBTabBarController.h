#pragma once
// ZBTabBarController: the root of the main window — three tabs (score "成绩", improve "提分", me "我的"),
// each a ZBNavigationController. It draws the unread dot over the "me" tab (mirrored in the app-icon
// number) and the "new" picture over the improve tab until the account has opened that tab once, sends
// one analytics event per tab the user selects, and routes a tapped notice ({"mode", "data"}) to the
// screen its mode names, pushed onto the selected tab.
//
// Screens of features not built yet: a tab's root is a plain base screen with the tab's title, and a
// notice mode whose screen does not exist yet is logged and opens nothing.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "UIImageView.h"
#include "UITabBarController.h"
#include "Value.h"
#include "ZBMainTabBar.h"

class ZBTabBarController : public UITabBarController, public UITabBarControllerDelegate, public ZBMainTabBar {
public:
    static std::shared_ptr<ZBTabBarController> create();

    void viewDidLoad() override;
    void didSelectViewController(UITabBarController& controller,
                                 const std::shared_ptr<UIViewController>& selected) override;

    // Unread notices: the dot and the app-icon number.
    void changeBadge() override;
    // The "new" picture: hidden once the signed-in account has opened the improve tab.
    void changeNewVersionWarnning() override;
    // Notice routing (category ZBNoticeClickJump). An absent payload changes nothing.
    void showClickJumpWith(const std::optional<Value>& payload);

    const std::shared_ptr<UIView>& badgeView();
    const std::shared_ptr<UIImageView>& upgradeWarnningImageView();

    // The screen a jump mode opens, or none: the notice table; `withExamDetail` false leaves out mode 11
    // (the splash advertisement's table). `data` is the payload's "data".
    static std::shared_ptr<UIViewController> screenForJumpMode(long mode, const Value& data,
                                                               bool withExamDetail);
    // The integer of a "mode" given as a number or as numeric text; none otherwise.
    static std::optional<long> jumpModeOf(const Value& mode);

    // The key of the feature-seen flag in the preference record's userKeyValue.
    static const std::string tabWarnningKey;  // "version2.2_tabWarnning"

private:
    void setUpViewControllersHierarchy();
    std::shared_ptr<UIView> badgeView_;
    std::shared_ptr<UIImageView> upgradeWarnningImageView_;
};

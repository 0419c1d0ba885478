/*
 * Builds the three tabs from one small table and keeps the tab bar's two markers in step with
 * account data. Selecting a tab sends its event, and the improve tab also records a flag in the
 * account's preference record, which changeNewVersionWarnning later reads to decide whether the
 * picture shows. A tapped notice passes through jumpModeOf and screenForJumpMode, and the
 * resulting screen goes onto the selected tab's stack. Both markers are created hidden on first
 * use, so the methods that set them may run in any order.
 */
#include "ZBTabBarController.h"

#include <cstdlib>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "ZBAboutViewController.h"
#include "ZBApplicationContext.h"
#include "ZBImproveViewController.h"
#include "ZBMeViewController.h"
#include "ZBNavigationController.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBNoticeService.h"
#include "ZBPalette.h"
#include "ZBPracticeScreens.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreScreens.h"
#include "ZBScreenRegistry.h"
#include "ZBTutorListViewController.h"
#include "ZBViewController.h"
#include "ZBWebViewController.h"
#include "ZBWrongQuestionScreens.h"

// The code here tests only whether this key is present, not its value; renaming it would bring the
// picture back for accounts that already hold the old key.
const std::string ZBTabBarController::tabWarnningKey = "version2.2_tabWarnning";

namespace {

struct TabSpec {
    const char* title;
    const char* event;
};
// The order is the tab order, and positions are relied on elsewhere: didSelectViewController takes
// index 1 as improve, and the two markers are placed for the second and third of three tabs.
constexpr TabSpec tabs[] = {{"成绩", "click_result"}, {"提分", "click_improve"}, {"我的", "click_mine"}};

// A tab root whose feature screen is not built yet: the base screen with the tab's title.
std::shared_ptr<UIViewController> baseScreen(const std::string& title) {
    auto screen = std::make_shared<ZBViewController>();
    screen->setTitle(title);
    screen->backButton()->setHidden(true);  // a tab's first screen has nothing to go back to
    return screen;
}

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

std::shared_ptr<ZBTabBarController> ZBTabBarController::create() {
    return std::make_shared<ZBTabBarController>();
}

void ZBTabBarController::viewDidLoad() {
    UITabBarController::viewDidLoad();
    tabBar()->setBarTintColor(ZBPalette::backgroundLight());
    setDelegate(std::dynamic_pointer_cast<UITabBarControllerDelegate>(shared_from_this()));
    setUpViewControllersHierarchy();
}

void ZBTabBarController::setUpViewControllersHierarchy() {
    std::vector<std::shared_ptr<UIViewController>> controllers;
    // The reference matters: the branches recognise a tab by its address in the table, so a copy
    // would match none and get the plain base screen.
    for (const auto& tab : tabs) {
        std::shared_ptr<UIViewController> root;
        if (&tab == &tabs[0])
            root = ZBScoreScreens::makeScoreTab();
        else if (&tab == &tabs[2])
            root = std::make_shared<ZBMeViewController>();
        else if (&tab == &tabs[1]) {
            auto improve = std::make_shared<ZBImproveViewController>();
            improve->backButton()->setHidden(true);  // a tab's first screen has nothing to go back to
            root = improve;
        } else
            root = baseScreen(tab.title);
        auto navigation = ZBNavigationController::create(root);
        auto& item = navigation->tabBarItem();
        item->setTitle(tab.title);
        item->setTitlePositionAdjustment(UIOffset{0, -12});
        item->setTitleTextAttributes(UIFont::boldSystemFontOfSize(16), ZBPalette::textLight(), false);
        item->setTitleTextAttributes(UIFont::boldSystemFontOfSize(16), ZBPalette::textDark(), true);
        controllers.push_back(navigation);
    }
    setViewControllers(std::move(controllers));
    tabBar()->refresh();
}

void ZBTabBarController::didSelectViewController(UITabBarController&,
                                                 const std::shared_ptr<UIViewController>&) {
    long index = selectedIndex();
    if (index < 0 || index > 2) return;
    AnalyticsClient::sharedInstance().event(tabs[index].event);
    if (index != 1) return;
    // Opening improve hides the picture and stores the flag, keeping the other keys of the
    // dictionary. A userKeyValue that is not a dictionary is replaced by an empty one first.
    // Without a preference record the picture stays as it is, as there is nowhere to remember the
    // visit.
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return;
    Value userKeyValue =
        setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    if (!userKeyValue.contains(tabWarnningKey)) userKeyValue.set(tabWarnningKey, Value(1));
    upgradeWarnningImageView()->setAlpha(0);
    setting->setUserKeyValue(userKeyValue);
}

const std::shared_ptr<UIView>& ZBTabBarController::badgeView() {
    if (!badgeView_) {
        // The centre of the third tab is at 5/6 of the width, and the dot starts 20 points right
        // of it: 375 / 6 * 5 + 20 = 332.5. A radius of 4 on an 8 by 8 view makes it round.
        badgeView_ = std::make_shared<UIView>(CGRectMake(screenWidth() / 6 * 5 + 20, 10, 8, 8));
        badgeView_->setBackgroundColor(ZBPalette::brandRed());
        badgeView_->layer()->setCornerRadius(4);
        badgeView_->setAlpha(0);
        tabBar()->addSubview(badgeView_);
    }
    return badgeView_;
}

const std::shared_ptr<UIImageView>& ZBTabBarController::upgradeWarnningImageView() {
    if (!upgradeWarnningImageView_) {
        auto image = UIImage::imageNamed("new2");
        CGSize size = image ? image->size() : CGSizeMake(24, 12);
        // Half the width is the middle of the second of three tabs; at 375 the picture starts at
        // 187.5 + 15 = 202.5.
        upgradeWarnningImageView_ =
            std::make_shared<UIImageView>(CGRectMake(screenWidth() / 2 + 15, 0, size.width, size.height));
        upgradeWarnningImageView_->setImage(image);
        upgradeWarnningImageView_->setAlpha(0);
        tabBar()->addSubview(upgradeWarnningImageView_);
    }
    return upgradeWarnningImageView_;
}

void ZBTabBarController::changeBadge() {
    // Every unread notice counts, whatever its mode.
    long count = ZBNoticeService::unreadNoticeCount();
    // Three unread notices give a visible dot and 3 on the icon; zero or a negative count clears
    // both.
    badgeView()->setAlpha(count > 0 ? 1 : 0);
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(count > 0 ? count : 0);
}

void ZBTabBarController::changeNewVersionWarnning() {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    // With no preference record nothing counts as seen, so the picture shows.
    bool seen = setting && setting->userKeyValue().contains(tabWarnningKey);
    upgradeWarnningImageView()->setAlpha(seen ? 0 : 1);
}

std::optional<long> ZBTabBarController::jumpModeOf(const Value& mode) {
    if (mode.isInteger() || mode.isReal()) return static_cast<long>(mode.longLongValue());
    if (mode.isString()) {
        const std::string& text = mode.string();
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        // strtol leaves end at the start when it reads no digits, so "abc" gives none, while "11"
        // gives 11.
        if (end == text.c_str()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::shared_ptr<UIViewController> ZBTabBarController::screenForJumpMode(long mode, const Value& data,
                                                                        bool withExamDetail) {
    // Modes without a case, such as 7 and 8, open nothing, and the caller must accept null.
    switch (mode) {
        case 0: {
            if (!data.isString()) return nullptr;
            auto web = ZBWebViewController::create(data.string());
            return web->canLoad() ? web : nullptr;
        }
        case 1:
            return ZBWrongQuestionScreens::wrongQuestionBook();
        case 2:
            return ZBScreenRegistry::make("ZBAnalyticReportViewController");
        case 3:
            return std::make_shared<ZBRankOtherViewController>(initForJump);
        case 4:
            return std::make_shared<ZBScoreQueryDetailViewController>(initForJump);
        case 5:
            return std::make_shared<ZBTutorListViewController>(initForJump);
        case 6:
            return ZBPracticeScreens::practiceList(true);
        case 9:
            return std::make_shared<ZBNoticeCenterViewController>();
        case 10:
            return std::make_shared<ZBAboutViewController>();
        case 11:
            // The notice names a stored exam; an unknown one opens nothing.
            if (!withExamDetail || !(data.isString() || data.isNumber())) return nullptr;
            return ZBScoreScreens::detailOfStoredExam(data.stringValue());
        default:
            return nullptr;
    }
}

// A payload marks the launch as coming from a notice even when nothing opens afterwards. With a
// recent account, {"mode": "9"} becomes 9 and pushes the notice centre; an unreadable mode or a
// null screen stops before the push.
void ZBTabBarController::showClickJumpWith(const std::optional<Value>& payload) {
    Value recent = AuthorizationCenter::defaultCenter().loginWithRecentUsedAccount();
    if (payload) ZBApplicationContext::sharedInstance().setIsLanuchFromNotification(true);
    if (!payload || recent.empty() || !payload->isDictionary()) return;
    auto mode = jumpModeOf((*payload)["mode"]);
    if (!mode) return;
    auto screen = screenForJumpMode(*mode, (*payload)["data"], true);
    if (!screen) return;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(selectedViewController());
    if (navigation) navigation->pushViewController(screen, true);
}

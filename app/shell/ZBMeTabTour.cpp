#include "ZBMeTabTour.h"

#include "Dispatch.h"
#include "FeedbackClient.h"
#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "ScreenSettling.h"
#include "UIDatePicker.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "UIWindow.h"
#include "ZBAboutViewController.h"
#include "ZBAnonymousView.h"
#include "ZBAppController.h"
#include "ZBChartGalleryViewController.h"
#include "ZBClearCacheViewController.h"
#include "ZBDaoliuAlertView.h"
#include "ZBDebugViewController.h"
#include "ZBFeedbackViewController.h"
#include "ZBLoginViewController.h"
#include "ZBPalette.h"
#include "ZBSettingViewController.h"
#include "ZBShellNotifications.h"
#include "ZBTabBarController.h"
#include "ZBViewControllerShareUtil.h"

void ZBMeTabTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                        const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto show = [&](const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        navigation->pushViewController(screen, false);
        driver.pass(0.4);
        shoot(name);
    };
    show(std::make_shared<ZBSettingViewController>(), "me-settings");
    show(std::make_shared<ZBClearCacheViewController>(), "me-clear-cache");
    navigation->popViewControllerAnimated(false);

    auto about = std::make_shared<ZBAboutViewController>();
    show(about, "me-about");
    auto share = std::make_shared<ZBViewControllerShareUtil>();
    share->setDelegate(about);
    share->setShareText("Quillon");
    share->beginShareWithImage(ScreenRenderer::snapshotView(about->view()));
    driver.pass(0.4);
    shoot("share-sheet");
    share->hide();
    driver.pass(0.4);
    navigation->popViewControllerAnimated(false);

    auto feedback = std::make_shared<ZBFeedbackViewController>();
    feedback->refreshData();
    feedback->setTitleColor(ZBPalette::brandRed());
    navigation->pushViewController(feedback, false);
    // The staff's replies come from the service; the picture waits a little for them.
    ScreenSettling::waitFor(
        driver, [] { return !FeedbackClient::sharedInstance().topicAndReplies().empty(); }, 3);
    driver.pass(0.4);
    shoot("me-feedback");
    feedback->voiceButtonPressed();
    driver.pass(0.4);
    shoot("me-feedback-voice");
    feedback->voiceButtonPressed();
    navigation->popViewControllerAnimated(false);

    show(std::make_shared<ZBDebugViewController>(), "debug-menu");
    // The menu's demo screen, opened by its row, with the promotion card it shows; closed by the card's
    // close button.
    if (driver.tapText("习题解析demo")) {
        driver.pass(0.4);
        shoot("debug-test-screen");
        auto card = std::dynamic_pointer_cast<ZBDaoliuAlertView>(
            driver.findView([](UIView& view) { return dynamic_cast<ZBDaoliuAlertView*>(&view) != nullptr; }));
        if (card) {
            // The close button sits on the card's corner; only its quarter over the card takes a tap.
            CGRect button = card->cancelButton()->convertRectToScreen(card->cancelButton()->bounds());
            driver.tapPoint({CGRectGetMinX(button) + button.size.width / 4,
                             CGRectGetMaxY(button) - button.size.height / 4});
        }
        driver.pass(0.4);
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    visitChartGallery(navigation, driver, shoot);

    visitEnvironmentPanel(driver, shoot);
}

void ZBMeTabTour::visitChartGallery(const std::shared_ptr<UINavigationController>& navigation,
                                    ScreenDriver& driver,
                                    const std::function<void(const std::string& name)>& shoot) {
    navigation->pushViewController(std::make_shared<ZBDebugViewController>(), false);
    driver.pass(0.4);
    if (driver.tapText("图表demo")) {
        // The line graph chooses its newest exam twice its entrance time after it loads.
        driver.pass(2.2);
        shoot("debug-charts");
        auto gallery =
            std::dynamic_pointer_cast<ZBChartGalleryViewController>(navigation->topViewController());
        if (gallery) {
            gallery->scrollView()->setContentOffset(CGPointMake(0, 560));
            driver.pass(0.4);
            shoot("debug-charts-2");
            // The widget demo at the column's end, its pictures arrived.
            gallery->scrollView()->setContentOffset(
                CGPointMake(0, gallery->widgetSection()->frame().origin.y - 40));
            driver.pass(0.6);
            // Its time picker opens at the time of day: a time picked makes the picture the same in
            // every run.
            for (const auto& picker : driver.findViewsOfClass<UIDatePicker>()) driver.pickTime(picker, 7, 30);
            driver.pass(0.4);
            shoot("debug-widgets");
        }
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

void ZBMeTabTour::visitEnvironmentPanel(ScreenDriver& driver,
                                        const std::function<void(const std::string& name)>& shoot) {
    // The panel belongs to the login screen of a development build. The login window is shown for the
    // picture, and its screen gets the panel as a development build's does when it is not one.
    auto& coordinator = ZBAppController::defaultController();
    if (coordinator.loginWindow()) return;
    auto tabBar = coordinator.tabBarController();
    const long tab = tabBar ? tabBar->selectedIndex() : -1;
    NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
    driver.settle();
    auto window = coordinator.loginWindow();
    auto loginNavigation =
        window ? std::dynamic_pointer_cast<UINavigationController>(window->rootViewController()) : nullptr;
    auto login = loginNavigation
                     ? std::dynamic_pointer_cast<ZBLoginViewController>(loginNavigation->topViewController())
                     : nullptr;
    if (login) {
        if (!login->anonymousView()) login->contentView()->addSubview(ZBAnonymousView::create());
        shoot("login-environment-panel");
    }
    NSNotificationCenter::defaultCenter().post(ZBHideLoginPageNotification);
    driver.pass(0.4);
    // Hiding the login window returns to the first tab; the tour goes on where it was.
    if (tabBar && tab >= 0) driver.tapTab(tab);
    driver.settle();
}

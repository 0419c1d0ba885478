#include "ZBMeTabTour.h"

#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "UINavigationController.h"
#include "ZBAboutViewController.h"
#include "ZBClearCacheViewController.h"
#include "ZBDebugViewController.h"
#include "ZBFeedbackViewController.h"
#include "ZBSettingViewController.h"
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
    feedback->setTitleColor(UIColor::colorWithRGB(238, 107, 82));
    show(feedback, "me-feedback");
    feedback->voiceButtonPressed();
    driver.pass(0.4);
    shoot("me-feedback-voice");
    feedback->voiceButtonPressed();
    navigation->popViewControllerAnimated(false);

    show(std::make_shared<ZBDebugViewController>(), "debug-menu");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

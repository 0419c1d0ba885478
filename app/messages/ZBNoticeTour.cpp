#include "ZBNoticeTour.h"

#include "AFHTTPSessionManager.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UINavigationController.h"
#include "ZBEnvManager.h"
#include "ZBIMService.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBNoticeService.h"
#include "ZBSessionManagerFactory.h"
#include "ZBWebViewController.h"

bool ZBNoticeTour::waitForFirstSync(double timeout) {
    ScreenDriver driver;
    auto& link = IMServerCommunicator::sharedInstance();
    // Not a link about to be closed for the token: the tour's notice and the notice centre's pull use the
    // one after it.
    bool synced = ScreenSettling::waitFor(
        driver, [&] { return ZBIMService::isConnectedWithCurrentToken() && link.messageBox().version(); },
        timeout);
    // The observers hear the sync on the main queue after the version is kept.
    driver.pass(0.3);
    return synced;
}

void ZBNoticeTour::pushTourNotice() {
    auto account = AuthorizationCenter::defaultCenter().account();
    if (!account) return;
    auto& env = ZBEnvManager::sharedInstance();
    const long long now = static_cast<long long>(Clock::current().wallNow());
    const Value content = Value::dictionary({{"body", tourNoticeText},
                                             {"time_stamp", std::to_string(now)},
                                             {"type", "1"},
                                             {"url", ""},
                                             {"mode", "0"},
                                             {"data", env.feBaseURL() + "/#/notice/tour"}});
    ZBSessionManagerFactory::jsonManager()->POST(
        env.baseURL() + "/__demo/message/notice",
        Value::dictionary(
            {{"userId", account->userId()}, {"msgId", tourNoticeId}, {"content", content.toJSON()}}),
        nullptr, nullptr);
}

void ZBNoticeTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                         const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    const long before = ZBNoticeService::unreadNoticeCenterCount();
    pushTourNotice();
    ScreenSettling::waitFor(
        driver, [&] { return ZBNoticeService::unreadNoticeCenterCount() > before; }, 10);
    driver.pass(0.5);
    shoot("notice-pushed");

    if (!driver.scrollToText("通知中心") || !driver.tapText("通知中心")) return;
    driver.pass(1);
    auto centre = std::dynamic_pointer_cast<ZBNoticeCenterViewController>(navigation->topViewController());
    if (!centre) return;
    ScreenSettling::waitFor(
        driver, [&] { return centre->clearButton()->isEnabled(); }, 10);
    driver.pass(1.2);  // past the loading view and any toast
    shoot("notice-centre");

    if (driver.tapText(tourNoticeText)) {
        driver.pass(1);
        if (std::dynamic_pointer_cast<ZBWebViewController>(navigation->topViewController()))
            shoot("notice-detail");
        navigation->popToViewController(centre, false);
        driver.settle();
        shoot("notice-centre-read");
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

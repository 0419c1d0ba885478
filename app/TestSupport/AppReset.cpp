#include "AppReset.h"

#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "AuthorizationCenter.h"
#include "IMServerCommunicator.h"
#include "PushServiceClient.h"
#include "SocialShareClient.h"
#include "UIApplication.h"
#include "UIWindow.h"
#include "WeChatLinkClient.h"
#include "ZBAPNSManager.h"
#include "ZBAdvertisementService.h"
#include "ZBAppController.h"
#include "ZBApplicationContext.h"
#include "ZBDatabaseManager.h"

void AppReset::resetApp() {
    for (auto& window : UIWindow::windows()) window->setHidden(true);
    UIApplication::sharedApplication().resetForTesting();
    ZBAppController::defaultController().resetForTesting();
    // Screens below the shell reach it through the context, as after launch.
    ZBAppController::installAsShellNavigator();
    ZBApplicationContext::sharedInstance().resetFlagsForTesting();
    // The account database closes as at the end of the process, once the database queue has run what was
    // handed to it (an opening ahead), so a relaunch binds it again as a real start does.
    ZBApplicationContext::sharedInstance()
        .interactiveQueuePool()
        ->uniqueQueueWithQueueName("zbdatabase_queue")
        ->sync([] {});
    ZBDatabaseManager::sharedManager().closeAll();
    ZBAdvertisementService::resetOnceForTesting();
    auto& center = AuthorizationCenter::defaultCenter();
    center.setDelegate(nullptr);
    center.setAccount(nullptr);
    center.setAccountPerferenceSetting(nullptr);
    // The message link outlives a launch in a test program; its observers (the ended launch's delegate, and
    // through it the tab bar and every screen) go with the process in the app.
    IMServerCommunicator::sharedInstance().clearObservers();
    PushServiceClient::sharedInstance().reset();
    AnalyticsClient::sharedInstance().reset();
    SocialShareClient::sharedInstance().reset();
    WeChatLinkClient::sharedInstance().reset();
    ZBAPNSManager::sharedInstance().resetForTesting();
    AppConfig::setVersionForTesting("");
    // As the launch hands them in, for the tests that use the services without launching the app.
    AppDelegate::handInLowerLayerServices();
}

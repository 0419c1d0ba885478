// links: AppShell AppAccount AppData UIKit Foundation Dispatch
// Start-up of the app headless, signed in with local data (a stored recent account): from launching the
// application object to the first rendered frame of the tab bar, median of runs in this process (each run
// starts from a fresh application, coordinator and session), against a plain baseline in the same run:
// making an empty screen-sized window visible and rendering it. Reports both medians, their ratio and the
// process's peak memory (ru_maxrss). The service address points at a closed loopback port, so the
// automatic sign-in's network step fails at once and the run stays offline.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "AppConfig.h"
#include "AppDelegate.h"
#include "AppLauncher.h"
#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "ScreenRenderer.h"
#include "UIApplication.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBAppController.h"
#include "ZBApplicationContext.h"
#include "ZBTabBarController.h"

namespace {

void storeRecentAccount() {
    auto& center = AuthorizationCenter::defaultCenter();
    auto account = std::make_shared<ZBAccount>();
    account->setUserId("10001");
    account->setPassword(md5Hex("123456"));
    auto setting = std::make_shared<ZBAccountPerferenceSetting>();
    setting->setUserId("10001");
    setting->setUserInputLoginName("13800000001");
    setting->setUserInputPassword(md5Hex("123456"));
    center.setDelegate(nullptr);
    center.setAccount(account);
    center.setAccountPerferenceSetting(setting);
    center.updateAccountLocalStore();
    center.setAccount(nullptr);
    center.setAccountPerferenceSetting(nullptr);
}

void resetApp() {
    UIApplication::sharedApplication().resetForTesting();
    ZBAppController::defaultController().resetForTesting();
    ZBApplicationContext::sharedInstance().resetFlagsForTesting();
    AuthorizationCenter::defaultCenter().setDelegate(nullptr);
    AuthorizationCenter::defaultCenter().setAccount(nullptr);
    for (auto& window : UIWindow::windows()) window->setHidden(true);
    RunLoop::main().runUntilIdle();
}

double startUpMilliseconds() {
    resetApp();
    auto start = std::chrono::steady_clock::now();
    UIApplication::sharedApplication().launch(AppDelegate::create());
    auto image = ScreenRenderer::renderScreen();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(image);
    if (!ZBAppController::defaultController().tabBarController() || ZBAppController::defaultController().loginWindow())
        std::fprintf(stderr, "bench_startup: the run did not show the tab bar signed in\n");
    return ms;
}

double emptyWindowMilliseconds() {
    resetApp();
    auto start = std::chrono::steady_clock::now();
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto image = ScreenRenderer::renderScreen();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(image);
    window->setHidden(true);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    auto home = std::filesystem::temp_directory_path() / "quillon-bench-startup";
    std::filesystem::remove_all(home);
    AppContainer::setRoot(home.string());
    AppLauncher::useService("http://127.0.0.1:9");  // closed: stays offline
    NSUserDefaults::standardUserDefaults().setString(AppConfig::version(), "appVersion");  // no intro pages
    storeRecentAccount();

    std::vector<double> ours, baseline;
    for (int i = 0; i < 3; ++i) { startUpMilliseconds(); emptyWindowMilliseconds(); }  // warm-up
    for (int i = 0; i < 15; ++i) {
        ours.push_back(startUpMilliseconds());
        baseline.push_back(emptyWindowMilliseconds());
    }
    double startUp = median(ours), plain = median(baseline);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("median start-up to the first frame of the tab bar: %.2f ms; empty window rendered: %.2f ms; ratio %.2f\n",
                startUp, plain, startUp / plain);
    std::printf("peak memory (ru_maxrss): %.1f MB\n", usage.ru_maxrss / 1024.0);
    resetApp();
    std::filesystem::remove_all(home);
    return 0;
}

// The settings file as a start finds it and as a run writes it: a file that cannot be read is kept aside
// and the person told once that the settings were reset; settings that cannot be written are told once.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "UILabel.h"

namespace {

class SettingsFileTest : public ShellFixture {
protected:
    static std::string settingsPath() { return NSUserDefaults::standardUserDefaults().path(); }
    // What the files kept beside the settings file as unreadable hold.
    static std::vector<std::string> keptAside() {
        const std::filesystem::path path(settingsPath());
        const std::string prefix = path.filename().string() + ".unreadable-";
        std::vector<std::string> kept;
        auto& files = NSFileManager::defaultManager();
        for (const auto& name : files.contentsOfDirectoryAtPath(path.parent_path().string())) {
            if (name.rfind(prefix, 0) != 0) continue;
            auto bytes = files.contentsAtPath((path.parent_path() / name).string());
            kept.push_back(bytes ? std::string(bytes->begin(), bytes->end()) : "<not a file>");
        }
        return kept;
    }
    // How many toasts with the text showed over `seconds`, looked at every `step` (a toast shows for
    // seconds; each one is a label of its own).
    long toastsShown(const std::string& text, double seconds, double step = 0.1) {
        std::vector<std::shared_ptr<UIView>> seen;
        for (double passed = 0; passed < seconds; passed += step) {
            driver_.settle();
            for (const auto& view : driver_.findViews([&](UIView& view) {
                     auto label = dynamic_cast<UILabel*>(&view);
                     return label && label->text() == text;
                 }))
                if (std::find(seen.begin(), seen.end(), view) == seen.end()) seen.push_back(view);
            passTime(step);
        }
        return static_cast<long>(seen.size());
    }
    // Whether a label with the text is in a visible window, looked for without running the main queue
    // (what the driver's look-ups do first).
    static bool inAWindowNow(const std::string& text) {
        const std::function<bool(UIView&)> holds = [&](UIView& view) {
            if (auto label = dynamic_cast<UILabel*>(&view); label && label->text() == text) return true;
            return std::any_of(view.subviews().begin(), view.subviews().end(),
                               [&](const auto& subview) { return holds(*subview); });
        };
        const auto windows = UIWindow::visibleWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& window) { return holds(*window); });
    }
    void quit() {
        UIApplication::sharedApplication().terminate();
        resetApp();
        delegate_.reset();
    }
    std::shared_ptr<AppDelegate> delegate_;
};

// Signed in and ended, then the settings file damaged (a copy cut short): the next start is signed out,
// on the login window, and says once that the settings were reset. The damaged file is kept beside the
// new one as it was; signed in again, the start after that signs in by itself and says nothing.
TEST_F(SettingsFileTest, AnUnreadableFileIsKeptAsideAndTheResetIsToldOnce) {
    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(closeFirstUseGuide());
    quit();
    const std::string damaged = R"({"AccountStack": {"$data": "YnBsaXN0MDCiAQJWRGV2aWNl)";
    std::ofstream(settingsPath(), std::ios::binary | std::ios::trunc) << damaged;
    NSUserDefaults::standardUserDefaults().reload();  // what the next start reads

    delegate_ = launch();
    EXPECT_FALSE(AuthorizationCenter::defaultCenter().account());
    EXPECT_TRUE(ZBAppController::defaultController().loginWindow());
    EXPECT_EQ(toastsShown(AppDelegate::settingsResetToast, 4), 1);
    EXPECT_EQ(keptAside(), std::vector<std::string>{damaged});

    ASSERT_TRUE(signInOnLoginScreen());
    EXPECT_EQ(toastsShown(AppDelegate::settingsResetToast, 3), 0) << "told once";
    EXPECT_EQ(toastsShown(AppDelegate::settingsNotSavedToast, 0.1), 0);
    quit();
    NSUserDefaults::standardUserDefaults().reload();
    delegate_ = launch();
    EXPECT_TRUE(AuthorizationCenter::defaultCenter().account()) << "the new file holds the sign-in";
    EXPECT_EQ(toastsShown(AppDelegate::settingsResetToast, 3), 0);
    EXPECT_EQ(keptAside(), std::vector<std::string>{damaged});
}

// A folder where the settings file belongs (which whoever runs the app holds): the run works from memory
// and says once that the settings cannot be saved, however many changes and retries follow; the folder
// stays as it was.
TEST_F(SettingsFileTest, SettingsThatCannotBeWrittenAreToldOnce) {
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(settingsPath()));
    NSUserDefaults::standardUserDefaults().reload();
    delegate_ = launch();
    EXPECT_EQ(toastsShown(AppDelegate::settingsNotSavedToast, 4), 1);
    EXPECT_EQ(toastsShown(AppDelegate::settingsResetToast, 0.1), 0) << "a folder held no settings";

    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(closeFirstUseGuide());
    EXPECT_TRUE(AuthorizationCenter::defaultCenter().account());
    EXPECT_EQ(toastsShown(AppDelegate::settingsNotSavedToast, 130, 0.5), 0) << "told once";
    bool isDirectory = false;
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(settingsPath(), &isDirectory) &&
                isDirectory);
}

// `make run`'s sign-in (--login) after a start that tells of a settings file's trouble: the notice lies
// over the login window and keeps the touches while it shows; the typing waits for it to go and signs in,
// in the desktop window as in the headless tour.
struct ScriptedSignInCase {
    const char* name;
    bool unreadableFile;  // else a folder where the settings file belongs: settings that cannot be written
    bool window;          // else the headless sign-in the tour makes
};

void PrintTo(const ScriptedSignInCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedSignInAfterAResetTest : public SettingsFileTest,
                                      public ::testing::WithParamInterface<ScriptedSignInCase> {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        if (GetParam().unreadableFile)
            std::ofstream(settingsPath(), std::ios::binary | std::ios::trunc) << R"({"AccountStack": {"$da)";
        else
            ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(settingsPath()));
        NSUserDefaults::standardUserDefaults().reload();
    }
    static bool signedIn() {
        return !ZBAppController::defaultController().loginWindow() &&
               AuthorizationCenter::defaultCenter().account() &&
               ZBApplicationContext::sharedInstance().isManuallyLogInSuccess();
    }
    const char* notice() const {
        return GetParam().unreadableFile ? AppDelegate::settingsResetToast
                                         : AppDelegate::settingsNotSavedToast;
    }
};

TEST_P(ScriptedSignInAfterAResetTest, WaitsForTheNoticeOverTheLoginScreenAndSignsIn) {
    const auto& student = DemoAccounts::student;
    bool covered = false, signedInThen = false;
    if (GetParam().window) {
        AppLauncher::Options options;
        options.window = true;
        options.login = student.login;
        options.password = student.password;
        AppLauncher::launchAndRun(options, [&](int) {
            // The screen judged as the typing's timer does when the window took longer to open than the
            // typing's first wait: its loop fires the due timer before the blocks the launch left ready,
            // the notice's among them, on the screen laid out as the window draws it. Nothing else keeps
            // the touches from the login screen then: the intro pages are faded out (their removal waits
            // on the main queue too) and no transition runs.
            for (const auto& window : UIWindow::visibleWindows()) window->layoutIfNeeded();
            auto intro = ZBAppController::defaultController().introView();
            EXPECT_TRUE(!intro || !intro->superview() || intro->alpha() == 0);
            EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
            EXPECT_FALSE(inAWindowNow(notice())) << "the notice is still to show when the screen is judged";
            covered = !AppLauncher::loginScreenTakesTouches() && inAWindowNow(notice());
            signedInThen = driver_.waitFor(signedIn, 20);
            return 0;
        });
    } else {
        delegate_ = launch();
        covered = driver_.findViewWithText(notice()) && !AppLauncher::loginScreenTakesTouches();
        signedInThen = AppLauncher::signInThroughLoginScreen(student.login, student.password,
                                                             AppLauncher::kScriptedSignInTimeout) &&
                       driver_.waitFor(signedIn, 10);
    }
    EXPECT_TRUE(covered) << "the notice showed over the login screen, keeping its touches";
    EXPECT_TRUE(signedInThen);
}

INSTANTIATE_TEST_SUITE_P(Troubles, ScriptedSignInAfterAResetTest,
                         ::testing::Values(ScriptedSignInCase{"UnreadableFileInTheWindow", true, true},
                                           ScriptedSignInCase{"UnreadableFileHeadless", true, false},
                                           ScriptedSignInCase{"SettingsNotSavedInTheWindow", false, true},
                                           ScriptedSignInCase{"SettingsNotSavedHeadless", false, false}),
                         [](const ::testing::TestParamInfo<ScriptedSignInCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

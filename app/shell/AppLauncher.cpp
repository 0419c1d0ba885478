#include "AppLauncher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "AppContainerLock.h"
#include "AppDelegate.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "ScreenSettling.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"
#include "ZBAccountScreensTour.h"
#include "ZBAppController.h"
#include "ZBCollegeTour.h"
#include "ZBEnvManager.h"
#include "ZBImproveTour.h"
#include "ZBMeTabTour.h"
#include "ZBNoticeTour.h"
#include "ZBPracticeReportTour.h"
#include "ZBPracticeTour.h"
#include "ZBQuestionAnalysisTour.h"
#include "ZBReportTour.h"
#include "ZBScoreScreensTour.h"
#include "ZBShellNotifications.h"
#include "ZBTourLint.h"
#include "ZBTourPlan.h"
#include "ZBWebViewController.h"
#include "ZBWrongQuestionTour.h"

namespace {
std::atomic<bool> stopRequested{false};
void requestStop(int) {
    stopRequested = true;
}

bool takeValue(int argc, char** argv, int& i, std::string& into, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs a value";
        return false;
    }
    into = argv[++i];
    return true;
}

constexpr const char* passwordVariable = "QUILLON_PASSWORD";

std::string trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}
// The first line of a file that only its owner may read.
bool readPasswordFile(const std::string& path, std::string& password, std::string& error) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = "cannot read " + path;
        return false;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = path + " must be readable by its owner only (chmod 600)";
        return false;
    }
    std::ifstream in(path);
    if (!in || !std::getline(in, password)) {
        error = "cannot read " + path;
        return false;
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}
// Before each picture of the tour: waits until the screen has settled (ScreenSettling); says on standard
// error which screen is pictured before it did, and what was still under way.
void waitBeforePicture(ScreenDriver& driver, const std::string& name) {
    constexpr double kSettleTimeout = 5;
    if (!ScreenSettling::waitUntilSettled(driver, kSettleTimeout))
        std::cerr << "quillon: " << name << " is pictured unsettled (" << ScreenSettling::unsettled(driver)
                  << ")\n";
}

// A --login sign-in in the desktop window: typed and tapped in the open window on the main loop's timers,
// its answer awaited without holding the loop. Stops its timers when destroyed.
class WindowSignIn {
public:
    WindowSignIn(std::string login, std::string password, double timeout);
    ~WindowSignIn();
    WindowSignIn(const WindowSignIn&) = delete;
    WindowSignIn& operator=(const WindowSignIn&) = delete;

private:
    void scheduleTyping();
    void type();
    std::string login_, password_;
    double timeout_;
    TimeInterval typingEnds_;
    std::shared_ptr<NSTimer> typing_, limit_;
};

WindowSignIn::WindowSignIn(std::string login, std::string password, double timeout)
    : login_(std::move(login)),
      password_(std::move(password)),
      timeout_(timeout),
      typingEnds_(Clock::current().now() + timeout) {
    // The intro pages are passed over as at a headless start; the typing follows a moment later, once the
    // window shows the login screen, and its answer is awaited on a timer, not by holding the main loop:
    // the window keeps drawing, and what a refusal shows (an alert or a toast) is seen in it.
    auto& coordinator = ZBAppController::defaultController();
    if (auto intro = coordinator.introView(); intro && !intro->isFinished())
        intro->hideWithFadeOutDuration(0);
    scheduleTyping();
}

WindowSignIn::~WindowSignIn() {
    if (typing_) typing_->invalidate();
    if (limit_) limit_->invalidate();
}

void WindowSignIn::scheduleTyping() {
    typing_ = NSTimer::scheduledTimerWithTimeInterval(0.1, false, [this](NSTimer&) { type(); });
}

void WindowSignIn::type() {
    if (!ZBAppController::defaultController().loginWindow()) {
        std::cerr << "quillon: no login screen to sign in as " << login_ << " on\n";
        return;
    }
    // A notice shown at launch (the settings' reset) lies over the login window and keeps the touches
    // while it shows: the typing waits for it to go, as a person would.
    if (!AppLauncher::loginScreenTakesTouches()) {
        if (Clock::current().now() < typingEnds_) {
            scheduleTyping();
            return;
        }
        std::cerr << "quillon: signing in as " << login_
                  << " did not finish: the login screen took no touches\n";
        return;
    }
    if (!AppLauncher::typeSignInOnLoginScreen(login_, password_)) {
        std::cerr << "quillon: no login screen to sign in as " << login_ << " on\n";
        return;
    }
    limit_ = NSTimer::scheduledTimerWithTimeInterval(timeout_, false, [this](NSTimer&) {
        if (ZBAppController::defaultController().loginWindow())
            std::cerr << "quillon: signing in as " << login_ << " did not finish\n";
    });
}

// Takes the container for this run; false when another copy holds it, said on standard error. A container
// where no lock file can be made (one that cannot be written) is used all the same, with a warning: what
// the app does there does not hang on the lock.
bool holdContainer(AppContainerLock& lock) {
    switch (lock.acquire()) {
        case AppContainerLock::Outcome::held:
            return true;
        case AppContainerLock::Outcome::inUse: {
            const std::string holder = lock.holder() > 0 ? "process " + std::to_string(lock.holder())
                                                         : "a process that did not say its id";
            std::cerr << "quillon: the container " << lock.root() << " is in use by another copy of quillon ("
                      << holder << "); a container is used by one copy at a time\n";
            return false;
        }
        case AppContainerLock::Outcome::unavailable:
            std::cerr << "quillon: " << lock.error() << "; another copy on this container is not kept out\n";
            return true;
    }
    return true;
}

}  // namespace

std::string AppLauncher::usage() {
    return "usage: quillon [--home DIR] [--service URL | --service-file FILE] [--login NAME "
           "[--password-file FILE]]\n"
           "               [--link-credential-file FILE] [--link-ca-file FILE]\n"
           "               [--window [--scale N]] [--tour DIR [--lint-allow FILE]] [--first-frame | "
           "--empty-frame]\n"
           "               [--help]\n"
           "  --home DIR           the app's container (documents, settings, user defaults); also "
           "$QUILLON_HOME\n"
           "  --service URL        the service base, e.g. the demo service's http://127.0.0.1:PORT\n"
           "  --service-file FILE  a file holding the demo service's port (its --port-file) or a base URL\n"
           "  --login NAME         when the login screen shows, sign in there as NAME with the password\n"
           "                       of $QUILLON_PASSWORD, or of the first line of --password-file FILE\n"
           "                       (readable by its owner only); never on the command line, where\n"
           "                       every user of the machine could read it\n"
           "  --link-credential-file FILE  the message link's connect credential, read from FILE\n"
           "  --link-ca-file FILE  trust the certificate authorities of FILE (PEM) for the message link's\n"
           "                       TLS instead of the system store (the demo service's --message-tls)\n"
           "  --window             show the app in a desktop window (needs a display); the wheel scrolls,\n"
           "                       Escape cancels an alert or menu or goes back, Tab moves between\n"
           "                       fields, Ctrl+V pastes; in a field the arrows, Home and End move the\n"
           "                       caret (Shift selects), Delete deletes, Ctrl+A selects all\n"
           "  --scale N            draw the window at N times its size (1 to 4; lowered to what fits\n"
           "                       the display; resizing the window snaps to whole steps too); without\n"
           "                       it, the largest that fits\n"
           "  --tour DIR           headless: visit each screen, write a PNG of each into DIR, print the "
           "paths;\n"
           "                       the layout lint looks over each screen and any finding fails the tour\n"
           "  --lint-allow FILE    the reviewed findings the tour's layout lint accepts, each with its "
           "reason\n"
           "  --first-frame        headless: render the first frame after start-up, print \"first frame: tab "
           "bar\"\n"
           "                       (or what covers it) the moment it is rendered, then exit (start-up "
           "timing)\n"
           "  --empty-frame        headless: render only an empty screen-sized window, print \"first frame: "
           "empty\n"
           "                       window\" and exit (the timing baseline)\n"
           "                       (both print \"main at: <monotonic ns>\" first: when main was entered)\n"
           "Settings: <home>/Library/AppSettings.json (hosts, timings, client registrations).\n"
           "A container is used by one copy at a time: while one runs on it, another started there ends at\n"
           "once, naming the process that holds it (<home>/.lock).\n"
           "Exit status: 0 done; 1 the run failed (e.g. a tour that missed screens or found layout faults);\n"
           "2 a wrong command line or file; " +
           std::to_string(kContainerInUseStatus) + " the container is in use by another copy.\n";
}

bool AppLauncher::parseArguments(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--window")
            options.window = true;
        else if (argument == "--first-frame")
            options.firstFrame = true;
        else if (argument == "--empty-frame")
            options.emptyFrame = true;
        else if (argument == "--home") {
            if (!takeValue(argc, argv, i, options.home, error)) return false;
        } else if (argument == "--service") {
            if (!takeValue(argc, argv, i, options.serviceURL, error)) return false;
        } else if (argument == "--service-file") {
            if (!takeValue(argc, argv, i, options.serviceFile, error)) return false;
        } else if (argument == "--link-credential-file") {
            if (!takeValue(argc, argv, i, options.linkCredentialFile, error)) return false;
        } else if (argument == "--link-ca-file") {
            if (!takeValue(argc, argv, i, options.linkCAFile, error)) return false;
        } else if (argument == "--scale") {
            std::string value;
            if (!takeValue(argc, argv, i, value, error)) return false;
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
                error = "--scale takes a whole number from 1 to 4";
                return false;
            }
            options.scale = value[0] - '0';
        } else if (argument == "--tour") {
            if (!takeValue(argc, argv, i, options.tourDirectory, error)) return false;
        } else if (argument == "--lint-allow") {
            if (!takeValue(argc, argv, i, options.lintAllowFile, error)) return false;
        } else if (argument == "--login") {
            if (!takeValue(argc, argv, i, options.login, error)) return false;
        } else if (argument == "--password-file") {
            std::string path;
            if (!takeValue(argc, argv, i, path, error) || !readPasswordFile(path, options.password, error))
                return false;
        } else {
            error = "unknown argument " + argument;
            return false;
        }
    }
    if (options.password.empty()) {
        if (const char* fromEnvironment = std::getenv(passwordVariable)) options.password = fromEnvironment;
    }
    // Programs started from here do not inherit it.
    unsetenv(passwordVariable);
    const int modes =
        options.firstFrame + options.emptyFrame + options.window + !options.tourDirectory.empty();
    if ((options.firstFrame || options.emptyFrame) && modes > 1) {
        error = "--first-frame and --empty-frame go alone: not with each other, --window or --tour";
        return false;
    }
    return true;
}

namespace {

// The first line of a --service-file, or else what is wrong with the file, naming it.
bool readServiceFile(const std::string& path, std::string& line, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // The demo service writes its port file while it runs and removes it when it ends.
        error = "cannot read " + path +
                ": the demo service that writes it is not running; start it with `make run`, or with "
                "build/tools/demo-service/quillon-demo-service --port-file " +
                path;
        return false;
    }
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        error =
            path +
            " is a folder, not a file holding the demo service's port (its --port-file) or a service address";
        return false;
    }
    // A port or an address is short: the first line is looked for in the file's start.
    char start[4096];
    ssize_t length;
    do {
        length = ::read(fd, start, sizeof start);
    } while (length < 0 && errno == EINTR);
    const int reason = errno;
    ::close(fd);
    if (length < 0) {
        error = "cannot read " + path + ": " + std::strerror(reason);
        return false;
    }
    line.assign(start, static_cast<std::size_t>(length));
    line = line.substr(0, line.find('\n'));
    return true;
}

// The first line of a service file that is no port and no address, as a message shows it: quoted when it
// is text (cut short when long), said to be no text otherwise.
std::string describeFirstLine(const std::string& line) {
    if (line.empty()) return "its first line is empty";
    const bool text = std::none_of(line.begin(), line.end(),
                                   [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
    if (!text) return "its first line is not text";
    constexpr std::size_t kShown = 40;
    if (line.size() <= kShown) return "its first line is \"" + line + "\"";
    std::size_t cut = kShown;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return "its first line is \"" + line.substr(0, cut) + "…\"";
}

}  // namespace

bool AppLauncher::resolveServiceURL(const Options& options, std::string& url, std::string& error) {
    url = options.serviceURL;
    if (!options.serviceFile.empty()) {
        std::string text;
        if (!readServiceFile(options.serviceFile, text, error)) return false;
        text = trim(text);
        if (!text.empty() &&
            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
            // Digits alone are a port of this machine, which only 1 to 65535 can be.
            long port = 0;
            for (char digit : text) {
                port = port * 10 + (digit - '0');
                if (port > 65535) break;
            }
            if (port < 1 || port > 65535) {
                error = options.serviceFile + " holds no port from 1 to 65535";
                return false;
            }
            url = "http://127.0.0.1:" + std::to_string(port);
        } else if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
            url = text;
        } else {
            error = options.serviceFile +
                    " holds neither a port from 1 to 65535 nor a service address (http:// or https://): " +
                    describeFirstLine(text);
            return false;
        }
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = "the service address must start with http:// or https://";
        return false;
    }
    return true;
}

void AppLauncher::useService(const std::string& url) {
    ZBEnvManager::Hosts hosts{url, url + "/fe", url};
    ZBEnvManager::sharedInstance().setProductionHosts(hosts);
    ZBEnvManager::sharedInstance().setTestHosts(hosts);
}

void AppLauncher::launch() {
    UIApplication::sharedApplication().launch(AppDelegate::create());
}

bool AppLauncher::signInThroughLoginScreen(const std::string& login, const std::string& password,
                                           double timeout) {
    auto& coordinator = ZBAppController::defaultController();
    if (!coordinator.loginWindow()) return false;
    ScreenDriver driver;
    driver.settle();
    if (auto intro = coordinator.introView(); intro && !intro->isFinished())
        intro->hideWithFadeOutDuration(0);
    driver.pass(0.1);
    // A notice shown at launch over the login window keeps the touches while it shows.
    if (!driver.waitFor([] { return loginScreenTakesTouches(); }, timeout)) return false;
    if (!typeSignInOnLoginScreen(login, password)) return false;
    bool hidden = driver.waitFor([&] { return !coordinator.loginWindow(); }, timeout);
    driver.settle();
    return hidden;
}

bool AppLauncher::typeSignInOnLoginScreen(const std::string& login, const std::string& password) {
    if (!ZBAppController::defaultController().loginWindow()) return false;
    ScreenDriver driver;
    auto name = driver.findViewWithAccessibilityIdentifier("loginNameTextField");
    auto secret = driver.findViewWithAccessibilityIdentifier("passwordTextField");
    if (!name || !secret) return false;
    auto field = std::dynamic_pointer_cast<UITextField>(name);
    if (!driver.tap(name)) return false;
    if (field) field->setText("");
    driver.typeText(login);
    auto secretField = std::dynamic_pointer_cast<UITextField>(secret);
    if (!driver.tap(secret)) return false;
    if (secretField) secretField->setText("");
    driver.typeText(password);
    return driver.tapText("登录");
}

namespace {

// The first view of the tree under `view` (itself included) that `matches`.
std::shared_ptr<UIView> firstViewUnder(UIView& view, const std::function<bool(UIView&)>& matches) {
    if (matches(view)) return view.shared();
    for (const auto& subview : view.subviews())
        if (auto found = firstViewUnder(*subview, matches)) return found;
    return nullptr;
}

// Whether a finger put down at the middle of the view's part on screen lands on it (or on a view inside
// it), not on something drawn over it.
bool touchReaches(const std::shared_ptr<UIView>& view) {
    if (!view || view->isHidden()) return false;
    const CGRect onScreen =
        CGRectIntersection(view->convertRectToScreen(view->bounds()), UIScreen::mainScreen().bounds());
    if (CGRectIsNull(onScreen) || CGRectIsEmpty(onScreen)) return false;
    const CGPoint centre{CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)};
    auto window = UIWindow::windowForTouchAtPoint(centre);
    if (!window) return false;
    auto hit = window->hitTest(window->convertPointFromScreen(centre), nullptr);
    return hit && (hit == view || hit->isDescendantOfView(view.get()));
}

}  // namespace

bool AppLauncher::loginScreenTakesTouches() {
    // What is ready on the main queue runs first: the window's loop fires a due timer (the typing's)
    // before the blocks ready with it, among them the launch's notice, which must show before the screen
    // is judged. Laid out as drawn then.
    ScreenDriver().settle();
    const auto login = ZBAppController::defaultController().loginWindow();
    if (!login || login->isHidden() || UIApplication::sharedApplication().isIgnoringInteractionEvents())
        return false;
    const auto withIdentifier = [&](const char* identifier) {
        return firstViewUnder(*login,
                              [&](UIView& view) { return view.accessibilityIdentifier() == identifier; });
    };
    const auto button = firstViewUnder(*login, [](UIView& view) {
        auto candidate = dynamic_cast<UIButton*>(&view);
        return candidate && candidate->currentTitle() == "登录";
    });
    return touchReaches(withIdentifier("loginNameTextField")) &&
           touchReaches(withIdentifier("passwordTextField")) && touchReaches(button);
}

bool AppLauncher::waitForAutomaticSignIn(double timeout) {
    bool finished = false;
    int observer = 0;
    NSNotificationCenter::defaultCenter().addObserver(&observer, ZBAutoLoginFinishedNotification,
                                                      [&](const NSNotification&) { finished = true; });
    ScreenDriver().waitFor([&] { return finished; }, timeout);
    NSNotificationCenter::defaultCenter().removeObserver(&observer);
    return finished;
}

std::vector<std::string> AppLauncher::tour(const std::string& directory, std::vector<std::string>* missed,
                                           ZBTourLint* lint) {
    std::vector<std::string> written;
    ZBTourPlan plan;
    struct Report {
        ZBTourPlan& plan;
        std::vector<std::string>* missed;
        ~Report() {
            if (missed) *missed = plan.missing();
        }
    } report{plan, missed};
    NSFileManager::defaultManager().createDirectoryAtPath(directory);
    ScreenDriver driver;
    auto& coordinator = ZBAppController::defaultController();
    int number = 0;
    auto shoot = [&](const std::string& name) {
        waitBeforePicture(driver, name);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++number);
        std::string path = directory + "/" + prefix + name + ".png";
        if (driver.screenshot(path)) {
            written.push_back(path);
            plan.reached(name);
        }
        if (lint) lint->check(name);
    };
    // The login screen: shown for the picture when the app is signed in already.
    bool shownForTour = false;
    // Windows above the login window (the tabs' first-use guide) belong to the signed-in app, which a
    // person at the login screen does not have: they stay out of its picture.
    std::vector<std::shared_ptr<UIWindow>> setAside;
    if (!coordinator.loginWindow()) {
        NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
        shownForTour = true;
        if (const auto& login = coordinator.loginWindow()) {
            for (const auto& window : UIApplication::sharedApplication().windows()) {
                if (window == login || window->isHidden() || window->windowLevel() <= login->windowLevel())
                    continue;
                window->setHidden(true);
                setAside.push_back(window);
            }
        }
    }
    shoot("login");
    for (const auto& window : setAside) window->setHidden(false);
    if (shownForTour) {
        NSNotificationCenter::defaultCenter().post(ZBHideLoginPageNotification);
        driver.pass(0.4);
    }
    auto tabBar = coordinator.tabBarController();
    if (!tabBar || coordinator.loginWindow()) return written;
    // The tabs show the unread notices of the link's first sync.
    ZBNoticeTour::waitForFirstSync(10);
    const char* tabs[] = {"tab-score", "tab-improve", "tab-me"};
    for (long index = 0; index < 3; ++index) {
        driver.tapTab(index);
        if (index == 0)
            ZBScoreScreensTour::visitTab(driver, shoot);
        else
            shoot(tabs[index]);
    }
    driver.tapTab(0);
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp");
    if (auto navigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController())) {
        navigation->pushViewController(web, false);
        shoot("web");
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
    if (auto scoreNavigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()))
        ZBScoreScreensTour::visit(scoreNavigation, driver, shoot);
    if (auto bookNavigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()))
        ZBWrongQuestionTour::visit(bookNavigation, driver, shoot);
    if (auto scoreNavigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()))
        ZBReportTour::visit(scoreNavigation, driver, shoot);
    ZBQuestionAnalysisTour::visit(
        std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()), driver, shoot);
    ZBImproveTour::visit(tabBar, driver, shoot);
    driver.tapTab(1);
    ZBPracticeTour::visit(std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()),
                          driver, shoot);
    driver.tapTab(2);
    auto meNavigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
    ZBMeTabTour::visit(meNavigation, driver, shoot);
    ZBAccountScreensTour::visit(meNavigation, driver, shoot);
    ZBCollegeTour::visit(meNavigation, driver, shoot);
    ZBNoticeTour::visit(meNavigation, driver, shoot);
    ZBPracticeReportTour::visit(tabBar, driver, shoot);
    return written;
}

int AppLauncher::run(const Options& options, int argc, char** argv) {
    if (options.emptyFrame) {
        // The plainest first frame of this program: no container, no application, no text.
        auto window = UIWindow::create(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto frame = ScreenRenderer::renderScreen();
        std::cout << "first frame: empty window" << std::endl;
        window->setHidden(true);
        return frame ? 0 : 1;
    }
    // The files the arguments name are read before the container is taken, so that a wrong one ends the
    // run with nothing made.
    std::string url, error;
    if (!resolveServiceURL(options, url, error)) {
        std::cerr << "quillon: " << error << "\n";
        return 2;
    }
    std::string credential;
    if (!options.linkCredentialFile.empty()) {
        // From a file, so that the credential never shows in the process list; never logged.
        std::ifstream in(options.linkCredentialFile);
        if (!std::getline(in, credential) || trim(credential).empty()) {
            std::cerr << "quillon: no credential in " << options.linkCredentialFile << "\n";
            return 2;
        }
        credential = trim(credential);
    }
    const std::string home = AppContainer::rootFromArguments(argc, argv);
    AppContainerLock containerLock(home);
    if (!holdContainer(containerLock)) return kContainerInUseStatus;
    AppContainer::setRoot(home);
    ZBEnvManager::sharedInstance().loadSettingsFile(ZBEnvManager::settingsPath());
    if (!url.empty()) useService(url);
    if (!credential.empty())
        ZBEnvManager::sharedInstance().applySettings(
            Value::dictionary({{"clients", Value::dictionary({{"messageLinkCredential", credential}})}}));
    if (!options.linkCAFile.empty()) ZBEnvManager::sharedInstance().setMessageLinkCAFile(options.linkCAFile);
    return launchAndRun(options, [](int scale) {
        if (!windowFrontEndAvailable()) {
            std::cerr << "quillon: this build has no desktop window front end\n";
            return 1;
        }
        return runWindowFrontEnd(nullptr, scale);
    });
}

int AppLauncher::launchAndRun(const Options& options, const WindowRunner& runWindow) {
    std::string error;
    // The tour runs on the manual clock: animations, tap intervals and toasts pass at once, and only
    // network answers take real time; while they are awaited (ScreenSettling::waitFor, waitUntilSettled)
    // the manual clock stands still. The wall clock starts at the real one.
    std::optional<ScopedManualClock> manualClock;
    if (!options.tourDirectory.empty()) manualClock.emplace(Clock::current().wallNow());
    launch();
    auto& coordinator = ZBAppController::defaultController();
    if (options.firstFrame) {
        auto frame = ScreenRenderer::renderScreen();
        const bool login = coordinator.loginWindow() != nullptr;
        const auto intro = coordinator.introView();
        const char* shown = login                            ? "login window"
                            : intro && !intro->isFinished()  ? "intro pages"
                            : coordinator.tabBarController() ? "tab bar"
                                                             : "no tab bar";
        std::cout << "first frame: " << shown << std::endl;
        UIApplication::sharedApplication().terminate();
        return frame ? 0 : 1;
    }
    const bool loginShown = coordinator.loginWindow() != nullptr;
    const bool scriptedSignIn = loginShown && !options.login.empty();
    if (options.window) {
        // The window opens at once with what the app shows at launch; the automatic sign-in, or the one
        // --login types into the login screen, finishes in it. What the launch left on the main queue (a
        // notice such as the rebuilt database's) runs in the window's first round, right before its first
        // frame, so the person sees it for its whole time.
        std::optional<WindowSignIn> signIn;
        if (scriptedSignIn) signIn.emplace(options.login, options.password, kScriptedSignInTimeout);
        const int status = runWindow(options.scale);
        signIn.reset();
        UIApplication::sharedApplication().terminate();
        return status;
    }
    ScreenDriver driver;
    driver.settle();
    if (!options.tourDirectory.empty() && loginShown) {
        // The first screen a new user sees, before signing in.
        if (auto intro = coordinator.introView(); intro && !intro->isFinished())
            intro->hideWithFadeOutDuration(0);
        driver.pass(0.1);
    }
    if (scriptedSignIn) {
        if (!signInThroughLoginScreen(options.login, options.password, kScriptedSignInTimeout))
            std::cerr << "quillon: signing in as " << options.login << " did not finish\n";
    } else if (!loginShown && !options.tourDirectory.empty()) {
        // The tour pictures the signed-in screens as the sign-in left them.
        waitForAutomaticSignIn(10);
    }

    int status = 0;
    if (!options.tourDirectory.empty()) {
        std::vector<std::string> missed;
        ZBTourLint lint;
        if (!options.lintAllowFile.empty() && !lint.loadAllowList(options.lintAllowFile, error)) {
            std::cerr << "quillon: " << error << "\n";
            UIApplication::sharedApplication().terminate();
            return 2;
        }
        auto paths = tour(options.tourDirectory, &missed, &lint);
        std::cout << "Screenshots (" << paths.size() << "):\n";
        for (const auto& path : paths) std::cout << "  " << path << "\n";
        status = paths.empty() ? 1 : 0;
        if (!missed.empty()) {
            std::string names;
            for (const auto& name : missed) names += (names.empty() ? "" : ", ") + name;
            std::cerr << "quillon: the tour did not reach: " << names << "\n";
            status = 1;
        }
        if (!lint.findings().empty()) {
            std::cerr << "quillon: the layout lint found (" << lint.findings().size() << "):\n";
            for (const auto& finding : lint.findings()) std::cerr << "  " << finding << "\n";
            status = 1;
        }
        for (const auto& entry : lint.unusedEntries())
            std::cerr << "quillon: no screen needed the allowed finding of " << entry << "\n";
    } else if (options.window) {
        status = runWindow(options.scale);
    } else {
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        std::cout << "quillon running headless; stop with Ctrl-C" << std::endl;
        auto timer = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [](NSTimer&) {
            if (stopRequested) RunLoop::main().stop();
        });
        RunLoop::main().run();
        timer->invalidate();
    }
    UIApplication::sharedApplication().terminate();
    return status;
}

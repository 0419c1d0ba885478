/*
 * Drives the running app with random but repeatable user actions and stops at the first thing that
 * goes wrong. run() loops over step(), settle() and check(), and at intervals and at the end has
 * reachTabBar() prove that the app can still be brought back to a tab's root. The choices come
 * from one seeded generator, so the number and order of draws are part of what makes a seed
 * replay. step() leaves its line in announced_ for the case that it throws, and a window fault in
 * stepProblem_ for check() to report. An empty string from run() or check() means that nothing was
 * found.
 */
#include "ZBExerciser.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>
#include <utility>

#include "ClassName.h"
#include "ScreenSettling.h"
#include "UICollectionViewCell.h"
#include "UIControl.h"
#include "UINavigationController.h"
#include "UIResponder.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UITableViewCell.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "Utf.h"
#include "WindowFrontEnd.h"
#include "WindowInputCommands.h"
#include "ZBAppController.h"
#include "ZBScreenRegistry.h"
#include "ZBTabBarController.h"

namespace {

// Every this many steps the tab bar must still be reachable.
constexpr long kReachEvery = 40;
// How many steps a failure report repeats.
constexpr std::size_t kStepsShown = 25;

// The kinds of step and how often each comes, out of the sum of the weights.
enum class Kind {
    // The order here does not matter for the draw, which goes by the table below; a kind left out
    // of that table would never come up.
    TapControl,
    TapAnywhere,
    Drag,
    Swipe,
    Wheel,
    Type,
    Backspace,
    Caret,
    SelectAll,
    Delete,
    Return,
    Tab,
    Escape,
    Back,
    SwitchTab,
    OpenScreen,
    Service,
    Resize
};
struct Weighted {
    Kind kind;
    std::uint32_t weight;
};
// The weights add up to 109, so a TapControl comes in about 34 of 109 steps and a Resize in 1.
// Changing a weight or the order of entries changes what a given seed does, and old replay lines
// then no longer reproduce their run.
constexpr Weighted kKinds[] = {
    {Kind::TapControl, 34}, {Kind::TapAnywhere, 4}, {Kind::Drag, 7},      {Kind::Swipe, 3},
    {Kind::Wheel, 6},       {Kind::Type, 10},       {Kind::Backspace, 5}, {Kind::Return, 2},
    {Kind::Tab, 4},         {Kind::Escape, 8},      {Kind::Back, 6},      {Kind::SwitchTab, 6},
    {Kind::OpenScreen, 3},  {Kind::Service, 2},     {Kind::Caret, 5},     {Kind::SelectAll, 1},
    {Kind::Delete, 2},      {Kind::Resize, 1},
};

using EditingKey = WindowInputCommands::EditingKey;

// Names a view for the log by its class, plus its accessibility label in quotes when it has one,
// as in: UIButton "OK".
std::string describe(UIView& view) {
    std::string text = classNameOf(view);
    const std::string label = view.accessibilityLabel();
    if (!label.empty()) text += " \"" + shortenedUtf8(label, 40) + "\"";
    return text;
}

std::string pointText(const CGPoint& point) {
    std::ostringstream out;
    out << "(" << std::lround(point.x) << ", " << std::lround(point.y) << ")";
    return out.str();
}

bool isTouchable(UIView& view) {
    if (!view.isUserInteractionEnabled()) return false;
    // For a control the enabled state alone decides, so a disabled one is not picked even if it
    // has gesture recognizers.
    if (auto* control = dynamic_cast<UIControl*>(&view)) return control->isEnabled();
    return dynamic_cast<UITableViewCell*>(&view) || dynamic_cast<UICollectionViewCell*>(&view) ||
           !view.gestureRecognizers().empty();
}

std::string repeated(const std::string& piece, std::size_t characters) {
    std::string text;
    while (characters-- > 0) text += piece;
    return text;
}

}  // namespace

// The seed is kept beside the generator because the failure report has to print it after the
// generator has moved on.
ZBExerciser::ZBExerciser(std::uint32_t seed, std::ostream& log, Hooks hooks)
    : seed_(seed), generator_(seed), log_(log), hooks_(std::move(hooks)) {}

bool ZBExerciser::loadLintAllowList(const std::string& path, std::string& error) {
    return lint_.loadAllowList(path, error);
}

// n must not be 0, since it is used as a divisor. The standard fixes the output of mt19937 but not
// the algorithm of its distributions, so drawing by hand keeps a seed's run the same across
// standard libraries.
std::uint32_t ZBExerciser::below(std::mt19937& generator, std::uint32_t n) {
    // Rejection keeps every value equally likely: the draws above the last whole multiple of n are
    // drawn again.
    const std::uint64_t range = std::uint64_t(1) << 32;
    // With n = 3, 2^32 leaves a remainder of 1, so limit is 4294967295 and only that one draw is
    // repeated. When n is a power of two the remainder is 0 and no draw is repeated.
    const std::uint64_t limit = range - range % n;
    std::uint64_t draw = 0;
    do {
        draw = generator() & 0xFFFFFFFFu;
    } while (draw >= limit);
    return static_cast<std::uint32_t>(draw % n);
}

CGPoint ZBExerciser::pointIn(const CGRect& rect) {
    // Whole points, one in from the edges where the rect is large enough.
    const auto span = [&](CGFloat origin, CGFloat size) {
        // A size of 100 gives 98 choices, hence offsets 1 to 98. A size of 2 gives the minimum of
        // one choice at offset 0, so even a tiny rect yields a point.
        const long inner = std::max(1L, long(std::floor(size)) - 2);
        return origin + (size >= 3 ? 1 : 0) + CGFloat(below(std::uint32_t(inner)));
    };
    // Braces evaluate from left to right, so x is drawn before y. In a plain function call the
    // order would be open and a seed could give other points.
    return {span(rect.origin.x, rect.size.width), span(rect.origin.y, rect.size.height)};
}

std::shared_ptr<UIView> ZBExerciser::pickVisible(const std::function<bool(UIView&)>& predicate) {
    // The cheap predicate runs first, so visibility is only worked out for views that match.
    auto views = driver_.findViews([&](UIView& view) { return predicate(view) && driver_.isVisible(view); });
    // Must come before the draw, because below() cannot take 0. An empty result also uses up no
    // random number.
    if (views.empty()) return nullptr;
    return views[below(std::uint32_t(views.size()))];
}

std::string ZBExerciser::typeSomething() {
    // With no field in focus, it tries to move the focus to one, forwards or backwards at random,
    // and then looks again.
    if (!WindowInputCommands::keyResponder()) WindowInputCommands::moveFocus(below(2) == 1);
    auto responder = WindowInputCommands::keyResponder();
    if (!responder) {
        log_ << "type: no text field" << std::endl;
        return "type: no text field";
    }
    static const char* const kTexts[] = {"王小明", "数学很好",     "😀👍🏽",
                                         "abc123", "13800000001",  "０１２３",
                                         " ",      "\xE2\x80\x8B", "家长@example.com"};
    std::string text;
    std::string shown;
    // Two of the eight outcomes are long pastes, meant to strain length limits and layout; the
    // other six take a short text from the table.
    switch (below(8)) {
        case 0:
            text = repeated(below(2) ? "测" : "a😀", 10000);
            shown = "a paste of 10000 characters";
            break;
        case 1: {
            // Gives 60 to 259 characters.
            const std::size_t count = 60 + below(200);
            text = repeated("长", count);
            shown = "a paste of " + std::to_string(count) + " characters";
            break;
        }
        default:
            text = kTexts[below(std::uint32_t(std::size(kTexts)))];
            shown = "\"" + text + "\"";
    }
    const std::string line = "type " + shown + " into " + describe(static_cast<UIView&>(*responder));
    // Set before the paste, so that run() can still name this step if the paste throws.
    announced_ = line;
    log_ << line << std::endl;
    WindowInputCommands::paste(text);
    return line;
}

std::string ZBExerciser::step() {
    std::uint32_t total = 0;
    for (const auto& k : kKinds) total += k.weight;
    // A draw from 0 to 108 is walked down the table, less each weight passed. A pick of 36 is not
    // below 34, becomes 2, is below 4 and so means TapAnywhere. As pick is below the total, the
    // loop always finds an entry.
    std::uint32_t pick = below(total);
    Kind kind = kKinds[0].kind;
    for (const auto& k : kKinds) {
        if (pick < k.weight) {
            kind = k.kind;
            break;
        }
        pick -= k.weight;
    }
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Each kind writes its line before it acts, so that a crash in the act still shows it.
    auto announce = [&](const std::string& line) {
        announced_ = line;
        // std::endl flushes, so the line is already out of the stream's buffer if the action then
        // brings the process down.
        log_ << line << std::endl;
        return line;
    };
    switch (kind) {
        case Kind::TapControl: {
            auto view = pickVisible(isTouchable);
            if (!view) return announce("tap: nothing to tap");
            // The part of the view that lies on the screen. Picking the point from the whole frame
            // could put the tap beyond the screen's edge when the view is partly scrolled out.
            const CGRect frame = CGRectIntersection(view->convertRectToScreen(view->bounds()), screen);
            if (CGRectIsEmpty(frame)) return announce("tap: " + describe(*view) + " is off screen");
            const CGPoint at = pointIn(frame);
            const std::string line = announce("tap " + describe(*view) + " at " + pointText(at));
            driver_.tapPoint(at);
            return line;
        }
        case Kind::TapAnywhere: {
            const CGPoint at = pointIn(screen);
            const std::string line = announce("tap at " + pointText(at));
            driver_.tapPoint(at);
            return line;
        }
        case Kind::Drag: {
            const CGPoint from = pointIn(screen), to = pointIn(screen);
            const std::string line = announce("drag " + pointText(from) + " to " + pointText(to));
            driver_.drag(from, to, 6);
            return line;
        }
        case Kind::Swipe: {
            static const char* const kWays[] = {"left", "right", "up", "down"};
            const std::string way = kWays[below(4)];
            const std::string line = announce("swipe " + way);
            driver_.swipe(nullptr, way);
            return line;
        }
        case Kind::Wheel: {
            const CGPoint at = pointIn(screen);
            const bool sideways = below(4) == 0;
            // Gives -3 to 3 notches. A draw of 0 would scroll nothing and is turned into 1, which
            // therefore comes twice as often as the others.
            const CGFloat notches = CGFloat(below(7)) - 3;
            const CGFloat distance = (notches == 0 ? 1 : notches) * WindowInputCommands::kWheelNotch;
            const std::string line = announce("wheel " + std::to_string(long(distance)) +
                                              (sideways ? " sideways at " : " at ") + pointText(at));
            WindowInputCommands::scrollWheel(at, sideways ? distance : 0, sideways ? 0 : distance);
            return line;
        }
        case Kind::Type:
            return typeSomething();
        case Kind::Backspace:
        case Kind::Delete:
        case Kind::Caret:
        case Kind::SelectAll: {
            auto responder = WindowInputCommands::keyResponder();
            // Backspace is the fallback here; for Caret it is replaced just below by one of four
            // movement keys. That draw is made before the check for a text field, so it is used up
            // either way.
            EditingKey key = kind == Kind::Delete      ? EditingKey::Delete
                             : kind == Kind::SelectAll ? EditingKey::SelectAll
                                                       : EditingKey::Backspace;
            if (kind == Kind::Caret) {
                static const EditingKey kCaretKeys[] = {EditingKey::Left, EditingKey::Right, EditingKey::Home,
                                                        EditingKey::End};
                key = kCaretKeys[below(4)];
            }
            if (!responder)
                return announce(std::string(WindowInputCommands::editingKeyName(key)) + ": no text field");
            // Shift is drawn only for caret keys, one time in three, to extend the selection. For
            // the other kinds the test stops early and makes no draw.
            const bool shift = kind == Kind::Caret && below(3) == 0;
            // One to three presses, but a single one for SelectAll, where more would change
            // nothing.
            const long times = kind == Kind::SelectAll ? 1 : 1 + long(below(3));
            std::string what = std::string(shift ? "shift+" : "") + WindowInputCommands::editingKeyName(key);
            if (times > 1) what += " " + std::to_string(times);
            const std::string line = announce(what + " in " + describe(static_cast<UIView&>(*responder)));
            for (long i = 0; i < times; ++i) WindowInputCommands::pressEditingKey(key, shift);
            return line;
        }
        case Kind::Resize: {
            // The desktop resizes the window; the front end snaps its scale and places the picture.
            const int width = 200 + int(below(1801)), height = 300 + int(below(2701));
            const std::string line =
                announce("resize the window to " + std::to_string(width) + "x" + std::to_string(height));
            window_.windowResized(width, height);
            // Kept in a member because step() returns its log line, not a verdict. check() picks
            // it up after the screen has settled.
            stepProblem_ = checkWindowPicture();
            return line;
        }
        case Kind::Return: {
            auto responder = WindowInputCommands::keyResponder();
            if (!responder) return announce("return: no text field");
            const std::string line = announce("return in " + describe(static_cast<UIView&>(*responder)));
            responder->insertText("\n");
            return line;
        }
        case Kind::Tab: {
            const bool backwards = below(3) == 0;
            const std::string line = announce(backwards ? "shift+tab" : "tab");
            WindowInputCommands::moveFocus(backwards);
            return line;
        }
        case Kind::Escape: {
            const std::string line = announce("escape");
            WindowInputCommands::goBack();
            return line;
        }
        case Kind::Back: {
            const std::string line = announce("back");
            driver_.tapBack();
            return line;
        }
        case Kind::SwitchTab: {
            auto tabBar = ZBAppController::defaultController().tabBarController();
            // The empty case has to end here, since below() cannot take 0.
            if (!tabBar || tabBar->viewControllers().empty()) return announce("switch tab: no tab bar");
            const long index = long(below(std::uint32_t(tabBar->viewControllers().size())));
            const std::string line = announce("switch to tab " + std::to_string(index));
            driver_.tapTab(index);
            return line;
        }
        case Kind::OpenScreen: {
            // Only where the app's own rows could open them: over a signed-in screen.
            const auto names = ZBScreenRegistry::registeredNames();
            auto top = driver_.topViewController();
            auto navigation = top ? top->navigationController() : nullptr;
            auto& app = ZBAppController::defaultController();
            // Without a navigation stack there is nothing to push on, and a visible login window
            // means that nobody is signed in.
            if (names.empty() || !navigation || (app.loginWindow() && !app.loginWindow()->isHidden()))
                return announce("open: no screen to open it on");
            const std::string name = names[below(std::uint32_t(names.size()))];
            const std::string line = announce("open " + name);
            // The line is logged before this, so a name for which make() gives no screen still
            // counts as a step, with nothing pushed.
            if (auto screen = ZBScreenRegistry::make(name)) navigation->pushViewController(screen, true);
            return line;
        }
        case Kind::Service: {
            // Drawn even when no hook is set, so that the steps after it draw the same numbers
            // with or without the hook.
            const std::uint32_t choice = std::uint32_t(generator_());
            if (!hooks_.disturbService) return announce("service: left alone");
            // The hook says what it does once done; the line before it marks where it began.
            log_ << "service …" << std::endl;
            return announce("service: " + hooks_.disturbService(choice));
        }
    }
    return announce("nothing");
}

// Returns an empty string when the picture is right, otherwise a sentence that gives the window
// size, the picture's rectangle and the rule it broke.
std::string ZBExerciser::checkWindowPicture() const {
    // The whole screen shows inside the window, and the pixels under its corners and centre are those
    // points: a tap lands where the person clicked.
    const auto picture = window_.pictureRect();
    const CGRect screen = UIScreen::mainScreen().bounds();
    std::ostringstream out;
    out << "the " << window_.windowWidth() << "x" << window_.windowHeight() << " window shows the screen at {"
        << picture.x << "," << picture.y << "," << picture.width << "x" << picture.height << "}";
    // Runs before the mapping check, which divides by the picture's width and height.
    if (picture.width <= 0 || picture.height <= 0 || picture.x < 0 || picture.y < 0 ||
        picture.x + picture.width > window_.windowWidth() ||
        picture.y + picture.height > window_.windowHeight())
        return out.str() + ", not wholly inside it";
    // How many screen points one window pixel covers, on the coarser axis; this is the error
    // allowed below. A screen 400 points wide shown 200 pixels wide gives 2, as a pixel cannot hit
    // a point more finely than that.
    const double unit = std::max(screen.size.width / picture.width, screen.size.height / picture.height);
    // Fractions of the picture: its top left corner, its bottom right corner and its middle.
    for (const auto& [fx, fy] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}, std::pair{0.5, 0.5}}) {
        const CGPoint point =
            window_.pointForPixel(picture.x + fx * picture.width, picture.y + fy * picture.height);
        if (std::fabs(point.x - fx * screen.size.width) > unit ||
            std::fabs(point.y - fy * screen.size.height) > unit)
            return out.str() + ", and its pixel at " + std::to_string(fx) + "," + std::to_string(fy) +
                   " maps to " + pointText(point);
    }
    return "";
}

// Lets the effects of an action play out before anyone looks. run() calls it between step() and
// check(), and reachTabBar() after each of its moves.
void ZBExerciser::settle() {
    driver_.pass(0.4);
    ScreenSettling::waitUntilSettled(driver_, 2);
    driver_.pass(0.4);
}

// Makes at most one move per attempt, then settles and looks again. Success leaves the app at the
// root of the selected tab, so the steps that follow a periodic check start from there.
bool ZBExerciser::reachTabBar() {
    auto& app = ZBAppController::defaultController();
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto login = app.loginWindow(); login && !login->isHidden()) {
            // Without a sign-in hook the attempt only waits, and a login window that stays up uses
            // up all the attempts.
            if (hooks_.signIn) {
                log_ << "sign in again" << std::endl;
                hooks_.signIn();
            }
            settle();
            continue;
        }
        auto tabBar = app.tabBarController();
        // Neither a login window nor a tab bar: there is nothing to go back to, so further
        // attempts are pointless.
        if (!tabBar) return false;
        auto top = driver_.topViewController();
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
        // At the root means that the top screen is the first in the selected tab's stack and
        // presents nothing over itself.
        const bool atRoot = top && navigation && !navigation->viewControllers().empty() &&
                            navigation->viewControllers().front() == top && !top->presentedViewController();
        // At a tab's root, the last Escape found nothing to close.
        if (atRoot && attempt > 0 && !WindowInputCommands::escapeTopmostOverlay()) return true;
        // The Back button is tapped only when goBack() reports that it did nothing.
        if (!atRoot && !WindowInputCommands::goBack()) driver_.tapBack();
        settle();
    }
    return false;
}

std::string ZBExerciser::check() {
    auto& app = ZBAppController::defaultController();
    if (!app.tabBarController() && !app.loginWindow())
        return "neither the tab bar nor the login screen is there";
    // Taken and cleared in one go, so the same fault is not reported again for a later step. It
    // also comes before the lint, which is then skipped.
    if (!stepProblem_.empty()) return std::exchange(stepProblem_, {});
    auto top = driver_.topViewController();
    const std::string screen = top ? classNameOf(*top) : std::string("no screen");
    // The lint's findings pile up over the run; remembering the count limits the report to what
    // this check adds.
    const std::size_t before = lint_.findings().size();
    lint_.check(screen);
    std::string text;
    for (std::size_t i = before; i < lint_.findings().size(); ++i) {
        const std::string& finding = lint_.findings()[i];
        // A toast floats over whatever the screen shows, by design; the tour pictures screens after their
        // toasts have gone, so only the exerciser meets this.
        const std::size_t rule = finding.find(": overlapping-text: ");
        const std::size_t toast = finding.find(" > MBProgressHUD > ");
        // The finding is dropped only when the toast is named before the phrase, that is, as the
        // text lying on top. A toast that is itself covered by other text is still reported.
        if (rule != std::string::npos && toast != std::string::npos &&
            toast < finding.find(" over the text "))
            continue;
        text += "\n  " + finding;
    }
    return text.empty() ? "" : "the layout lint found:" + text;
}

// Returns an empty string after a run with no problem, otherwise a report with the replay command
// and the last steps. Meant for one run per object: the generator goes on from where it stands and
// steps_ keeps growing, so a second run would not match its replay line.
std::string ZBExerciser::run(long steps) {
    const std::string replay =
        "scripts/exercise --seed " + std::to_string(seed_) + " --steps " + std::to_string(steps);
    log_ << "exerciser: seed " << seed_ << ", " << steps << " steps (replay: " << replay << ")" << std::endl;
    auto failure = [&](const std::string& what) {
        std::string text = "seed " + std::to_string(seed_) + ", step " + std::to_string(steps_.size()) +
                           ": " + what + "\nreplay: " + replay + "\nthe last steps:";
        // Shows at most the last 25 steps: after 100 steps from is 75, and the report lists steps
        // 76 to 100.
        const std::size_t from = steps_.size() > kStepsShown ? steps_.size() - kStepsShown : 0;
        for (std::size_t i = from; i < steps_.size(); ++i)
            text += "\n  " + std::to_string(i + 1) + ": " + steps_[i];
        return text;
    };
    for (long n = 1; n <= steps; ++n) {
        // Leaves the line open; the text that step() logs completes it.
        log_ << "step " << n << ": ";
        announced_.clear();
        std::string problem;
        try {
            steps_.push_back(step());
            settle();
            problem = check();
            // The order of the tests matters, because reachTabBar() moves the app. It runs only on
            // each 40th step, and only when check() found nothing.
            if (problem.empty() && n % kReachEvery == 0 && !reachTabBar())
                problem = "the tab bar cannot be reached";
        } catch (const std::exception& error) {
            // If step() itself threw, its line was never added, so the announced one stands in for
            // it. If settle() or check() threw, the step is already listed and must not be added
            // twice.
            if (steps_.size() < std::size_t(n)) steps_.push_back(announced_ + " (threw)");
            problem = std::string("an exception: ") + error.what();
        }
        if (!problem.empty()) return failure(problem);
    }
    // Checked once more because the last steps may come after the last multiple of 40. With 0
    // steps this is the only check made.
    if (!reachTabBar()) return failure("the tab bar cannot be reached at the end");
    return "";
}

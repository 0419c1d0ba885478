// The desktop window's event handling, fed synthetic SDL events: the wheel scrolls the innermost scroll
// view under the pointer that can still move its way, Escape goes back as a cancel would, Tab moves
// through the text fields in reading order, typed and pasted text reaches the first responder, a list
// dragged past its end with the mouse settles back, a window minimized and restored sends the app to the
// background and back, and a window at 2× maps its pixels back to points.
#include <gtest/gtest.h>

#ifdef QUILLON_HAVE_SDL2
#include <SDL.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIActionSheet.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIPasteboard.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITextField.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"

namespace {

// Feeds hand-built SDL events to a WindowFrontEnd and checks what they did to scroll views, text
// fields, alerts, focus and the application's state. Small builders zero an event and fill in the
// fields a case needs, and many tests are tables pairing events or steps with the expected result.
// Screen builds the common view tree and takes it down again, because the first responder and the
// visible windows are shared between cases. Tests that use Screen run under a ScopedManualClock,
// so they call ScreenDriver's settle or pass where deferred work or a transition has to run before
// the check.
SDL_Event wheelAt(int x, int y, float across, float down, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    event.wheel.preciseX = across;
    event.wheel.preciseY = down;
    event.wheel.x = int(across);
    event.wheel.y = int(down);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// The modifiers travel inside the event, so a case can say left or right Shift or Ctrl without
// touching SDL's own keyboard state.
SDL_Event keyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
    // terminated. Longer text would be cut by bytes, possibly inside a Chinese character, so keep
    // these strings short.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, so the type decides which member may be filled: a motion carries its
    // position in motion, a press or release in button, together with the left button and a single
    // click.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// Notes when a drag begins and ends, under the name of the scroll view it is attached to. The
// three recorders of a Screen share one log, so a test sees which view was told and in what order.
struct Recorder : UIScrollViewDelegate {
    std::string name;
    // Points at the Screen's own log and has no default target, so it must be set before the first
    // scroll reaches the delegate.
    std::vector<std::string>* log = nullptr;
    void scrollViewWillBeginDragging(UIScrollView&) override { log->push_back(name + " begin"); }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { log->push_back(name + " end"); }
};

// A navigation controller's screen (below its 64-point bar): a vertical page holding a short list, a
// horizontally paging strip, text fields (one hidden, one disabled) and a button.
struct Screen {
    // The page starts below the 64-point bar, so a point in the page lies 64 lower in the window:
    // the button's middle, y 540 in the page, is y 604 there. The list covers window y 64 to 264
    // and the pager 264 to 464.
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> home = std::make_shared<UIViewController>();
    std::shared_ptr<UINavigationController> navigation;
    // The page is 603 points high with 1500 of content, so its largest offset is 897. The list,
    // 200 high with 600 of content, ends at 400. The wheel cases depend on both numbers.
    std::shared_ptr<UIScrollView> page = UIScrollView::create(CGRectMake(0, 0, 375, 603));
    std::shared_ptr<UIScrollView> list = UIScrollView::create(CGRectMake(0, 0, 375, 200));
    std::shared_ptr<UIScrollView> pager = UIScrollView::create(CGRectMake(0, 200, 375, 200));
    std::shared_ptr<UITextField> right = UITextField::create(CGRectMake(200, 420, 150, 30));
    std::shared_ptr<UITextField> left = UITextField::create(CGRectMake(20, 420, 150, 30));
    std::shared_ptr<UITextField> below = UITextField::create(CGRectMake(20, 470, 150, 30));
    std::shared_ptr<UITextField> hidden = UITextField::create(CGRectMake(200, 470, 150, 30));
    // It sits above the other fields, so Tab would reach it first if disabled fields were not
    // skipped.
    std::shared_ptr<UITextField> disabled = UITextField::create(CGRectMake(20, 380, 150, 15));
    std::shared_ptr<UIButton> button = UIButton::create(CGRectMake(20, 520, 100, 40));
    std::vector<std::string> log;
    // Holds the recorders for as long as the Screen lives, so the delegates do not depend on the
    // scroll views to keep them alive.
    std::vector<std::shared_ptr<Recorder>> recorders;
    std::vector<std::shared_ptr<UIWindow>> alertWindows;  // kept alive while the screen is up
    int taps = 0;

    Screen() {
        home->setTitle("Home");
        navigation = UINavigationController::createWithRoot(home);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        home->view()->addSubview(page);
        // Content as wide as the view leaves the page and the list nothing to scroll sideways. The
        // pager is the reverse: three pages wide and exactly as high as its frame, so it cannot
        // move vertically.
        page->setContentSize({375, 1500});
        page->addSubview(list);
        list->setContentSize({375, 600});
        page->addSubview(pager);
        pager->setPagingEnabled(true);
        pager->setContentSize({375 * 3, 200});
        // Added out of reading order on purpose.
        for (const auto& field : {right, below, hidden, left, disabled}) page->addSubview(field);
        hidden->setHidden(true);
        disabled->setEnabled(false);
        page->addSubview(button);
        // The action captures this, and the recorders point at the log member, so a Screen has to
        // stay at the address where it was built; do not copy or move one.
        button->addTarget([this](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
        for (auto& [view, name] :
             {std::pair{page, "page"}, std::pair{list, "list"}, std::pair{pager, "pager"}}) {
            auto recorder = std::make_shared<Recorder>();
            recorder->name = name;
            recorder->log = &log;
            view->setDelegate(recorder);
            recorders.push_back(recorder);
        }
        // Lets pending layout and run loop work finish, so a test starts from a screen at rest.
        ScreenDriver().settle();
    }
    ~Screen() {
        // The first responder is reached through a static call and would carry over into the next
        // case, so it resigns first. The alert windows go next and the main window last, so no
        // case starts with a window of the one before.
        if (auto first = UIResponder::currentFirstResponder()) first->resignFirstResponder();
        for (const auto& alert : alertWindows) alert->setHidden(true);
        window->setHidden(true);
    }
    // The keys are the names the recorders use, so one string in a case picks both the offset and
    // the log entries to expect.
    std::map<std::string, CGPoint> offsets() const {
        return {{"page", page->contentOffset()},
                {"list", list->contentOffset()},
                {"pager", pager->contentOffset()}};
    }
};

}  // namespace

TEST(WindowFrontEndEvents, TheWheelScrollsTheInnermostScrollViewUnderThePointerThatCanMoveItsWay) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> before;
        SDL_Event event;
        // An empty string matches no key of offsets(), so such a case demands that all three views
        // stay where they were.
        const char* moved;  // the scroll view that moves, "" for none
        CGPoint offset;     // its offset after
    };
    // One notch is worth 40 points, so -1 gives an offset of 40 and -2 gives 80. Sideways over the
    // pager a notch turns a whole page of 375 instead.
    const Case cases[] = {
        {"down over the list", nullptr, wheelAt(100, 100, 0, -1), "list", {0, 40}},
        {"two notches down over the list", nullptr, wheelAt(100, 100, 0, -2), "list", {0, 80}},
        {"up over the list at its top: nothing above can move up either",
         nullptr,
         wheelAt(100, 100, 0, 1),
         "",
         {0, 0}},
        {"a flipped wheel up over the list scrolls it down",
         nullptr,
         wheelAt(100, 100, 0, 1, true),
         "list",
         {0, 40}},
        {"down over the list at its end: the page around it",
         [](Screen& s) {
             // 400 is the list's last offset (600 of content less 200 of height), so it has no
             // room left downwards and the wheel passes to the page.
             s.list->setContentOffset({0, 400});
         },
         wheelAt(100, 100, 0, -1),
         "page",
         {0, 40}},
        {"down over the sideways pager: the page around it",
         nullptr,
         wheelAt(100, 300, 0, -1),
         "page",
         {0, 40}},
        {"sideways over the pager turns one page", nullptr, wheelAt(100, 300, 1, 0), "pager", {375, 0}},
        {"sideways over the list: the list cannot, nor the page",
         nullptr,
         wheelAt(100, 100, 1, 0),
         "",
         {0, 0}},
        {"down over the button: the page it lies on", nullptr, wheelAt(50, 600, 0, -1), "page", {0, 40}},
        {"down past the page's end stops at its end",
         [](Screen& s) {
             // Three notches from 880 would reach 1000; the page's end at 897 cuts that short.
             s.page->setContentOffset({0, 880});
         },
         wheelAt(50, 600, 0, -3),
         "page",
         {0, 897}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Screen screen;
        // The starting offsets are read after this step. A view that the case moved itself, such
        // as the list set to 400, is then expected to stay there and not at zero.
        if (c.before) c.before(screen);
        auto before = screen.offsets();
        WindowFrontEnd frontEnd;
        // The result tells whether the window goes on, not whether something scrolled: it is true
        // even for a wheel turn that moves nothing. SDL_QUIT, tested further down, is the event
        // that answers false.
        EXPECT_TRUE(frontEnd.handleEvent(c.event));
        auto after = screen.offsets();
        const std::string moved = c.moved;
        for (const auto& [name, offset] : after) {
            // The views the case does not name are checked too, so a wheel turn that moved both
            // the list and the page would fail.
            const CGPoint expected = name == moved ? c.offset : before[name];
            EXPECT_EQ(offset, expected) << name;
        }
        // As a drag does, to the delegate of the view that moved.
        const std::vector<std::string> heard =
            moved.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{moved + " begin", moved + " end"};
        // A wheel turn that moves nothing must also leave the delegates alone: the expected list
        // is then empty. A turn that moves a view gives one begin and one end, even for several
        // notches.
        EXPECT_EQ(screen.log, heard);
    }
}

TEST(WindowFrontEndEvents, EscapeGoesBackAsTheScreensCancelWould) {
    struct Case {
        const char* what;
        std::function<void(Screen&, std::vector<std::string>&)> setUp;
        std::function<void(Screen&, const std::vector<std::string>&)> check;
    };
    struct SheetListener : UIActionSheetDelegate {
        // Set by the sheet case before its sheet opens, since the answers vector belongs to the
        // loop below and is a new one for each case.
        std::vector<std::string>* answers = nullptr;
        void clickedButtonAtIndex(UIActionSheet& sheet, long index) override {
            answers->push_back(sheet.buttonTitleAtIndex(index));
        }
    };
    auto sheetListener = std::make_shared<SheetListener>();
    const Case cases[] = {
        {"a pushed screen is popped",
         [](Screen& s, auto&) {
             s.navigation->pushViewController(std::make_shared<UIViewController>(), false);
         },
         [](Screen& s, auto&) { EXPECT_EQ(s.navigation->viewControllers().size(), 1u); }},
        {"an alert is answered by its cancel action",
         [](Screen& s, std::vector<std::string>& answers) {
             auto alert = UIAlertController::alertControllerWithTitle("退出？", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             // The default action is added first and the cancel second, so answering with the
             // first action instead of the cancel would record 确定 and fail.
             alert->addAction(
                 UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                [&answers](UIAlertAction&) { answers.push_back("确定"); }));
             alert->addAction(
                 UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel,
                                                [&answers](UIAlertAction&) { answers.push_back("取消"); }));
             s.home->presentViewController(alert, false);
         },
         [](Screen&, const std::vector<std::string>& answers) {
             EXPECT_EQ(answers, (std::vector<std::string>{"取消"}));
             EXPECT_EQ(visibleAlertController(), nullptr);
         }},
        {"an alert without a cancel waits for an answer",
         [](Screen& s, std::vector<std::string>& answers) {
             auto alert = UIAlertController::alertControllerWithTitle("已提交", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             // The single action is a default one. Escape must not choose it on the user's behalf,
             // so the answers stay empty and the alert stays up.
             alert->addAction(UIAlertAction::actionWithTitle(
                 "好", UIAlertActionStyle::Default, [&answers](UIAlertAction&) { answers.push_back("好"); }));
             s.home->presentViewController(alert, false);
         },
         [](Screen&, const std::vector<std::string>& answers) {
             EXPECT_TRUE(answers.empty());
             EXPECT_NE(visibleAlertController(), nullptr);
         }},
        {"an action sheet is answered by its cancel button",
         [sheetListener](Screen& s, std::vector<std::string>& answers) {
             sheetListener->answers = &answers;
             UIActionSheet::create(std::nullopt, sheetListener, "取消", std::nullopt, {"拍照", "相册"})
                 ->showInView(s.home->view());
         },
         [](Screen&, const std::vector<std::string>& answers) {
             EXPECT_EQ(answers, (std::vector<std::string>{"取消"}));
             EXPECT_EQ(UIActionSheet::visibleActionSheet(), nullptr);
         }},
        {"a presented screen is closed",
         [](Screen& s, auto&) { s.home->presentViewController(std::make_shared<UIViewController>(), false); },
         [](Screen& s, auto&) { EXPECT_EQ(s.home->presentedViewController(), nullptr); }},
        {"the first screen stays", [](Screen&, auto&) {},
         [](Screen& s, auto&) {
             // With only the root on the stack and nothing presented, Escape has nowhere to go:
             // the root must stay and its window must stay key.
             EXPECT_EQ(s.navigation->viewControllers().size(), 1u);
             EXPECT_TRUE(s.window->isKeyWindow());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Screen screen;
        std::vector<std::string> answers;
        c.setUp(screen, answers);
        ScreenDriver driver;
        // Half a second on the manual clock lets the opening finish before the key arrives; the
        // same wait after the key lets the closing finish before the check.
        driver.pass(0.5);
        WindowFrontEnd frontEnd;
        EXPECT_TRUE(frontEnd.handleEvent(keyDown(SDLK_ESCAPE)));
        driver.pass(0.5);
        c.check(screen, answers);
        // The alert without a cancel is still up at this point. It has to go before the next case,
        // which would otherwise find it through visibleAlertController and send its Escape there.
        if (auto alert = visibleAlertController()) alert->dismissViewControllerAnimated(false);
        driver.pass(0.5);
    }
}

TEST(WindowFrontEndEvents, TabMovesThroughTheVisibleFieldsInReadingOrderAndTextReachesTheFocusedOne) {
    ScopedManualClock clock;
    Screen screen;
    WindowFrontEnd frontEnd;
    const struct {
        SDL_Event event;
        std::shared_ptr<UITextField> focused;
    } steps[] = {
        {keyDown(SDLK_TAB), screen.left},
        {keyDown(SDLK_TAB), screen.right},
        {keyDown(SDLK_TAB), screen.below},
        {keyDown(SDLK_TAB), screen.left},  // round again; hidden and disabled fields are passed over
        {keyDown(SDLK_TAB, KMOD_LSHIFT), screen.below},
        {keyDown(SDLK_TAB, KMOD_RSHIFT), screen.right},
    };
    // The steps share one focus, so each builds on the one before: forward from below wraps round
    // to left, and Shift+Tab from left wraps back to below. The last step leaves right focused,
    // and the typing below relies on that.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_TRUE(frontEnd.handleEvent(steps[i].event));
        EXPECT_EQ(UIResponder::currentFirstResponder(), steps[i].focused) << "step " << i;
    }

    // A static can be read by a lambda that captures nothing, and the loop below changes it
    // between steps, so the reader returns the current step's text at the time of the paste.
    static std::string clipboard;
    frontEnd.setClipboardReader([] { return clipboard; });
    // This is what a paste falls back on while the desktop's clipboard is empty, which is where
    // the 码 in the table comes from.
    UIPasteboard::generalPasteboard().setString("码");
    // The rows are one continuous session in a single field, so inserting or reordering one
    // changes what the later rows expect. For example, after 你abc码 Left puts the caret before 码,
    // Shift+Left selects c, and typing X replaces it, giving 你abX码. Home and Delete then remove 你,
    // which leaves abX码.
    const struct {
        SDL_Event event;
        std::string clipboard;
        std::string text;
    } typing[] = {
        {typed("你好"), "", "你好"},
        {keyDown(SDLK_BACKSPACE), "", "你"},
        {keyDown(SDLK_v, KMOD_LCTRL), "abc", "你abc"},  // the desktop's clipboard
        {keyDown(SDLK_v, KMOD_RCTRL), "", "你abc码"},   // empty: the app's own pasteboard
        {keyDown(SDLK_v), "xyz", "你abc码"},            // a plain v comes as text input, not a paste
        // The editing keys: the caret moves, Shift selects, typing and pastes replace the selection.
        {keyDown(SDLK_LEFT), "", "你abc码"},
        {keyDown(SDLK_LEFT, KMOD_LSHIFT), "", "你abc码"},
        {typed("X"), "", "你abX码"},
        {keyDown(SDLK_HOME), "", "你abX码"},
        {keyDown(SDLK_DELETE), "", "abX码"},
        {keyDown(SDLK_a), "", "abX码"},  // a plain a is text input too
        {keyDown(SDLK_a, KMOD_LCTRL), "", "abX码"},
        {keyDown(SDLK_v, KMOD_LCTRL), "new", "new"},
        {keyDown(SDLK_LEFT, KMOD_RSHIFT), "", "new"},
        {keyDown(SDLK_BACKSPACE), "", "ne"},
        {keyDown(SDLK_HOME, KMOD_LSHIFT), "", "ne"},
        {keyDown(SDLK_END), "", "ne"},
        {typed("t"), "", "net"},
        {keyDown(SDLK_LEFT, KMOD_LSHIFT), "", "net"},
        {keyDown(SDLK_x, KMOD_LCTRL), "", "ne"},    // Ctrl+X cuts the "t"
        {keyDown(SDLK_UP, KMOD_LSHIFT), "", "ne"},  // Shift+Up selects to the start
        {keyDown(SDLK_v, KMOD_LCTRL), "", "t"},     // the cut "t" comes back over the selection
    };
    // Moves and selections do not change the text, so a wrong one shows up in a later row.
    // Shift+Home selects "ne" and End drops the selection, which "net" after typing t proves. In
    // the last row the clipboard is empty, so the paste takes the app's pasteboard, which by then
    // holds the cut "t" and no longer 码.
    for (const auto& step : typing) {
        clipboard = step.clipboard;
        EXPECT_TRUE(frontEnd.handleEvent(step.event));
        EXPECT_EQ(screen.right->text(), step.text);
    }
    // The general pasteboard is shared by the whole process, so the cut text is removed here
    // before another test pastes.
    UIPasteboard::generalPasteboard().clear();
}

namespace {

// An overlay of the app's kind over the whole window: a dimmed sheet of buttons, or an input alert with a
// field of its own.
class DimmedOverlay : public UIView {
public:
    // Without a field the constructor stops early and field stays null, so callers may use it only
    // on overlays created with true.
    explicit DimmedOverlay(bool withField) : UIView(UIScreen::mainScreen().bounds()) {
        if (!withField) return;
        field = UITextField::create(CGRectMake(40, 300, 295, 30));
        addSubview(field);
    }
    // Escape closes the overlay by taking it out of its superview; the answer true says the
    // gesture was handled and need not be passed on.
    bool accessibilityPerformEscape() override {
        removeFromSuperview();
        return true;
    }
    // Marks the overlay as modal, the standard way for a view to say that what lies beneath it is
    // out of reach while it is up.
    bool accessibilityViewIsModal() const override { return true; }
    std::shared_ptr<UITextField> field;
};

// Everything a person might type while an overlay without a field of its own is up.
std::vector<SDL_Event> keysOverAnOverlay() {
    // The order matters: text before a Tab would land in the focused field, text after it in
    // whichever field Tab had wrongly reached. Select all, cut and paste follow, so a leak would
    // empty the field or leave 粘 in it.
    return {typed("WW"),
            keyDown(SDLK_TAB),
            typed("X"),
            keyDown(SDLK_TAB, KMOD_LSHIFT),
            keyDown(SDLK_BACKSPACE),
            keyDown(SDLK_LEFT),
            keyDown(SDLK_DELETE),
            keyDown(SDLK_a, KMOD_LCTRL),
            keyDown(SDLK_x, KMOD_LCTRL),
            keyDown(SDLK_v, KMOD_LCTRL),
            keyDown(SDLK_RETURN)};
}

}  // namespace

// Typing, Tab and the editing keys over an alert or a sheet reach nothing beneath it: the focused field
// keeps its text and its focus, no other field takes it, and once the overlay goes the keys reach the
// field again.
TEST(WindowFrontEndEvents, KeysOverAnAlertOrASheetLeaveTheFieldBeneathAsItWas) {
    ScopedManualClock clock;
    static std::string clipboard;
    clipboard = "粘";
    using Close = std::function<void()>;
    const struct {
        const char* what;
        // Opens the overlay and returns the step that closes it. That step holds the alert, sheet,
        // overlay or window by shared pointer, so it is still there to be closed after show has
        // returned.
        std::function<Close(Screen&)> show;
    } cases[] = {
        {"an alert with 确定 alone (用户名或密码错误)",
         [](Screen& s) -> Close {
             auto alert = UIAlertController::alertControllerWithTitle(std::nullopt, "用户名或密码错误",
                                                                      UIAlertControllerStyle::Alert);
             alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default));
             s.navigation->presentViewController(alert, false);
             return [alert] { alert->tapActionWithTitle("确定"); };
         }},
        {"a presented action sheet",
         [](Screen& s) -> Close {
             auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                                      UIAlertControllerStyle::ActionSheet);
             sheet->addAction(UIAlertAction::actionWithTitle("拍照", UIAlertActionStyle::Default));
             sheet->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel));
             s.navigation->presentViewController(sheet, false);
             return [sheet] { sheet->tapActionWithTitle("取消"); };
         }},
        {"an older action sheet in a window of its own",
         [](Screen& s) -> Close {
             // No delegate is needed here, because the case looks at the field beneath and not at
             // the answer.
             auto sheet = UIActionSheet::create(std::nullopt, {}, "取消", std::nullopt, {"相册"});
             sheet->showInView(s.home->view());
             return [sheet] { sheet->tapButtonWithTitle("取消"); };
         }},
        {"the app's dimmed sheet over the window",
         [](Screen& s) -> Close {
             auto overlay = std::make_shared<DimmedOverlay>(false);
             s.window->addSubview(overlay);
             return [overlay] { overlay->removeFromSuperview(); };
         }},
        {"the app's alert in a window of its own, made key",
         [](Screen&) -> Close {
             auto window = UIWindow::create(UIScreen::mainScreen().bounds());
             window->setWindowLevel(UIWindowLevelAlert);
             window->setRootView(std::make_shared<DimmedOverlay>(false));
             // Making the overlay's window key takes that role from the screen's window, yet the
             // first responder must stay in the window below.
             window->makeKeyAndVisible();
             return [window] { window->setHidden(true); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        WindowFrontEnd frontEnd;
        frontEnd.setClipboardReader([] { return clipboard; });
        // The field gets its focus and its text before the overlay opens, so what is checked
        // afterwards is what was there already.
        ASSERT_TRUE(screen.right->becomeFirstResponder());
        frontEnd.handleEvent(typed("abc"));
        auto close = c.show(screen);
        ScreenDriver driver;
        driver.settle();
        // The front end must still accept the keys and answer true, although they change nothing.
        for (const auto& event : keysOverAnOverlay()) EXPECT_TRUE(frontEnd.handleEvent(event));
        // The driver's own typing and key verbs keep to the same rule and report false, so a
        // scripted run cannot write under an alert either.
        EXPECT_FALSE(driver.typeText("W"));
        EXPECT_FALSE(driver.pressKey("backspace"));
        EXPECT_EQ(screen.right->text(), "abc");
        EXPECT_EQ(screen.left->text(), "");
        EXPECT_EQ(screen.below->text(), "");
        EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
        close();
        driver.pass(1);
        // The field never lost the focus in this test, so it is expected to hold it both before
        // and after the close; the d typed next shows that the block on the keys has gone as well.
        EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
        frontEnd.handleEvent(typed("d"));
        EXPECT_EQ(screen.right->text(), "abcd");
    }
}

// An overlay with a field of its own (an input alert): Tab reaches that field and no other, and the keys
// go to it while the field beneath keeps its text.
TEST(WindowFrontEndEvents, AnOverlaysOwnFieldTakesTheKeys) {
    ScopedManualClock clock;
    Screen screen;
    WindowFrontEnd frontEnd;
    ASSERT_TRUE(screen.right->becomeFirstResponder());
    frontEnd.handleEvent(typed("abc"));
    auto overlay = std::make_shared<DimmedOverlay>(true);
    screen.window->addSubview(overlay);
    ScreenDriver().settle();
    // Tab moves from the field beneath into the overlay's, which takes 42. The second Tab finds no
    // other field to go to, so Backspace leaves 4. Shift+Tab stays as well, and 0 makes it 40.
    for (const auto& event : {keyDown(SDLK_TAB), typed("42"), keyDown(SDLK_TAB), keyDown(SDLK_BACKSPACE),
                              keyDown(SDLK_TAB, KMOD_LSHIFT), typed("0")})
        EXPECT_TRUE(frontEnd.handleEvent(event));
    EXPECT_EQ(UIResponder::currentFirstResponder(), overlay->field);
    EXPECT_EQ(overlay->field->text(), "40");
    EXPECT_EQ(screen.right->text(), "abc");
    EXPECT_EQ(screen.left->text(), "");
    overlay->removeFromSuperview();
}

namespace {

// An input alert over the screen, or in a window of its own at the alert level.
std::shared_ptr<DimmedOverlay> showInputAlert(Screen& screen, bool ownWindow) {
    // The overlay is returned with its field unfocused; the caller decides how, or whether, the
    // focus goes in.
    auto overlay = std::make_shared<DimmedOverlay>(true);
    if (ownWindow) {
        auto window = UIWindow::create(UIScreen::mainScreen().bounds());
        window->setWindowLevel(UIWindowLevelAlert);
        window->setRootView(overlay);
        window->makeKeyAndVisible();
        // The screen keeps the window, as the local pointer ends here, and its destructor hides it
        // if the test has not.
        screen.alertWindows.push_back(window);
    } else {
        screen.window->addSubview(overlay);
    }
    ScreenDriver().settle();
    return overlay;
}

// The input alert's OK: its field resigns, the alert goes.
void confirmInputAlert(DimmedOverlay& overlay) {
    // The resign comes while the alert is still up, so for a moment nothing has the focus; it must
    // still be given back once the view is removed.
    overlay.field->resignFirstResponder();
    overlay.removeFromSuperview();
}

}  // namespace

// Once an input alert whose own field took the focus is gone, the field beneath is first responder again
// with its text as it was, and takes the next key: however the focus went into the alert, however the
// alert went, and whether the next frame or the next key comes first.
TEST(WindowFrontEndEvents, AnOverlaysFieldGivesTheFocusBackWhenTheOverlayGoes) {
    ScopedManualClock clock;
    using Step = std::function<void(WindowFrontEnd&, DimmedOverlay&)>;
    // The tables are multiplied: three ways into the alert, five ways out and two orders
    // afterwards make 30 runs, each on a fresh Screen.
    const struct {
        const char* how;
        Step focus;
    } focusings[] = {
        {"by code", [](WindowFrontEnd&, DimmedOverlay& o) { EXPECT_TRUE(o.field->becomeFirstResponder()); }},
        {"by Tab", [](WindowFrontEnd& f, DimmedOverlay&) { f.handleEvent(keyDown(SDLK_TAB)); }},
        {"by a click",
         [](WindowFrontEnd& f, DimmedOverlay&) {
             // The alert's field spans x 40 to 335 and y 300 to 330 in the window, so (100, 315)
             // is inside it. At scale 1, pixels and points are the same.
             f.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 315));
             f.handleEvent(mouse(SDL_MOUSEBUTTONUP, 100, 315));
         }},
    };
    const struct {
        const char* how;
        bool ownWindow;
        // The closings differ in what is left behind. OK resigns and removes, Cancel removes a
        // field that still has the focus, the fade leaves the overlay in the tree at alpha 0, and
        // hiding the window leaves the overlay as its root view.
        Step close;
    } closings[] = {
        {"OK", false, [](WindowFrontEnd&, DimmedOverlay& o) { confirmInputAlert(o); }},
        {"Cancel, leaving its field first", false,
         [](WindowFrontEnd&, DimmedOverlay& o) { o.removeFromSuperview(); }},
        {"Escape", false, [](WindowFrontEnd& f, DimmedOverlay&) { f.handleEvent(keyDown(SDLK_ESCAPE)); }},
        {"a fade before its removal", false, [](WindowFrontEnd&, DimmedOverlay& o) { o.setAlpha(0); }},
        {"its own window hidden", true,
         [](WindowFrontEnd&, DimmedOverlay& o) { o.window()->setHidden(true); }},
    };
    for (const bool frameFirst : {true, false})
        for (const auto& focusing : focusings)
            for (const auto& closing : closings) {
                SCOPED_TRACE(std::string("focus ") + focusing.how + ", closed by " + closing.how +
                             (frameFirst ? ", a frame first" : ", a key first"));
                Screen screen;
                WindowFrontEnd frontEnd;
                ASSERT_TRUE(screen.right->becomeFirstResponder());
                frontEnd.handleEvent(typed("abc"));
                auto overlay = showInputAlert(screen, closing.ownWindow);
                focusing.focus(frontEnd, *overlay);
                frontEnd.handleEvent(typed("42"));
                EXPECT_EQ(overlay->field->text(), "42");
                EXPECT_EQ(screen.right->text(), "abc");
                closing.close(frontEnd, *overlay);
                // With a frame first, the focus must be back before a key is pressed. Without it,
                // the key itself arrives before the run loop has had a turn, and must still reach
                // the field beneath.
                if (frameFirst) {
                    ScreenDriver().settle();
                    EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
                }
                frontEnd.handleEvent(typed("d"));
                EXPECT_EQ(screen.right->text(), "abcd");
                // The d must not also end up in the alert's field, which still exists because the
                // test holds the overlay.
                EXPECT_EQ(overlay->field->text(), "42");
                EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
            }
}

// The focus goes back only where it was taken by an overlay, to a field that is still there to take it:
// not to one removed, hidden or disabled meanwhile, not over another field focused on purpose meanwhile,
// and never after a plain resign.
TEST(WindowFrontEndEvents, TheFocusGoesBackOnlyWhereAnOverlayTookIt) {
    ScopedManualClock clock;
    using Focused = std::shared_ptr<UITextField> Screen::*;
    const struct {
        const char* meanwhile;
        std::function<void(Screen&)> change;
        // A pointer to a member, since each case builds its own Screen; a null one stands for no
        // focus at all.
        Focused focused;  // after the alert has gone; null: none
    } cases[] = {
        {"nothing", [](Screen&) {}, &Screen::right},
        {"the field removed", [](Screen& s) { s.right->removeFromSuperview(); }, nullptr},
        {"the field hidden", [](Screen& s) { s.right->setHidden(true); }, nullptr},
        {"the field disabled", [](Screen& s) { s.right->setEnabled(false); }, nullptr},
        {"another field beneath focused by code", [](Screen& s) { s.left->becomeFirstResponder(); },
         &Screen::left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        Screen screen;
        ASSERT_TRUE(screen.right->becomeFirstResponder());
        auto overlay = showInputAlert(screen, false);
        ASSERT_TRUE(overlay->field->becomeFirstResponder());
        // The change happens while the alert's field has the focus. In the last case left takes it
        // from there, so the later resign of the alert's field finds nothing to give up and left
        // keeps it.
        c.change(screen);
        confirmInputAlert(*overlay);
        ScreenDriver().settle();
        EXPECT_EQ(UIResponder::currentFirstResponder(),
                  c.focused ? std::shared_ptr<UIResponder>(screen.*c.focused) : nullptr);
    }

    // A plain resign, before any overlay and after the focus came back from one, stays a resign.
    Screen screen;
    WindowFrontEnd frontEnd;
    ASSERT_TRUE(screen.right->becomeFirstResponder());
    // No overlay is up or about to open, so this resign must not be remembered as a focus to
    // restore.
    screen.right->resignFirstResponder();
    ScreenDriver().settle();
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
    ASSERT_TRUE(screen.right->becomeFirstResponder());
    auto overlay = showInputAlert(screen, false);
    ASSERT_TRUE(overlay->field->becomeFirstResponder());
    confirmInputAlert(*overlay);
    ScreenDriver().settle();
    EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
    // The focus has just come back from an alert; this second resign checks that the return was
    // used up and does not happen again. The d typed next finds no first responder, so the field
    // stays empty.
    screen.right->resignFirstResponder();
    ScreenDriver().settle();
    frontEnd.handleEvent(typed("d"));
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
    EXPECT_EQ(screen.right->text(), "");
}

// An overlay opened from another one's field: each gives the focus back to the field it took it from.
TEST(WindowFrontEndEvents, NestedOverlaysGiveTheFocusBackOneAtATime) {
    ScopedManualClock clock;
    Screen screen;
    ASSERT_TRUE(screen.right->becomeFirstResponder());
    auto outer = showInputAlert(screen, false);
    ASSERT_TRUE(outer->field->becomeFirstResponder());
    // The inner alert has a window of its own while the outer one lies in the screen's window, so
    // the chain of returns crosses windows: right to outer to inner, and back the same way.
    auto inner = showInputAlert(screen, true);
    ASSERT_TRUE(inner->field->becomeFirstResponder());
    inner->window()->setHidden(true);
    ScreenDriver().settle();
    EXPECT_EQ(UIResponder::currentFirstResponder(), outer->field);
    confirmInputAlert(*outer);
    ScreenDriver().settle();
    EXPECT_EQ(UIResponder::currentFirstResponder(), screen.right);
}

namespace {

// A screen presented over another (a photo picker): it stands over the screen while shown.
class ModalScreen : public UIViewController {
public:
    // Modal only while it is presented: once dismissed it has no presenting controller and no
    // longer blocks what lies beneath.
    bool accessibilityViewIsModal() const override { return presentingViewController() != nullptr; }
};

// A screen that ends editing as it is covered, as a screen does when a picker is presented over it.
class EndsEditingWhenCovered : public UIViewController {
public:
    // Runs as the cover is about to come up, so the field resigns during the presentation itself
    // and not in a separate step before it.
    void viewWillDisappear(bool) override { view()->endEditing(true); }
};

}  // namespace

// A field that gives up the focus as a sheet or a picker opens over it (its screen ends editing first, or
// as it is covered) gets the focus back once that overlay is gone, as after an alert; a sheet that opens
// a picker as it goes hands the wait on to the picker. A resign that no overlay follows in the same turn
// stays a resign.
TEST(WindowFrontEndEvents, AFieldThatGaveUpTheFocusForASheetOrAPickerGetsItBack) {
    ScopedManualClock clock;
    struct Case {
        const char* what;
        // Resigns the field and opens what covers it; answers the step that closes it.
        std::function<std::function<void()>(Screen&)> open;
        bool focusBack;
    };
    const Case cases[] = {
        {"a sheet opened after ending editing",
         [](Screen& s) -> std::function<void()> {
             // No settle stands between this and the sheet, so both fall in the same turn of the
             // run loop; that is what ties the resign to the sheet.
             s.home->view()->endEditing(true);
             auto sheet = showInputAlert(s, true);  // in a window of its own, without focusing its field
             return [sheet] { sheet->window()->setHidden(true); };
         },
         true},
        {"a picker presented over a screen that ends editing as it is covered",
         [](Screen& s) -> std::function<void()> {
             auto covered = std::make_shared<EndsEditingWhenCovered>();
             // Adding the field here takes it out of the page, so it now belongs to the screen
             // that is about to be covered. It is focused again once the push has settled.
             covered->view()->addSubview(s.right);
             s.navigation->pushViewController(covered, false);
             ScreenDriver().settle();
             EXPECT_TRUE(s.right->becomeFirstResponder());
             auto picker = std::make_shared<ModalScreen>();
             covered->presentViewController(picker, true);
             // The presentation is animated, so the manual clock has to move on by the
             // transition's length before the picker counts as fully up.
             ScreenDriver().pass(kUIViewControllerTransitionDuration);
             return [covered] {
                 covered->dismissViewControllerAnimated(true);
                 ScreenDriver().pass(kUIViewControllerTransitionDuration);
             };
         },
         true},
        {"a sheet that presents a picker as it goes",
         [](Screen& s) -> std::function<void()> {
             s.home->view()->endEditing(true);
             auto sheet = showInputAlert(s, true);
             auto picker = std::make_shared<ModalScreen>();
             // The sheet goes and the picker comes without a turn in between. If the field took
             // the focus back when the sheet went, it would have it under the picker, which the
             // check below rules out.
             sheet->window()->setHidden(true);
             s.navigation->presentViewController(picker, true);
             ScreenDriver().pass(kUIViewControllerTransitionDuration);
             EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr) << "focus back under the picker";
             return [&s] {
                 s.navigation->dismissViewControllerAnimated(true);
                 ScreenDriver().pass(kUIViewControllerTransitionDuration);
             };
         },
         true},
        {"a sheet that presents a picker as it goes, the picker closed in the same turn",
         [](Screen& s) -> std::function<void()> {
             s.home->view()->endEditing(true);
             auto sheet = showInputAlert(s, true);
             auto picker = std::make_shared<ModalScreen>();
             sheet->window()->setHidden(true);
             s.navigation->presentViewController(picker, true);
             // The dismissal is asked for before the presentation has had time to run. The close
             // step then only lets the time pass, after which the focus must still come back.
             s.navigation->dismissViewControllerAnimated(true);
             return [] { ScreenDriver().pass(kUIViewControllerTransitionDuration); };
         },
         true},
        {"a sheet and the picker it opened over the screen, closed in one turn",
         [](Screen& s) -> std::function<void()> {
             s.home->view()->endEditing(true);
             auto sheet = showInputAlert(s, true);
             auto picker = std::make_shared<ModalScreen>();
             s.navigation->presentViewController(picker, true);
             ScreenDriver().pass(kUIViewControllerTransitionDuration);
             return [&s, sheet] {
                 // Here two covers go in the same turn, the sheet at once and the picker with an
                 // animation. The focus has to be back after both, whichever finishes first.
                 sheet->window()->setHidden(true);
                 s.navigation->dismissViewControllerAnimated(true);
                 ScreenDriver().settle();
                 ScreenDriver().pass(kUIViewControllerTransitionDuration);
             };
         },
         true},
        {"a resign, then a sheet a turn later",
         [](Screen& s) -> std::function<void()> {
             s.home->view()->endEditing(true);
             // This settle is the whole difference from the first case: the turn ends with no
             // overlay in sight, so the resign is final and the later sheet has no focus to
             // return.
             ScreenDriver().settle();
             auto sheet = showInputAlert(s, true);
             return [sheet] { sheet->window()->setHidden(true); };
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        WindowFrontEnd frontEnd;
        ASSERT_TRUE(screen.right->becomeFirstResponder());
        frontEnd.handleEvent(typed("abc"));
        auto close = c.open(screen);
        EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
        close();
        ScreenDriver().settle();
        EXPECT_EQ(UIResponder::currentFirstResponder(),
                  c.focusBack ? std::shared_ptr<UIResponder>(screen.right) : nullptr);
        frontEnd.handleEvent(typed("d"));
        // The typed d is a second proof: it makes abcd where the focus came back, and is lost
        // where nothing has it.
        EXPECT_EQ(screen.right->text(), c.focusBack ? "abcd" : "abc");
    }
}

TEST(WindowFrontEndEvents, AtTwiceTheSizePixelsMapBackToPointsForTapsAndDrags) {
    ScopedManualClock clock;
    Screen screen;
    WindowFrontEnd frontEnd(2);
    // The button's middle at (70, 604) points is (140, 1208) in the window's pixels.
    EXPECT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 140, 1208)));
    EXPECT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONUP, 140, 1208)));
    EXPECT_EQ(screen.taps, 1);
    // A drag of 200 pixels up the list moves it 100 points.
    EXPECT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 200, 400)));
    // The moves go up in steps of 20 pixels, 10 points each. From 400 to 200 pixels is y 200 to
    // 100 in points, inside the list throughout, and the full 100 must arrive in its offset.
    for (int y = 380; y >= 200; y -= 20) EXPECT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEMOTION, 200, y)));
    EXPECT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONUP, 200, 200)));
    EXPECT_EQ(screen.list->contentOffset(), CGPointMake(0, 100));
    // The count is still the one from the click above, so the drag was not taken for a tap.
    EXPECT_EQ(screen.taps, 1);
    // The wheel's pointer too: (200, 200) pixels is the list.
    EXPECT_TRUE(frontEnd.handleEvent(wheelAt(200, 200, 0, -1)));
    // The drag left the list at 100 and one notch adds 40 points. The step is not divided by the
    // scale; only the pointer's position is.
    EXPECT_EQ(screen.list->contentOffset(), CGPointMake(0, 140));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(frontEnd.handleEvent(quit));
}

namespace {

// A 20-row list under the navigation bar whose drag past its end asks for another page, as a load-more
// footer does; the page (no new rows) arrives on the main queue and reloads the list, which takes the
// touched row out of the window.
class PagedRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::string> log;
    long selected = 0;

    // Twenty rows of 44 points make 880 of content in a table 603 high, so the list can scroll 277
    // points before the drag pulls it past its end.
    long numberOfRowsInSection(UITableView&, long) override { return 20; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        // A reload can take cells from the reuse pool; a new one is made only when the pool has
        // none.
        return cell ? cell : UITableViewCell::create(UITableViewCellStyle::Default, "row");
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44; }
    // Counts selections so the test can tell that a drag begun on the last row does not select it
    // when the button is let go.
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override { ++selected; }
    void scrollViewWillBeginDragging(UIScrollView&) override { log.push_back("begin dragging"); }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { log.push_back("end dragging"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { log.push_back("end decelerating"); }
};

}  // namespace

TEST(WindowFrontEndEvents, AListDraggedPastItsEndWithTheMouseSettlesBackWhereverItIsLetGo) {
    struct Case {
        const char* what;
        int lastY;    // where the pointer goes last, in window pixels (above 0 is outside the window)
        double rest;  // seconds the button is held still before it is let go
    };
    const Case cases[] = {
        {"drag up, rest while a page arrives, let go", 200, 1},
        {"drag up out of the window, rest, let go outside it", -150, 1},
        {"drag up and let go at once", 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        auto window = UIWindow::create(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto rows = std::make_shared<PagedRows>();
        auto table = UITableView::create(CGRectMake(0, 64, 375, 603));
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        // Starting at the end means the whole upward drag pulls past it.
        table->setContentOffset(table->maximumContentOffset());
        int pagesAsked = 0;
        table->addScrollListener([&](UIScrollView& scroll, UIScrollViewEvent event) {
            // Only the user's own drag may ask for a page, not the offset set above or the
            // movement back, and the counter limits it to one request.
            if (event != UIScrollViewEvent::DidScroll || !scroll.isDragging() || pagesAsked > 0) return;
            if (scroll.contentOffset().y < scroll.maximumContentOffset().y + 44) return;
            ++pagesAsked;
            // The reload runs later from the main queue. A weak pointer lets it do nothing if the
            // table has gone by then, where a strong one would keep the table alive until the
            // queue ran.
            std::weak_ptr<UITableView> weak = table;
            DispatchQueue::main()->async([weak] {
                if (auto list = weak.lock()) list->reloadData();
            });
        });
        window->layoutIfNeeded();

        WindowFrontEnd frontEnd;
        // The table ends at window y 667, so its last row covers y 623 to 667 and the press at 640
        // lands on it.
        ASSERT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 180, 640)));  // on the last row
        for (int y = 620; y >= c.lastY; y -= 20) {
            ASSERT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEMOTION, 180, y)));
            // Lets the queued reload run in the middle of the drag, so the touched row is replaced
            // while the button is still down.
            RunLoop::main().runUntilIdle();  // the window's loop runs between events
        }
        // The loop goes in steps of 20 from 620 and stops at -140 when the target is -150, so one
        // more motion reaches the exact place. For 200 it repeats the last position.
        ASSERT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEMOTION, 180, c.lastY)));
        // Shows the list really is well past its end before the release; otherwise the check that
        // it settled back would prove nothing.
        EXPECT_GT(table->contentOffset().y, table->maximumContentOffset().y + 100);
        clock.advance(c.rest);
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(frontEnd.handleEvent(mouse(SDL_MOUSEBUTTONUP, 180, c.lastY)));
        RunLoop::main().runUntilIdle();

        EXPECT_EQ(pagesAsked, 1);
        // The release must bring the list exactly to its end even though the row first pressed was
        // reloaded away during the drag.
        EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
        EXPECT_FALSE(table->isDragging());
        // A window still tracking would mean that it had missed the end of the touch, in
        // particular when the button was let go above its top edge.
        EXPECT_FALSE(window->isTracking());
        EXPECT_EQ(rows->selected, 0);
        // One begin, one end and one end of deceleration, whether the list was held for a second
        // or let go at once; the reload in between must not end the drag or start another.
        EXPECT_EQ(rows->log,
                  (std::vector<std::string>{"begin dragging", "end dragging", "end decelerating"}));
        window->setHidden(true);
    }
}

namespace {

class LifeCycle : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
};

SDL_Event windowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

}  // namespace

TEST(WindowFrontEndEvents, AWindowPutAwayAndBroughtBackSendsTheAppToTheBackgroundAndBack) {
    // The order inside each pair is part of the rule: the app resigns before it enters the
    // background, and enters the foreground before it becomes active.
    const std::vector<std::string> away{"resign", "background"}, back{"foreground", "active"}, none{};
    struct Step {
        SDL_WindowEventID event;
        std::vector<std::string> heard;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"minimized and restored", {{SDL_WINDOWEVENT_MINIMIZED, away}, {SDL_WINDOWEVENT_RESTORED, back}}},
        {"unmapped and mapped, as without a window manager",
         {{SDL_WINDOWEVENT_HIDDEN, away}, {SDL_WINDOWEVENT_SHOWN, back}}},
        {"each said twice, as a window manager may",
         {{SDL_WINDOWEVENT_MINIMIZED, away},
          {SDL_WINDOWEVENT_HIDDEN, none},
          {SDL_WINDOWEVENT_SHOWN, back},
          {SDL_WINDOWEVENT_RESTORED, none}}},
        {"shown, restored from a maximized size, focus lost and gained: still in use",
         {{SDL_WINDOWEVENT_SHOWN, none},
          {SDL_WINDOWEVENT_RESTORED, none},
          {SDL_WINDOWEVENT_FOCUS_LOST, none},
          {SDL_WINDOWEVENT_FOCUS_GAINED, none}}},
    };
    auto& app = UIApplication::sharedApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The application object is shared by the process, so each case starts from a reset one
        // with a delegate of its own. Becoming active reports a call too, which is cleared before
        // the events begin.
        app.resetForTesting();
        auto delegate = std::make_shared<LifeCycle>();
        app.setDelegate(delegate);
        app.becomeActive();
        delegate->calls.clear();
        WindowFrontEnd frontEnd;
        for (const auto& step : c.steps) {
            EXPECT_TRUE(frontEnd.handleEvent(windowEvent(step.event)));
            EXPECT_EQ(delegate->calls, step.heard) << "after window event " << int(step.event);
            // Emptied after each event, so a repeated message must bring no calls at all: HIDDEN
            // after MINIMIZED expects an empty list, and so does RESTORED after SHOWN.
            delegate->calls.clear();
        }
        // Every sequence in the table ends with the window in use, so the state is active even
        // where no callback was heard.
        EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
    }
    app.resetForTesting();
}

TEST(WindowFrontEndEvents, AResizedWindowSnapsToAWholeScale) {
    // The smaller of the two ratios to 375 by 667 is rounded to a whole number. 800 by 1300 gives
    // 2.13 and 1.95, so 2; 1125 by 900 gives 3 and 1.35, so 1. A window below one screen, such as
    // 300 by 500, still gets 1, and the largest stops at kMaximumScale.
    const struct {
        int width, height, scale;
    } cases[] = {{375, 667, 1},
                 {300, 500, 1},
                 {750, 1334, 2},
                 {800, 1300, 2},
                 {1125, 900, 1},
                 {1125, 2001, 3},
                 {4000, 8000, WindowFrontEnd::kMaximumScale}};
    for (const auto& c : cases) {
        WindowFrontEnd frontEnd;
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.data1 = c.width;
        resized.window.data2 = c.height;
        EXPECT_TRUE(frontEnd.handleEvent(resized));
        EXPECT_EQ(frontEnd.scale(), c.scale) << c.width << " x " << c.height;
    }
    // On a display the host has measured, no larger than fits it.
    WindowFrontEnd frontEnd;
    // 1000 by 1700 gives ratios of 2.67 and 2.55, which round to 3, but a scale of 3 needs 2001
    // pixels of height and the display has 1800. The largest scale that fits is 2.
    frontEnd.setDisplayArea(CGSize{1280, 1800});
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1000;
    resized.window.data2 = 1700;
    EXPECT_TRUE(frontEnd.handleEvent(resized));
    EXPECT_EQ(frontEnd.scale(), 2);
}

#else

// Keeps the suite visible in a build without SDL2 as a skipped test with its reason, instead of
// having it vanish from the results.
TEST(WindowFrontEndEvents, NeedsSDL2) {
    GTEST_SKIP() << "this build has no SDL2, so no desktop window front end to feed events to";
}

#endif

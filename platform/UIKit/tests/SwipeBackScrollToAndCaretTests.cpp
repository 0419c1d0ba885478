// The full-screen swipe back through real touches, the driver scrolling to a view or a text that is
// not built yet, and the text inputs' caret in their tint colour.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {

// A fresh window, driver and manual clock for each test. Members are built in the order written
// and destroyed in reverse, so the clock is in place before the window and driver exist and
// outlives them; keep it first.
struct Stage {
    ScopedManualClock clock;
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    ScreenDriver driver;
    Stage() { window->makeKeyAndVisible(); }
    // Runs while all members are still alive, so the root controller is let go and the window
    // hidden under the manual clock.
    ~Stage() {
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
};

// ---- Swipe back -------------------------------------------------------------------------------------

struct SwipeCase {
    const char* name;
    // Passed as it stands to the driver's execute().
    const char* command;
    // Prepares the pushed screen (and the navigation controller) before the swipe.
    std::function<void(UINavigationController&, UIViewController& pushed)> prepare;
    // Whether the swipe must lead back to the root screen.
    bool pops;
};

}  // namespace

// Each case pushes a screen, changes it if needed, swipes once and reads the title on top. The
// stroke reports "ok" whether or not anything pops, so the title is the real check.
TEST(SwipeBack, ARightwardDragAnywherePopsUnlessTurnedOffOrTakenByAScrollView) {
    int buttonTaps = 0;
    // The content is three screens wide. At offset 200 a rightward drag still has content to bring
    // in, so the scroll view takes it; at offset 0 there is nothing further left and the drag is
    // free to pop the screen.
    auto fillWithScroll = [](UIViewController& screen, CGFloat offsetX) {
        auto scroll = UIScrollView::create(screen.view()->bounds());
        scroll->setContentSize({screen.view()->bounds().size.width * 3, scroll->bounds().size.height});
        scroll->setContentOffset({offsetX, 0});
        screen.view()->addSubview(scroll);
    };
    const std::vector<SwipeCase> cases{
        {"plain screen", "swipe right", nullptr, true},
        {"the screen turned it off", "swipe right",
         [](UINavigationController&, UIViewController& s) { s.setInteractivePopDisabled(true); }, false},
        {"the navigation controller turned it off", "swipe right",
         [](UINavigationController& n, UIViewController&) { n.setInteractivePopGestureEnabled(false); },
         false},
        {"leftward", "swipe left", nullptr, false},
        {"downward", "swipe down", nullptr, false},
        {"starting on a button, which does not fire", "swipe right",
         [&](UINavigationController&, UIViewController& s) {
             // The button fills the screen, so the swipe starts on it wherever the driver puts the
             // finger down. The screen must pop and the button's action must not run.
             auto button = UIButton::create(s.view()->bounds());
             button->addTarget([&](UIControl&) { ++buttonTaps; }, UIControlEventTouchUpInside);
             s.view()->addSubview(button);
         },
         true},
        {"over a scroll view that can scroll right", "swipe right",
         [&](UINavigationController&, UIViewController& s) { fillWithScroll(s, 200); }, false},
        {"over a scroll view at its left edge", "swipe right",
         [&](UINavigationController&, UIViewController& s) { fillWithScroll(s, 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a screen popped or a gesture turned off in one case cannot
        // affect the next.
        Stage stage;
        auto root = std::make_shared<UIViewController>();
        root->setTitle("root");
        auto pushed = std::make_shared<UIViewController>();
        pushed->setTitle("pushed");
        auto nav = UINavigationController::createWithRoot(root);
        stage.window->setRootViewController(nav);
        nav->pushViewController(pushed, false);
        stage.driver.settle();
        // Cases without preparation hold nullptr, and calling an empty std::function throws.
        if (c.prepare) c.prepare(*nav, *pushed);
        buttonTaps = 0;

        EXPECT_EQ(stage.driver.execute(c.command), "ok");
        // Time moves only when the driver passes it. Going 0.05 beyond the transition's length
        // lets a pop finish before the title is read.
        stage.driver.pass(kUIViewControllerTransitionDuration + 0.05);
        EXPECT_EQ(stage.driver.topTitle(), c.pops ? "root" : "pushed");
        EXPECT_EQ(buttonTaps, 0);
        // Only the cases that popped are now on the root screen, where the second swipe makes
        // sense.
        if (!c.pops) continue;
        // On the root screen there is nothing to go back to.
        EXPECT_EQ(stage.driver.execute("swipe right"), "ok");
        stage.driver.pass(kUIViewControllerTransitionDuration + 0.05);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
}

// Complements the table above: besides not popping, the drag has to reach the scroll view and move
// its content.
TEST(SwipeBack, TheScrollViewKeepsItsDragAndScrolls) {
    Stage stage;
    auto root = std::make_shared<UIViewController>();
    auto pushed = std::make_shared<UIViewController>();
    auto nav = UINavigationController::createWithRoot(root);
    stage.window->setRootViewController(nav);
    nav->pushViewController(pushed, false);
    stage.driver.settle();
    auto scroll = UIScrollView::create(pushed->view()->bounds());
    scroll->setContentSize({scroll->bounds().size.width * 3, scroll->bounds().size.height});
    // Far enough from the left edge for the whole stroke: 300 - 120 = 180, without reaching 0.
    scroll->setContentOffset({300, 0});
    pushed->view()->addSubview(scroll);

    EXPECT_EQ(stage.driver.execute("swipe right"), "ok");
    EXPECT_EQ(scroll->contentOffset().x, 180);  // the 120 pt stroke moved the content
    // Long enough for a wrongly started pop to show in the navigation stack.
    stage.driver.pass(1);
    EXPECT_EQ(nav->topViewController().get(), pushed.get());
}

// ---- Scrolling to a view or a text --------------------------------------------------------------------

namespace {
// Data source and delegate in one. It notes which rows the table asks for and which are chosen, so
// a test can tell how far the table was scrolled and what a tap hit.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::set<long> asked;
    std::vector<long> selected;
    // The texts run from "Row 0" to "Row 99", so "Row 100" is a text that no amount of scrolling
    // finds.
    long numberOfRowsInSection(UITableView&, long) override { return 100; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& ip) override {
        asked.insert(ip.row);
        // Comes back null when there is no cell to reuse, and then a new one is made.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "row");
        // Set on each request, because a reused cell still carries the text of its earlier row.
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override { selected.push_back(ip.row); }
};
}  // namespace

// The driver cannot look up a row whose cell does not exist yet; it has to scroll until the table
// builds it. The test follows that through the rows asked for, first downwards, then back up, then
// for a text that is nowhere.
TEST(DriverScrollsTo, ATextTheTableHasNotBuiltThenTapsIt) {
    Stage stage;
    auto rows = std::make_shared<Rows>();
    auto table = UITableView::create(CGRectMake(0, 64, 375, 554));
    table->setDataSource(rows);
    table->setDelegate(rows);
    stage.window->addSubview(table);
    table->reloadData();
    stage.driver.settle();
    // Precondition: had row 80 been built already, finding it would prove nothing about scrolling.
    ASSERT_FALSE(rows->asked.count(80));

    EXPECT_EQ(stage.driver.execute("scrollto Row 80"), "ok");
    auto row = stage.driver.findViewWithText("Row 80");
    ASSERT_TRUE(row);
    // Both rectangles are converted to screen coordinates so they can be compared; the row must
    // lie wholly inside the table and not just touch its edge.
    const CGRect shown = row->convertRectToScreen(row->bounds());
    const CGRect area = table->convertRectToScreen(table->bounds());
    EXPECT_TRUE(CGRectContainsRect(area, shown)) << NSStringFromCGRect(shown);
    EXPECT_FALSE(rows->asked.count(99)) << "scrolled step by step, stopping once the row showed";
    EXPECT_EQ(stage.driver.execute("tap Row 80"), "ok");
    // Exactly one selection, of the right row: neither the scrolling nor the tap chose another.
    EXPECT_EQ(rows->selected, (std::vector<long>{80}));

    // A row above the current place: the driver scrolls on to the end, then back.
    EXPECT_TRUE(stage.driver.scrollToText("Row 3"));
    EXPECT_TRUE(stage.driver.findViewWithText("Row 3"));

    // A failed search is reported as text by execute(), and only after the table has been scrolled
    // through.
    EXPECT_EQ(stage.driver.execute("scrollto Row 100"),
              "error: no view with text \"Row 100\" after scrolling");
    EXPECT_EQ(table->contentOffset().y, table->minimumContentOffset().y);  // searched both ways
    EXPECT_EQ(stage.driver.execute("scrollto"), "error: scrollto needs a text");
}

TEST(DriverScrollsTo, AViewFarDownEvenWhenAButtonCoversTheScrollView) {
    Stage stage;
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 600));
    scroll->setContentSize({375, 3000});
    int taps = 0;
    // A button filling the content: a finger put down there would press it, so the driver drags the
    // scroll view without touching it.
    auto button = UIButton::create(CGRectMake(0, 0, 375, 3000));
    // Counts presses, which must stay at 0 while the driver scrolls.
    button->addTarget([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    scroll->addSubview(button);
    // The label spans y 2500 to 2530 in a view 600 tall. It shows in full only from offset 1930
    // on, and the content ends at offset 2400.
    auto label = UILabel::create(CGRectMake(20, 2500, 200, 30));
    label->setText("到底了");
    scroll->addSubview(label);
    stage.window->addSubview(scroll);

    // The label is already in the view tree, yet the search does not return it while it is
    // scrolled out of sight.
    EXPECT_FALSE(stage.driver.findViewWithText("到底了"));
    EXPECT_TRUE(stage.driver.scrollToView(label));
    const CGRect shown = label->convertRectToScreen(label->bounds());
    EXPECT_TRUE(CGRectContainsRect(scroll->convertRectToScreen(scroll->bounds()), shown))
        << NSStringFromCGRect(shown);
    EXPECT_EQ(taps, 0);
}

// ---- The caret ---------------------------------------------------------------------------------------

namespace {
// The red, green, blue and alpha bytes at a pixel position, widened to int so that they compare
// directly with the colours written in the tests.
std::array<int, 4> pixel(const UIImage& image, int x, int y) {
    std::uint8_t rgba[4];
    image.CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The pixels (screen scale) of `image` inside `rect` (points) that have exactly this colour.
std::vector<std::array<int, 2>> pixelsOfColour(const UIImage& image, const CGRect& rect,
                                               std::array<int, 4> colour) {
    // Rectangles are in points and the image is in pixels: at a scale of 2, x from 20 to 320
    // points covers pixels 40 to 639.
    const CGFloat scale = UIScreen::mainScreen().scale();
    std::vector<std::array<int, 2>> found;
    // Goes row by row from the top and left to right, so front() is the left-most match in the
    // top-most matching row. The caret tests rely on this order.
    for (int y = int(rect.origin.y * scale); y < int(CGRectGetMaxY(rect) * scale); ++y)
        for (int x = int(rect.origin.x * scale); x < int(CGRectGetMaxX(rect) * scale); ++x)
            if (pixel(image, x, y) == colour) found.push_back({x, y});
    return found;
}

// The right-most x (pixels) of dark text pixels inside `rect`, -1 without any.
int rightmostInk(const UIImage& image, const CGRect& rect) {
    const CGFloat scale = UIScreen::mainScreen().scale();
    // Stays below any real pixel position, so a caret anywhere counts as being to the right of no
    // text.
    int right = -1;
    // All three channels must be below 100. The caret colours used here, (238, 107, 82) and (0,
    // 160, 0), each have a channel above that, so a caret is not taken for text.
    for (int y = int(rect.origin.y * scale); y < int(CGRectGetMaxY(rect) * scale); ++y)
        for (int x = int(rect.origin.x * scale); x < int(CGRectGetMaxX(rect) * scale); ++x)
            if (auto p = pixel(image, x, y); p[0] < 100 && p[1] < 100 && p[2] < 100)
                right = std::max(right, x);
    return right;
}
}  // namespace

// The caret is found in the rendered picture by its exact colour, and its place is compared with
// the darkest pixels, the text. The same field is rendered idle, editing, after more typing and
// after editing ends.
TEST(Caret, StandsAfterTheTextInTheTintColourWhileEditing) {
    Stage stage;
    // A plain white ground keeps the tint and the dark text the only things the pixel searches can
    // pick up.
    stage.window->setBackgroundColor(UIColor::whiteColor());
    // Must match the tint set on the field below, with full alpha, because pixels are compared for
    // equality.
    const std::array<int, 4> tint{238, 107, 82, 255};
    const CGRect fieldRect = CGRectMake(20, 100, 300, 40);
    auto field = UITextField::create(fieldRect);
    field->setTintColor(UIColor::colorWithRGB(238, 107, 82));
    field->setText("abc");
    stage.window->addSubview(field);

    auto idle = ScreenRenderer::renderScreen();
    EXPECT_TRUE(pixelsOfColour(*idle, fieldRect, tint).empty()) << "no caret before editing";

    ASSERT_TRUE(field->becomeFirstResponder());
    auto editing = ScreenRenderer::renderScreen();
    auto caret = pixelsOfColour(*editing, fieldRect, tint);
    // The bounds below start from caret.front(), which needs at least one pixel.
    ASSERT_FALSE(caret.empty());
    int left = caret.front()[0], right = left, top = caret.front()[1], bottom = top;
    // Widens the box around all caret pixels. Both ends are inclusive, hence the + 1 in the size
    // checks: 2 points at a scale of 2 are 4 pixels.
    for (const auto& [x, y] : caret) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const CGFloat scale = UIScreen::mainScreen().scale();
    EXPECT_EQ(right - left + 1, int(2 * scale)) << "2 pt wide";
    EXPECT_GE(bottom - top + 1, int(15 * scale)) << "about the line's height";
    EXPECT_GT(left, rightmostInk(*editing, fieldRect)) << "after the text";
    // The field starts at x 20 and is 300 wide, so a caret within 60 points of its start follows
    // "abc" and does not sit at the right end.
    EXPECT_LT(left, int((fieldRect.origin.x + 60) * scale)) << "right after it, not at the far end";

    // Typing moves it along; the tint of an ancestor reaches it too.
    ASSERT_TRUE(stage.driver.typeText("defgh"));
    // With its own tint cleared, the field has to take the window's. The new colour also tells
    // this caret apart from the one measured before.
    field->setTintColor(nullptr);
    stage.window->setTintColor(UIColor::colorWithRGB(0, 160, 0));
    auto typed = ScreenRenderer::renderScreen();
    auto moved = pixelsOfColour(*typed, fieldRect, {0, 160, 0, 255});
    ASSERT_FALSE(moved.empty());
    // Compared with the old caret's right edge, so the new one must have moved clear of it and not
    // just shifted by a pixel.
    EXPECT_GT(moved.front()[0], right);
    EXPECT_GT(moved.front()[0], rightmostInk(*typed, fieldRect));

    // Ending the editing must take the caret away, in the inherited tint as well.
    field->resignFirstResponder();
    EXPECT_TRUE(pixelsOfColour(*ScreenRenderer::renderScreen(), fieldRect, {0, 160, 0, 255}).empty());
}

TEST(Caret, TextViewCaretFollowsTheLastLine) {
    Stage stage;
    stage.window->setBackgroundColor(UIColor::whiteColor());
    const CGRect viewRect = CGRectMake(20, 200, 300, 120);
    auto textView = UITextView::create(viewRect);
    textView->setFont(UIFont::systemFontOfSize(16));
    textView->setTintColor(UIColor::colorWithRGB(238, 107, 82));
    // The second line is shorter than the first, so the caret's x tells whether it follows the
    // last line or the longest one. Both the text and its end are set before editing starts.
    textView->setText("第一行\nab");
    stage.window->addSubview(textView);
    ASSERT_TRUE(textView->becomeFirstResponder());

    auto image = ScreenRenderer::renderScreen();
    auto caret = pixelsOfColour(*image, viewRect, {238, 107, 82, 255});
    // Guards the front() calls below, which read the top-left pixel of the caret.
    ASSERT_FALSE(caret.empty());
    const CGFloat scale = UIScreen::mainScreen().scale();
    const CGFloat lineHeight = UIFont::systemFontOfSize(16)->lineHeight();
    // On the second line, after "ab" (short of the first line's end).
    EXPECT_GT(caret.front()[1], int((viewRect.origin.y + 8 + lineHeight / 2) * scale));
    // With the next check this holds the caret between x 30 and 60 points: past the view's left
    // edge, so after some text, yet close to it, as two narrow letters need.
    EXPECT_LT(caret.front()[0], int((viewRect.origin.x + 40) * scale));
    EXPECT_GT(caret.front()[0], int((viewRect.origin.x + 10) * scale));
    textView->resignFirstResponder();
    EXPECT_TRUE(pixelsOfColour(*ScreenRenderer::renderScreen(), viewRect, {238, 107, 82, 255}).empty());
}

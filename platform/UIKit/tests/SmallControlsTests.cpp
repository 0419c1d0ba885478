// Text view, switch, page control and progress view behaviour that screens rely on.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "NSNotificationCenter.h"
#include "ScreenDriver.h"
#include "UIPageControl.h"
#include "UIProgressView.h"
#include "UIScreen.h"
#include "UISwitch.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "Utf.h"

namespace {
// Keeps the text at most `limit` UTF-16 units (as the note composer does) and refuses any "x", logging what
// it hears.
struct LimitingDelegate : UITextViewDelegate {
    // Counted in UTF-16 units, not bytes or characters. The typing test lowers it to 3.
    std::size_t limit = 100;
    std::vector<std::string> log;
    void textViewDidBeginEditing(UITextView&) override { log.push_back("begin"); }
    void textViewDidEndEditing(UITextView&) override { log.push_back("end"); }
    // The question is logged before the answer is given, so a refused edit still leaves a "should"
    // entry but no "did" entry after it. Only a replacement that is exactly "x" is refused; longer
    // text containing an x goes through.
    bool shouldChangeTextInRange(UITextView&, long location, long length,
                                 const std::string& replacement) override {
        log.push_back("should " + std::to_string(location) + "," + std::to_string(length) + " " +
                      replacement);
        return replacement != "x";
    }
    // Logs the text as it arrived, before cutting it, so the log can show more than the view ends
    // up holding.
    void textViewDidChange(UITextView& view) override {
        log.push_back("did " + view.text());
        // Cutting in UTF-8 bytes could split a character such as 好, which takes three of them.
        // With a limit of 3, "a好cd" is four units and becomes "a好c".
        std::u16string units = utf8ToUtf16(view.text());
        if (units.size() > limit) view.setText(utf16ToUtf8(units.substr(0, limit)));
    }
};
}  // namespace

// Three listeners are recorded side by side: the delegate's log, the text seen by notification
// observers, and the keyboard's coming and going. Comparing whole vectors at the end checks the
// order as well as the content, so an extra or missing call fails too.
TEST(TextView, TypingAsksTheDelegateAndTheKeyboardFollowsFocus) {
    ScopedManualClock clock;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto textView = UITextView::create(CGRectMake(10, 100, 300, 120));
    window->addSubview(textView);
    auto delegate = std::make_shared<LimitingDelegate>();
    delegate->limit = 3;
    textView->setDelegate(delegate);
    std::vector<std::string> seen;  // the text as observers of the notification find it
    std::vector<std::string> keyboard;
    auto& center = NSNotificationCenter::defaultCenter();
    // Only its address matters: it identifies the observer, so one removeObserver(&tag) covers the
    // three registrations below.
    const int tag = 0;
    center.addObserver(&tag, UITextViewTextDidChangeNotification,
                       [&](const NSNotification&) { seen.push_back(textView->text()); });
    center.addObserver(&tag, UIKeyboardDidShowNotification,
                       [&](const NSNotification&) { keyboard.push_back("shown"); });
    center.addObserver(&tag, UIKeyboardWillHideNotification,
                       [&](const NSNotification&) { keyboard.push_back("hidden"); });

    textView->setText("code");  // from code: nobody hears it
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_TRUE(seen.empty());
    // Emptied again so that typing starts at location 0, which the first "should 0,0 a" relies on.
    textView->setText("");

    ScreenDriver driver;
    // The tap alone must start editing; it accounts for "begin" in the log and "shown" in the
    // keyboard list.
    EXPECT_TRUE(driver.tap(textView));
    EXPECT_TRUE(textView->isEditing());
    EXPECT_TRUE(driver.typeText("a"));
    EXPECT_TRUE(driver.typeText("x"));     // vetoed
    EXPECT_TRUE(driver.typeText("好cd"));  // cut back by the delegate before observers hear of it
    // After the cut the text is "a好c", so deleting asks about location 2, length 1 with an empty
    // replacement. That is why the expected entry "should 2,1 " ends in a space.
    textView->deleteBackward();
    EXPECT_EQ(textView->text(), "a好");
    EXPECT_TRUE(textView->resignFirstResponder());
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"begin", "should 0,0 a", "did a", "should 1,0 x", "should 1,0 好cd",
                                        "did a好cd", "should 2,1 ", "did a好", "end"}));
    // Three entries for four edits, since the vetoed "x" changes nothing. The second is "a好c" and
    // not "a好cd", which shows that the notification is posted after the delegate's
    // textViewDidChange has returned.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a好c", "a好"}));
    EXPECT_EQ(keyboard, (std::vector<std::string>{"shown", "hidden"}));

    // Not editable: a tap neither focuses it nor brings the keyboard.
    textView->setEditable(false);
    // The driver still reports the tap as made; what must not follow is focus, so the typing below
    // has nowhere to go and returns false.
    EXPECT_TRUE(driver.tap(textView));
    EXPECT_FALSE(textView->isEditing());
    EXPECT_FALSE(driver.typeText("b"));
    EXPECT_EQ(keyboard.size(), 2u);
    // The observers capture locals of this test by reference, so they must be gone before the test
    // returns.
    center.removeObserver(&tag);
    window->setHidden(true);
}

// Heights are compared with each other instead of with fixed numbers, so the test does not depend
// on the font's exact line height.
TEST(TextView, SizeThatFitsGrowsWithTheLines) {
    auto textView = UITextView::create(CGRectMake(0, 0, 200, 50));
    textView->setFont(UIFont::systemFontOfSize(14));
    const CGSize empty = textView->sizeThatFits({200, 1000});
    EXPECT_GT(empty.height, 14) << "an empty text view keeps one line";
    textView->setText("一");
    EXPECT_DOUBLE_EQ(textView->sizeThatFits({200, 1000}).height, empty.height);
    textView->setText("一\n二\n三");
    const CGSize three = textView->sizeThatFits({200, 1000});
    textView->setText("一\n二\n三\n四\n五\n六");
    const CGSize six = textView->sizeThatFits({200, 1000});
    EXPECT_EQ(three.width, 200);
    // The 16 is the part of the height that does not grow with the lines, so empty.height - 16 is
    // one line. Three lines must exceed 2.5 of them, which leaves room for rounding.
    EXPECT_GT(three.height, 2.5 * (empty.height - 16));
    EXPECT_NEAR(six.height - three.height, three.height - 16, 2.0)
        << "three more lines add three lines' height";
    // A long line wraps at a narrower width into more height.
    textView->setText(std::string(60, 'w'));
    EXPECT_GT(textView->sizeThatFits({100, 1000}).height, textView->sizeThatFits({400, 1000}).height);
    // Layout makes the text scrollable: content as tall as the text.
    textView->setText("一\n二\n三\n四\n五\n六");
    // The content size is read after a layout pass. The view is 200 wide, so the same width goes
    // to sizeThatFits for the comparison.
    textView->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(textView->contentSize().height, textView->sizeThatFits({200, 1000}).height);
}

TEST(Switch, ValueChangedOnlyFromATap) {
    ScopedManualClock clock;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto toggle = UISwitch::create(CGRectMake(20, 100, 10, 10));
    EXPECT_EQ(toggle->frame().size.width, 51);  // the platform's size whatever the frame
    window->addSubview(toggle);
    std::vector<bool> heard;
    // The cast holds because this handler is added to the switch alone.
    toggle->addTarget([&](UIControl& c) { heard.push_back(static_cast<UISwitch&>(c).isOn()); },
                      UIControlEventValueChanged);
    toggle->setOn(true);
    // Leaves the switch off, so the two taps below must report true and then false.
    toggle->setOn(false, true);
    EXPECT_TRUE(heard.empty());
    ScreenDriver driver;
    EXPECT_TRUE(driver.tap(toggle));
    EXPECT_TRUE(driver.tap(toggle));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    toggle->setEnabled(false);
    // The tap's result is left unchecked; what counts is that the switch stays off and the handler
    // is not called a third time.
    driver.tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard.size(), 2u);
    window->setHidden(true);
}

TEST(ProgressAndPages, ValuesStayInRange) {
    auto bar = UIProgressView::create(CGRectMake(0, 0, 200, 10));
    struct Row {
        float set, expected;
    };
    // One value below the range, one inside and one above: -0.5 becomes 0 and 1.5 becomes 1.
    for (const Row& r : std::vector<Row>{{-0.5f, 0}, {0.25f, 0.25f}, {1.5f, 1}}) {
        SCOPED_TRACE(r.set);
        bar->setProgress(r.set, true);
        EXPECT_FLOAT_EQ(bar->progress(), r.expected);
        // The fill is measured after layout. At 0.25 it is 50 of the bar's 200 points, although
        // the change was asked for with animation.
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(bar->progressBar()->frame().size.width, 200 * r.expected);
    }

    auto dots = UIPageControl::create(CGRectMake(0, 0, 200, 30));
    // The page count comes first because it sets the range of the current page: four pages allow 0
    // to 3, so 9 becomes 3 and -1 becomes 0.
    dots->setNumberOfPages(4);
    struct PageRow {
        long set, expected;
    };
    for (const PageRow& r : std::vector<PageRow>{{2, 2}, {9, 3}, {-1, 0}}) {
        dots->setCurrentPage(r.set);
        EXPECT_EQ(dots->currentPage(), r.expected) << r.set;
    }
    dots->setCurrentPage(3);
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->currentPage(), 1) << "fewer pages pull the current page back";
    // Two dots centred in a width of 200 lie equally far from x 100, so their middles add up to
    // 200 whatever the dot size or spacing.
    EXPECT_DOUBLE_EQ(
        CGRectGetMidX(dots->indicatorRectForPage(0)) + CGRectGetMidX(dots->indicatorRectForPage(1)), 200)
        << "the dots are centred";
    // A single page keeps its dot until hiding is asked for; after that its rectangle has no
    // width.
    dots->setNumberOfPages(1);
    EXPECT_GT(dots->indicatorRectForPage(0).size.width, 0);
    dots->setHidesForSinglePage(true);
    EXPECT_EQ(dots->indicatorRectForPage(0).size.width, 0);
}

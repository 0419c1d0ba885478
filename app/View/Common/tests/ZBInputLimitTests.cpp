// Input limits: what of an edit fits, cut between whole characters, and a field that takes the part
// that fits with one toast.
#include <gtest/gtest.h>

#include <functional>

#include "CommonTestSupport.h"
#include "MBProgressHUD.h"
#include "NSNotificationCenter.h"
#include "ScreenRenderer.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UITextView.h"
#include "ZBInputLimit.h"
#include "ZBToast.h"

namespace {

using Unit = ZBInputLimit::Unit;

// Takes a string as the piece, because the characters repeated here are several bytes long in
// UTF-8 and the string constructor repeats only a single char.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Each row is one edit: the text before it, the range replaced, the replacement and the limit,
// then what should go in, the text that results and the caret.
TEST(ZBInputLimitFit, WhatOfAnEditFits) {
    const std::string a19(19, 'a'), a20(20, 'a');
    // Two code points, and Unit::Character counts both: after 18 letters the pair just fills a
    // limit of 20, and after 19 it is refused whole rather than leaving a bare "e".
    const std::string decomposedE = "e\xCC\x81";  // e + combining acute accent
    // Three emoji and two joiners count as five, so after "ab" the sequence would reach 7 and is
    // refused under a limit of 6.
    const std::string family = "👨\u200D👩\u200D👧";
    // A flag is two code points that must stay together: "abx" has one place left under a limit of
    // 4, which is not enough for it.
    const std::string flag = "🇨🇳";
    const struct {
        const char* what;
        std::string text;
        // Positions are in UTF-16 units even when the limit counts characters, so an emoji moves
        // the caret by 2: typed at 19, it leaves the caret at 21.
        long location, length;
        std::string replacement;
        std::size_t maximum;
        Unit unit;
        // True when nothing of the replacement was cut off, which also holds for a deletion, whose
        // inserted part is empty.
        bool whole;
        std::string inserted, after;
        long caret;
    } cases[] = {
        {"fits", "abc", 3, 0, "de", 20, Unit::Character, true, "de", "abcde", 5},
        {"an emoji is one character", a19, 19, 0, "😀", 20, Unit::Character, true, "😀", a19 + "😀", 21},
        {"one past the limit", a20, 20, 0, "b", 20, Unit::Character, false, "", a20, 20},
        {"cut at the limit", std::string(18, 'a'), 18, 0, "bcd", 20, Unit::Character, false, "bc",
         std::string(18, 'a') + "bc", 20},
        {"a paste of 25", "", 0, 0, repeated("长", 25), 20, Unit::Character, false, repeated("长", 20),
         repeated("长", 20), 20},
        {"a paste of 10000", "", 0, 0, repeated("长😀", 5000), 20, Unit::Character, false, repeated("长😀", 10),
         repeated("长😀", 10), 30},
        {"typed in the middle", "abcdefghij", 5, 0, "123", 12, Unit::Character, false, "12", "abcde12fghij",
         7},
        {"a selection replaced", "abcdefghij", 2, 3, "XYZW", 10, Unit::Character, false, "XYZ", "abXYZfghij",
         5},
        {"a selection replaced by what fits whole", "abcdefghij", 2, 3, "XYZ", 10, Unit::Character, true,
         "XYZ", "abXYZfghij", 5},
        {"nothing fits: the selection stays", std::string(10, 'a'), 3, 1, "😀", 10, Unit::Utf16, false, "",
         std::string(10, 'a'), 3},
        {"a surrogate pair is not split", "abcd", 4, 0, "😀", 5, Unit::Utf16, false, "", "abcd", 4},
        {"units: a pair that ends on the limit", "abc", 3, 0, "😀x", 5, Unit::Utf16, false, "😀", "abc😀", 5},
        {"a letter keeps its combining mark", a19, 19, 0, decomposedE, 20, Unit::Character, false, "", a19,
         19},
        {"a letter with its mark, then the cut", std::string(18, 'a'), 18, 0, decomposedE + "x", 20,
         Unit::Character, false, decomposedE, std::string(18, 'a') + decomposedE, 20},
        {"a joined emoji sequence is not split", "ab", 2, 0, family + "c", 6, Unit::Character, false, "",
         "ab", 2},
        {"a flag is not split", "ab", 2, 0, "x" + flag, 4, Unit::Character, false, "x", "abx", 3},
        // A text past the limit (set from code) can be shortened and kept, not grown.
        {"Backspace over the limit", std::string(25, 'a'), 24, 1, "", 20, Unit::Character, true, "",
         std::string(24, 'a'), 24},
        {"a shorter replacement over the limit", std::string(25, 'a'), 0, 2, "b", 20, Unit::Character, true,
         "b", "b" + std::string(23, 'a'), 1},
        {"growing over the limit", std::string(25, 'a'), 25, 0, "b", 20, Unit::Character, false, "",
         std::string(25, 'a'), 25},
        {"a range past the end is clamped", "abc", 9, 4, "xyz", 5, Unit::Character, false, "xy", "abcxy", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The room left is the limit less what stays outside the range: ten letters with three
        // selected keep seven, so a limit of 10 takes "XYZ" of "XYZW". A range at 9 in "abc" is
        // moved to its end, where a limit of 5 leaves room for "xy".
        const auto fit = ZBInputLimit::fit(c.text, c.location, c.length, c.replacement, c.maximum, c.unit);
        EXPECT_EQ(fit.whole, c.whole);
        EXPECT_EQ(fit.inserted, c.inserted);
        EXPECT_EQ(fit.text, c.after);
        EXPECT_EQ(fit.caret, c.caret);
    }
}

// A field's delegate that owns a limit, as the screens do.
class LimitedDelegate : public UITextFieldDelegate, public UITextViewDelegate {
public:
    // The name and the maximum given here are what the toast is made of: with 20 it reads
    // "昵称最多20个字".
    LimitedDelegate(std::size_t maximum, Unit unit) : limit_(maximum, "昵称", unit) {}
    bool shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                       const std::string& replacement) override {
        // The control itself is handed over, since a yes or no could not express an edit that goes
        // in only in part.
        return limit_.allowsEdit(field, location, length, replacement);
    }
    bool shouldChangeTextInRange(UITextView& view, long location, long length,
                                 const std::string& replacement) override {
        // Both controls share one limit object, so a single delegate can serve a field and a text
        // view.
        return limit_.allowsEdit(view, location, length, replacement);
    }
    void textViewDidChange(UITextView&) override { ++viewChanges; }
    int viewChanges = 0;

private:
    ZBInputLimit limit_;
};

class InputLimitTest : public WindowTest {
protected:
    // Counts the toasts with exactly this text and leaves out those already on their way out, so a
    // count of 1 means one that still stands.
    long toasts(const std::string& text) {
        long count = 0;
        for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
            if (hud->detailsLabelText() == text && !hud->isHiding()) ++count;
        return count;
    }
};

TEST_F(InputLimitTest, AFieldTakesWhatFitsAndSaysTheLimitOnce) {
    auto field = UITextField::create(CGRectMake(10, 100, 200, 40));
    window_->addSubview(field);
    auto delegate = std::make_shared<LimitedDelegate>(20, Unit::Character);
    field->setDelegate(delegate);
    int changes = 0, notes = 0;
    // Control events and notifications are counted apart, because an edit that was cut has to
    // reach listeners of either kind exactly once.
    field->addTarget([&](UIControl&) { ++changes; }, UIControlEventEditingChanged, this);
    NSNotificationCenter::defaultCenter().addObserver(this, UITextFieldTextDidChangeNotification,
                                                      [&](const NSNotification&) { ++notes; });
    ASSERT_TRUE(field->becomeFirstResponder());

    field->insertText(repeated("长", 25));  // a paste past the limit
    driver_.settle();
    EXPECT_EQ(field->text(), repeated("长", 20));
    EXPECT_EQ(changes, 1);  // told as a typed edit is
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(toasts("昵称最多20个字"), 1);

    // Keys refused while the toast shows add no second one and change nothing.
    for (int i = 0; i < 3; ++i) field->insertText("x");
    driver_.settle();
    EXPECT_EQ(field->text(), repeated("长", 20));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(toasts("昵称最多20个字"), 1);

    // The toast's whole stay, its delay and its fade, plus a margin of 0.1 s; until then, refused
    // keys add no new toast.
    advance(ZBToast::kDefaultDelay + MBProgressHUD::kFadeDuration + 0.1);
    EXPECT_EQ(toasts("昵称最多20个字"), 0);
    field->insertText("x");  // a later attempt is told again
    driver_.settle();
    EXPECT_EQ(toasts("昵称最多20个字"), 1);
    // Leaves 19 characters, so the edit in the middle below has room for exactly one.
    field->deleteBackward();
    EXPECT_EQ(field->text(), repeated("长", 19));

    // An edit in the middle takes what fits there and leaves the caret right after it.
    field->setSelectedRange(NSMakeRange(5, 0));
    // Only "a" fits at position 5, so the caret ends at 6 and not at 8, where the whole text would
    // have put it.
    field->insertText("abc");
    driver_.settle();
    EXPECT_EQ(field->text(), repeated("长", 5) + "a" + repeated("长", 14));
    EXPECT_EQ(field->selectedRange(), NSMakeRange(6, 0));
    // The observer's closure refers to a local counter, so it has to be removed before the test
    // returns.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Pixels of the light blue a selection in the tint (0, 0, 255) is drawn in, over the input.
int selectionPixels(const std::shared_ptr<UIView>& input) {
    auto image = ScreenRenderer::renderScreen();
    const CGFloat scale = UIScreen::mainScreen().scale();
    // The frame is in points on the screen and the image is in pixels, hence the factor of scale
    // in the loops.
    const CGRect frame = input->convertRectToScreen(input->bounds());
    int count = 0;
    for (int y = int(frame.origin.y * scale); y < int(CGRectGetMaxY(frame) * scale); ++y)
        for (int x = int(frame.origin.x * scale); x < int(CGRectGetMaxX(frame) * scale); ++x) {
            std::uint8_t p[4];
            image->CGImage()->pixelAt(x, y, p);
            // Light blue means equal red and green above 150, with blue more than 40 higher. White
            // and greys fail on the difference, and the solid tint fails because its red is 0.
            if (p[2] - p[0] > 40 && p[0] == p[1] && p[0] > 150) ++count;
        }
    return count;
}

// Ctrl+A, then a paste the limit cuts down to the very text it replaces: the paste went in all the same,
// so the selection is gone and the caret stands after it, in the field and in the text view.
TEST_F(InputLimitTest, APasteCutToTheTextItReplacesLeavesTheCaretAfterIt) {
    auto delegate = std::make_shared<LimitedDelegate>(3, Unit::Character);
    auto field = UITextField::create(CGRectMake(10, 100, 200, 40));
    auto view = UITextView::create(CGRectMake(10, 200, 200, 100));
    field->setDelegate(delegate);
    view->setDelegate(delegate);
    // A pure blue tint keeps red and green equal in the drawn selection, which selectionPixels
    // relies on.
    field->setTintColor(UIColor::colorWithRGB(0, 0, 255));
    view->setTintColor(UIColor::colorWithRGB(0, 0, 255));
    window_->addSubview(field);
    window_->addSubview(view);
    // The two controls are held as plain views, so each row brings its own functions to read the
    // text and the selection.
    const struct {
        std::shared_ptr<UIView> input;
        std::function<std::string()> text;
        std::function<NSRange()> selection;
    } inputs[] = {
        {field, [&] { return field->text(); }, [&] { return field->selectedRange(); }},
        {view, [&] { return view->text(); }, [&] { return view->selectedRange(); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.input == field ? "field" : "text view");
        // Both texts are reset in each pass, and focus then moves to the control under test.
        field->setText("abc");
        view->setText("abc");
        ASSERT_TRUE(input.input->becomeFirstResponder());
        ASSERT_TRUE(driver_.pressKey("ctrl+a"));
        ASSERT_EQ(input.selection(), NSMakeRange(0, 3));
        // Makes the zero at the end meaningful: the selection must first be found by the same
        // count.
        ASSERT_GT(selectionPixels(input.input), 100) << "the selection is drawn";
        // All three characters are selected, so there is room for three and "abc" goes in. The
        // text is the same as before, so only the caret and the drawing can show that the paste
        // took place.
        input.input->insertText("abcdef");
        driver_.settle();
        EXPECT_EQ(input.text(), "abc");
        EXPECT_EQ(input.selection(), NSMakeRange(3, 0));
        EXPECT_EQ(selectionPixels(input.input), 0) << "and no longer drawn";
    }
}

TEST_F(InputLimitTest, ATextViewTakesWhatFitsAndHearsTheChange) {
    auto view = UITextView::create(CGRectMake(10, 100, 200, 100));
    window_->addSubview(view);
    auto delegate = std::make_shared<LimitedDelegate>(5, Unit::Utf16);
    view->setDelegate(delegate);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("ab😀😀");
    driver_.settle();
    // "ab😀" takes 4 of the 5 units, and the second emoji needs two, so it is left out whole and
    // one unit stays free.
    EXPECT_EQ(view->text(), "ab😀");
    EXPECT_EQ(delegate->viewChanges, 1);
    EXPECT_EQ(toasts("昵称最多5个字"), 1);

    view->setSelectedRange(NSMakeRange(1, 0));
    // That one free unit takes "x" at position 1, which leaves the caret at 2.
    view->insertText("xyz");
    driver_.settle();
    EXPECT_EQ(view->text(), "axb😀");
    EXPECT_EQ(view->selectedRange(), NSMakeRange(2, 0));
}

}  // namespace

// Editing text as a person does, in the text field and the text view: the caret put by a click and moved
// by the keys, selection, typing and pastes that replace it, Backspace and Delete, every edit reaching the
// delegate with its real range (so that limits hold), whole characters at the caret (surrogate pairs,
// combining marks, emoji with modifiers), copy and cut; a long line scrolled to its caret while edited and
// cut with "…" when not; typed text in the field's text colour.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIPasteboard.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "Utf.h"
#include "WindowInputCommands.h"

namespace {

// Drives a text field and a text view through clicks, keys, typing and pastes, then checks the
// text, the selection, the edits the delegate was asked about and the rendered pixels. Each test
// puts its input into the window of a Stage and gives it focus by a call or a tap before run()
// plays steps on the first responder. Locations and lengths are in UTF-16 units throughout, which
// is why the sample characters here span several units each. The later tests render the screen and
// tell text, caret, selection and placeholder apart by colour. The first responder and the
// pasteboard outlive a single test, so they are released or cleared where they matter.
const std::string kSmile = "\xF0\x9F\x98\x80";                  // U+1F600: two UTF-16 units
const std::string kThumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // U+1F44D U+1F3FD: four units, one character
const std::string kEAcute = "e\xCC\x81";                        // e + U+0301: two units, one character
// Two surrogate pairs with the one-unit joiner between them make the five units.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman: five units

struct Stage {
    // Declared first, so the manual clock is in place before the window and the driver are built
    // and goes away after them.
    ScopedManualClock clock;
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    ScreenDriver driver;
    Stage() {
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
    }
    // The first responder is reached through a static call, not through this window, so a field
    // left focused would still be there when the next stage starts. This body runs before the
    // members are destroyed, while the window and the clock still exist.
    ~Stage() {
        if (auto responder = UIResponder::currentFirstResponder()) responder->resignFirstResponder();
        window->setHidden(true);
    }
};

// Records every change the input asks for, and refuses those that would make the text longer than
// `limit` UTF-16 units (the app's input limits work so).
struct RecordingDelegate : UITextFieldDelegate, UITextViewDelegate {
    std::vector<std::string> asked;
    std::size_t limit = 1000;
    // Shared by both delegate methods, so the field and the text view are held to the same log
    // format and the same limit.
    bool allows(const std::string& text, long location, long length, const std::string& replacement) {
        std::ostringstream line;
        line << location << "+" << length << " \"" << replacement << "\"";
        // Logged before the verdict, so a refused edit appears in the list too.
        asked.push_back(line.str());
        // The length the text would have after the edit, where exactly the limit still passes.
        // With a limit of 7, typing into six units gives 6 - 0 + 1 = 7 and is allowed, while
        // pasting "abc" over one of seven gives 7 - 1 + 3 = 9 and is refused. The arithmetic is
        // unsigned, so it relies on the replaced range lying inside the text.
        return utf16Length(text) - std::size_t(length) + utf16Length(replacement) <= limit;
    }
    bool shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                       const std::string& replacement) override {
        // The field still holds the old text when it asks, which the length calculation depends
        // on.
        return allows(field.text(), location, length, replacement);
    }
    bool shouldChangeTextInRange(UITextView& view, long location, long length,
                                 const std::string& replacement) override {
        return allows(view.text(), location, length, replacement);
    }
};

// Runs steps on the first responder: "key NAME" (the screen driver's keys), "type TEXT", "paste TEXT".
void run(ScreenDriver& driver, const std::vector<std::string>& steps) {
    // The ASSERT and FAIL macros return from this function alone: a failed step skips the
    // remaining steps, but the calling test goes on to its own checks.
    for (const auto& step : steps) {
        SCOPED_TRACE(step);
        const auto space = step.find(' ');
        // Only the first space splits the step, so later ones stay in the argument: "paste +86
        // (10) 1234#" pastes "+86 (10) 1234#".
        const std::string verb = step.substr(0, space), argument = step.substr(space + 1);
        // The "pasteboard" verb ignores its argument, which the tables write as "-", and pastes
        // the general pasteboard's string, or an empty one when it holds none.
        if (verb == "key")
            ASSERT_TRUE(driver.pressKey(argument));
        else if (verb == "type")
            ASSERT_TRUE(driver.typeText(argument));
        else if (verb == "paste")
            ASSERT_TRUE(WindowInputCommands::paste(argument));
        else if (verb == "pasteboard")  // Ctrl+V of what the app copied
            ASSERT_TRUE(WindowInputCommands::paste(UIPasteboard::generalPasteboard().string().value_or("")));
        else
            FAIL() << "no step " << verb;
    }
}

// One row of the editing table, run unchanged against both kinds of input.
struct EditCase {
    const char* name;
    // The caret begins at the end of this text, so the first Left steps over its last character.
    std::string start;
    std::vector<std::string> steps;
    std::string text;
    NSRange selection;               // afterwards, in UTF-16 units
    // Each entry reads location+length and then the replacement in quotes: 4+2 "X" puts X over two
    // units from 4, and empty quotes are a deletion. An empty list means the delegate must not be
    // asked at all.
    std::vector<std::string> asked;  // the delegate's ranges, in order
};

const std::vector<EditCase>& editCases() {
    // The rows count on the delegate limit of 7 set by the test. In "a refused edit", "123456"
    // with the caret at 5 takes the 7 and is full, so the 8 is asked for at 6, refused, and the
    // caret stays at 6. Rows that select with Shift also fix which end moves: after Ctrl+A the
    // start is the anchor, so Shift+Left shrinks (0, 4) to (0, 3).
    static const std::vector<EditCase> cases = {
        {"typing after three Lefts goes in the middle",
         "abcdef",
         {"key left", "key left", "key left", "type X"},
         "abcXdef",
         {4, 0},
         {"3+0 \"X\""}},
        {"Home and End",
         "abc",
         {"key home", "type X", "key end", "type Y"},
         "XabcY",
         {5, 0},
         {"0+0 \"X\"", "4+0 \"Y\""}},
        {"Right stops at the end, Left at the start",
         "ab",
         {"key right", "key home", "key left", "type X"},
         "Xab",
         {1, 0},
         {"0+0 \"X\""}},
        {"Shift+Left selects and typing replaces it",
         "abcdef",
         {"key shift+left", "key shift+left", "type X"},
         "abcdX",
         {5, 0},
         {"4+2 \"X\""}},
        {"Shift+Home selects to the start", "abc", {"key left", "key shift+home"}, "abc", {0, 2}, {}},
        {"Shift+End from the middle", "abcd", {"key home", "key right", "key shift+end"}, "abcd", {1, 3}, {}},
        {"Left collapses a selection to its start",
         "abcd",
         {"key shift+left", "key shift+left", "key left", "type X"},
         "abXcd",
         {3, 0},
         {"2+0 \"X\""}},
        {"Right collapses a selection to its end",
         "abcd",
         {"key home", "key shift+right", "key right", "type X"},
         "aXbcd",
         {2, 0},
         {"1+0 \"X\""}},
        {"Ctrl+A then Shift+Left leaves all but the last character selected",
         "abcd",
         {"key ctrl+a", "key shift+left"},
         "abcd",
         {0, 3},
         {}},
        {"Shift+Up selects to the start", "abcd", {"key left", "key shift+up"}, "abcd", {0, 3}, {}},
        {"Shift+Down selects to the end",
         "abcd",
         {"key home", "key right", "key shift+down"},
         "abcd",
         {1, 3},
         {}},
        {"Ctrl+A then typing replaces everything",
         "abc",
         {"key ctrl+a", "type 中"},
         "中",
         {1, 0},
         {"0+3 \"中\""}},
        {"Ctrl+A then a paste replaces everything",
         "abc",
         {"key ctrl+a", "paste 12" + kSmile},
         "12" + kSmile,
         {4, 0},
         {"0+3 \"12" + kSmile + "\""}},
        {"a paste replaces a selection in the middle",
         "abcdef",
         {"key home", "key right", "key shift+right", "key shift+right", "paste XYZ"},
         "aXYZdef",
         {4, 0},
         {"1+2 \"XYZ\""}},
        {"Backspace in the middle", "abcd", {"key left", "key backspace"}, "abd", {2, 0}, {"2+1 \"\""}},
        {"Delete in the middle", "abcd", {"key left", "key left", "key delete"}, "abd", {2, 0}, {"2+1 \"\""}},
        {"Delete at the end and Backspace at the start ask nothing",
         "ab",
         {"key delete", "key home", "key backspace"},
         "ab",
         {0, 0},
         {}},
        {"Backspace removes a selection",
         "abcd",
         {"key shift+left", "key shift+left", "key backspace"},
         "ab",
         {2, 0},
         {"2+2 \"\""}},
        {"Delete removes a selection",
         "abcd",
         {"key home", "key shift+right", "key delete"},
         "bcd",
         {0, 0},
         {"0+1 \"\""}},
        {"a surrogate pair is one step and one deletion",
         "a" + kSmile + "b",
         {"key left", "key left", "key shift+right", "key backspace"},
         "ab",
         {1, 0},
         {"1+2 \"\""}},
        {"Delete before a surrogate pair takes the pair",
         kSmile + kSmile,
         {"key home", "key delete"},
         kSmile,
         {0, 0},
         {"0+2 \"\""}},
        {"a letter and its combining mark are one step",
         "a" + kEAcute + "b",
         {"key left", "key left", "type X"},
         "aX" + kEAcute + "b",
         {2, 0},
         {"1+0 \"X\""}},
        {"Backspace takes a letter with its combining mark",
         "a" + kEAcute,
         {"key backspace"},
         "a",
         {1, 0},
         {"1+2 \"\""}},
        {"an emoji with its skin tone is one character",
         "x" + kThumb + "y",
         {"key left", "key backspace"},
         "xy",
         {1, 0},
         {"1+4 \"\""}},
        {"a joined emoji sequence is one character",
         kFamily + "z",
         {"key home", "key delete"},
         "z",
         {0, 0},
         {"0+5 \"\""}},
        {"ranges count UTF-16 units", "中" + kSmile, {"type a"}, "中" + kSmile + "a", {4, 0}, {"3+0 \"a\""}},
        {"a refused edit leaves text and caret",
         "123456",
         {"key left", "type 7", "type 8"},
         "1234576",
         {6, 0},
         {"5+0 \"7\"", "6+0 \"8\""}},
        {"Ctrl+C copies the selection",
         "abc",
         {"key ctrl+a", "key ctrl+c", "key end", "pasteboard -"},
         "abcabc",
         {6, 0},
         {"3+0 \"abc\""}},
        {"Ctrl+X cuts it through the delegate",
         "abc",
         {"key shift+left", "key ctrl+x", "key home", "pasteboard -"},
         "cab",
         {1, 0},
         {"2+1 \"\"", "0+0 \"c\""}},
        {"a refused paste over a selection leaves the selection",
         "1234567",
         {"key shift+left", "paste abc"},
         "1234567",
         {6, 1},
         {"6+1 \"abc\""}},
    };
    return cases;
}

// Runs the whole table twice, once per kind of input, with a new stage, delegate and input for
// each row so that no caret, selection or log carries over.
TEST(TextEditing, KeysSelectionTypingAndPasteInFieldAndTextView) {
    for (const bool inTextView : {false, true}) {
        for (const auto& c : editCases()) {
            SCOPED_TRACE(std::string(inTextView ? "text view: " : "text field: ") + c.name);
            Stage stage;
            auto delegate = std::make_shared<RecordingDelegate>();
            // Tight enough for the two refusal rows to hit it, while the longest accepted results,
            // such as "abcXdef", are exactly seven units.
            delegate->limit = 7;
            std::shared_ptr<UIView> input;
            // These getters hide whether a field or a text view is under test, so the checks after
            // the steps are written once.
            std::function<std::string()> text;
            std::function<NSRange()> selection;
            if (inTextView) {
                auto view = UITextView::create(CGRectMake(20, 100, 300, 120));
                view->setText(c.start);
                view->setDelegate(delegate);
                // The lambda holds its own reference to the view, so it stays valid after the
                // local pointer goes out of scope.
                text = [view] { return view->text(); };
                selection = [view] { return view->selectedRange(); };
                input = view;
            } else {
                auto field = UITextField::create(CGRectMake(20, 100, 300, 40));
                field->setText(c.start);
                field->setDelegate(delegate);
                text = [field] { return field->text(); };
                selection = [field] { return field->selectedRange(); };
                input = field;
            }
            stage.window->addSubview(input);
            ASSERT_TRUE(input->becomeFirstResponder());
            // Measured in UTF-16 units, not characters: the joined emoji followed by "z" puts the
            // caret at 6.
            EXPECT_EQ(selection(), NSMakeRange(utf16Length(c.start), 0)) << "focus puts the caret at the end";
            run(stage.driver, c.steps);
            EXPECT_EQ(text(), c.text);
            EXPECT_EQ(selection().location, c.selection.location);
            EXPECT_EQ(selection().length, c.selection.length);
            // Comparing the whole list catches a missing, extra or reordered request, as well as a
            // wrong range that happens to give the right text.
            EXPECT_EQ(delegate->asked, c.asked);
        }
    }
    // The copy and cut rows leave strings on the shared pasteboard, which would otherwise carry
    // into later tests.
    UIPasteboard::generalPasteboard().clear();
}

// The width of `text` in the system font of 17 (the field's), from a label.
CGFloat widthOf(const std::string& text) {
    // Measuring with a label keeps glyph widths out of the tests: click positions follow the font.
    // No width is set, so the text is measured on one line.
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(17));
    label->setText(text);
    return label->intrinsicContentSize().width;
}

// Tap positions are built from measured prefixes of the text, on the basis that the text begins
// right at the field's left edge.
TEST(TextEditing, AClickPutsTheCaretAtTheNearestBoundaryAndADragSelects) {
    Stage stage;
    const CGRect frame = CGRectMake(20, 100, 300, 40);
    auto field = UITextField::create(frame);
    field->setText("abcdef");
    stage.window->addSubview(field);
    const CGFloat y = CGRectGetMidY(frame);
    const CGFloat abc = frame.origin.x + widthOf("abc");

    // The first click, on a field not yet edited, already puts the caret where it lands.
    ASSERT_TRUE(stage.driver.tapPoint({abc + 1, y}));
    ASSERT_TRUE(field->isEditing());
    // The tap landed one point past the boundary after "c", far nearer to it than to the one after
    // "d".
    EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 0));
    ASSERT_TRUE(stage.driver.typeText("X"));
    EXPECT_EQ(field->text(), "abcXdef");

    // A tap's x in the window and the caret location it must give.
    struct Click {
        CGFloat x;
        std::size_t caret;
    };
    // The left and right edges of "b". They still hold after the X was typed, since it went in
    // behind them.
    const CGFloat a = frame.origin.x + widthOf("a"), ab = frame.origin.x + widthOf("ab");
    // Taps 30% and 70% of the way across "b" fall on either side of its middle and so go to 1 and
    // 2. The last tap is far beyond the text and goes to its end, 7 units in "abcXdef".
    for (const Click& click : std::vector<Click>{{frame.origin.x + 1, 0},
                                                 {a + (ab - a) * 0.3, 1},  // nearer the boundary before b
                                                 {a + (ab - a) * 0.7, 2},  // nearer the one after it
                                                 {CGRectGetMaxX(frame) - 5, 7}}) {
        SCOPED_TRACE(click.x);
        ASSERT_TRUE(stage.driver.tapPoint({click.x, y}));
        EXPECT_EQ(field->selectedRange(), NSMakeRange(click.caret, 0));
    }

    // A drag over "bc" selects it; typing replaces it.
    ASSERT_TRUE(stage.driver.drag({a, y}, {frame.origin.x + widthOf("abc"), y}, 4));
    // The drag ran from the boundary at 1 to the one at 3, which is location 1 and length 2.
    EXPECT_EQ(field->selectedRange(), NSMakeRange(1, 2));
    ASSERT_TRUE(stage.driver.typeText("-"));
    EXPECT_EQ(field->text(), "a-Xdef");
}

// Where a field's Home, End, Up and Down reach the ends of the whole text, these checks need them
// to work line by line.
TEST(TextEditing, ATapInATextViewPutsTheCaretAndHomeEndFollowTheLine) {
    Stage stage;
    auto view = UITextView::create(CGRectMake(20, 100, 300, 120));
    // The same font as widthOf() uses; with another one the computed tap position would miss its
    // boundary.
    view->setFont(UIFont::systemFontOfSize(17));
    view->setText("abc\ndefgh");
    stage.window->addSubview(view);
    // Left margin 5, top margin 8: the second line's "de|fgh".
    const CGFloat line = UIFont::systemFontOfSize(17)->lineHeight();
    // One and a half line heights below the top margin is the middle of the second line, and one
    // point past "de" is nearest to the boundary before "f".
    ASSERT_TRUE(stage.driver.tapPoint({20 + 5 + widthOf("de") + 1, 100 + 8 + line * 1.5}));
    // "abc" and its line break take four units, and "de" two more.
    EXPECT_EQ(view->selectedRange(), NSMakeRange(6, 0));
    run(stage.driver, {"key home"});
    EXPECT_EQ(view->selectedRange(), NSMakeRange(4, 0));
    run(stage.driver, {"key shift+end"});
    // The five letters of "defgh", selected from the line's start at 4.
    EXPECT_EQ(view->selectedRange(), NSMakeRange(4, 5));
    // Up leaves the selection for the first line, and End then makes the result independent of the
    // column it landed in.
    run(stage.driver, {"key up", "key end"});
    EXPECT_EQ(view->selectedRange(), NSMakeRange(3, 0)) << "the first line's end, before its break";
    run(stage.driver, {"key home", "key shift+down"});
    // From 0 to the start of the second line at 4, so the line break is part of the selection.
    EXPECT_EQ(view->selectedRange(), NSMakeRange(0, 4)) << "Shift+Down selects to the next line";
    // Down drops the selection and ends on the last line, where End goes behind "h" and the mark
    // is added to the end of the text.
    run(stage.driver, {"key down", "key end", "type !"});
    EXPECT_EQ(view->text(), "abc\ndefgh!");
}

// A pad keyboard has only its keys: what typing or a paste brings that the pad cannot type stays out,
// and the delegate hears only what goes in.
TEST(TextEditing, APadFieldTakesOnlyWhatItsPadTypes) {
    // In the first row the "a", the "中" and the pasted "abc" leave no request behind. "a1b2.3" is
    // reduced to "123" and asked for once, at 1 behind the 7, so the last digit goes in at 4. When
    // filtering leaves nothing, even a selection of the whole text is kept: "09" survives the
    // paste of "no digits". The default and e-mail keyboards take the text as it comes.
    const struct {
        UIKeyboardType keyboard;
        std::string start;
        std::vector<std::string> steps;
        std::string text;
        std::vector<std::string> asked;
    } cases[] = {
        {UIKeyboardType::NumberPad,
         "",
         {"type a", "type 7", "type 中", "paste abc", "paste a1b2.3", "type 5"},
         "71235",
         {"0+0 \"7\"", "1+0 \"123\"", "4+0 \"5\""}},
        {UIKeyboardType::NumberPad, "09", {"key ctrl+a", "paste no digits"}, "09", {}},
        {UIKeyboardType::DecimalPad, "09", {"paste -1.5e3", "type ,"}, "091.53", {"2+0 \"1.53\""}},
        {UIKeyboardType::PhonePad, "09", {"paste +86 (10) 1234#"}, "09+86101234#", {"2+0 \"+86101234#\""}},
        {UIKeyboardType::Default, "09", {"type a", "paste 中1"}, "09a中1", {"2+0 \"a\"", "3+0 \"中1\""}},
        {UIKeyboardType::EmailAddress, "09", {"type a@b"}, "09a@b", {"2+0 \"a@b\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Stage stage;
        // Its limit stays at 1000, so whatever is left out here was stopped by the keyboard type
        // and not refused by the delegate.
        auto delegate = std::make_shared<RecordingDelegate>();
        auto field = UITextField::create(CGRectMake(20, 100, 300, 40));
        field->setKeyboardType(c.keyboard);
        field->setText(c.start);
        field->setDelegate(delegate);
        stage.window->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        run(stage.driver, c.steps);
        EXPECT_EQ(field->text(), c.text);
        // Proves that filtering comes before asking: the log holds "1.53" for the pasted "-1.5e3"
        // and no entry for the comma.
        EXPECT_EQ(delegate->asked, c.asked);
    }
    // Text set from code is the code's own.
    auto field = UITextField::create();
    field->setKeyboardType(UIKeyboardType::NumberPad);
    field->setText("abc");
    EXPECT_EQ(field->text(), "abc");
}

// Every digit is on every pad: each one, typed and pasted, goes in whole on the number, decimal and phone
// pads (a filter off by one at either end of the digits would drop the 0 or the 9).
TEST(TextEditing, EveryDigitGoesIntoEveryPadTypedAndPasted) {
    // Three pads, two ways of entry and ten digits make 60 rounds.
    const struct {
        const char* pad;
        UIKeyboardType keyboard;
    } pads[] = {{"number", UIKeyboardType::NumberPad},
                {"decimal", UIKeyboardType::DecimalPad},
                {"phone", UIKeyboardType::PhonePad}};
    // One stage and one field serve all the rounds, so the keyboard type is also changed on a
    // field that already has focus.
    Stage stage;
    auto field = UITextField::create(CGRectMake(20, 100, 300, 40));
    stage.window->addSubview(field);
    for (const auto& pad : pads) {
        field->setKeyboardType(pad.keyboard);
        for (const char* way : {"type", "paste"}) {
            // C++ guarantees that the characters 0 to 9 are consecutive, so counting up a char
            // visits each digit once.
            for (char digit = '0'; digit <= '9'; ++digit) {
                SCOPED_TRACE(std::string(pad.pad) + " pad, " + way + " " + digit);
                // Emptied each time, so the check below sees this round's digit alone.
                field->setText("");
                // After the first round the field may already be the first responder, and the call
                // must still report success.
                ASSERT_TRUE(field->becomeFirstResponder());
                run(stage.driver, {std::string(way) + " " + digit});
                EXPECT_EQ(field->text(), std::string(1, digit));
            }
        }
    }
}

// ---- Pictures -------------------------------------------------------------------------------------

std::array<int, 4> pixel(const UIImage& image, int x, int y) {
    // Here x and y are pixels of the picture, not points; callers multiply by the scale first. The
    // channels come back as ints in red, green, blue, alpha order.
    std::uint8_t rgba[4];
    image.CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Pixels of `image` inside `rect` (points) for which `wanted` holds.
int countPixels(const UIImage& image, const CGRect& rect,
                const std::function<bool(std::array<int, 4>)>& wanted) {
    // Turns points into pixels, with the right and bottom edges left out. At scale 2, a rectangle
    // from y 100 with height 40 covers rows 200 to 279. The picture must have been rendered at the
    // screen's own scale, or the rectangle would fall in the wrong place.
    const CGFloat scale = UIScreen::mainScreen().scale();
    int count = 0;
    for (int y = int(rect.origin.y * scale); y < int(CGRectGetMaxY(rect) * scale); ++y)
        for (int x = int(rect.origin.x * scale); x < int(CGRectGetMaxX(rect) * scale); ++x)
            if (wanted(pixel(image, x, y))) ++count;
    return count;
}

// All three channels must be low, so black text counts but a caret in the tint (238, 107, 82) does
// not.
bool dark(std::array<int, 4> p) {
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
}

// The picture's bytes inside `rect`.
std::vector<std::array<int, 4>> pixelsIn(const UIImage& image, const CGRect& rect) {
    // Pixels are collected row by row, so two results for the same rectangle can be compared
    // directly as lists.
    const CGFloat scale = UIScreen::mainScreen().scale();
    std::vector<std::array<int, 4>> all;
    for (int y = int(rect.origin.y * scale); y < int(CGRectGetMaxY(rect) * scale); ++y)
        for (int x = int(rect.origin.x * scale); x < int(CGRectGetMaxX(rect) * scale); ++x)
            all.push_back(pixel(image, x, y));
    return all;
}

// The field is 160 points wide and the line has 130 characters, so it cannot fit. Strips of 50
// points at either end of the field show which part of the line is in view.
TEST(TextEditing, ALongLineScrollsToItsCaretWhileEditedAndEndsInAnEllipsisWhenNot) {
    Stage stage;
    // Must equal the tint given to the field below, since the caret is found by comparing all four
    // channels exactly.
    const std::array<int, 4> tint{238, 107, 82, 255};
    const CGRect frame = CGRectMake(20, 100, 160, 40);
    auto field = UITextField::create(frame);
    field->setTintColor(UIColor::colorWithRGB(238, 107, 82));
    // Heavy letters first, then light dots: which part shows is told by the ink on the field's left.
    const std::string text = "MMMMMMMMMM" + std::string(120, '.');
    field->setText(text);
    stage.window->addSubview(field);
    const CGRect left = CGRectMake(frame.origin.x, frame.origin.y, 50, frame.size.height);
    const CGRect right = CGRectMake(CGRectGetMaxX(frame) - 50, frame.origin.y, 50, frame.size.height);

    // Rendered before the first focus; the last check compares the field against this picture
    // again.
    auto idle = ScreenRenderer::renderScreen();
    const int beginningInk = countPixels(*idle, left, dark);
    // The later thresholds are fractions of this count, so a nearly empty strip would make them
    // meaningless.
    ASSERT_GT(beginningInk, 200) << "not edited: the text's beginning shows";

    // Edited with the caret at the end: the end shows, with the caret inside the field.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto atEnd = ScreenRenderer::renderScreen();
    // Dots leave far less ink than the heavy letters, so less than a quarter of it means the
    // letters have scrolled out of the strip.
    EXPECT_LT(countPixels(*atEnd, left, dark), beginningInk / 4) << "scrolled away from the beginning";
    EXPECT_GT(countPixels(*atEnd, right, [&](auto p) { return p == tint; }), 0)
        << "the caret shows at the right";
    EXPECT_GT(countPixels(*atEnd, right, dark), 0) << "the dots before the caret show";

    // Typing at the end keeps it in view; Home brings the beginning back with the caret at the left.
    ASSERT_TRUE(stage.driver.typeText("...."));
    auto typed = ScreenRenderer::renderScreen();
    EXPECT_GT(countPixels(*typed, right, [&](auto p) { return p == tint; }), 0);
    run(stage.driver, {"key home"});
    auto home = ScreenRenderer::renderScreen();
    // Half the first count is already well above the quarter that the dots had to stay below, so
    // it proves the letters are back.
    EXPECT_GT(countPixels(*home, left, dark), beginningInk / 2);
    EXPECT_GT(countPixels(*home, left, [&](auto p) { return p == tint; }), 0);
    // A few Rights from the start do not scroll: the caret is still in view.
    run(stage.driver, {"key right", "key right", "key right"});
    EXPECT_GT(countPixels(*ScreenRenderer::renderScreen(), left, dark), beginningInk / 2);

    // Not edited again: exactly the picture it had before, ending in "…".
    field->setText(text);
    // The text was set back just before this, because the four typed dots would make it differ
    // from the first picture's. Losing focus must then undo the scrolling and remove the caret.
    ASSERT_TRUE(field->resignFirstResponder());
    auto after = ScreenRenderer::renderScreen();
    // Every pixel in the frame must match, so a leftover scroll offset, caret or missing ellipsis
    // fails the test.
    EXPECT_EQ(pixelsIn(*after, frame), pixelsIn(*idle, frame));
}

// However long the line (up to the app's longest limit, 2000 characters), the edited field draws the text
// around its caret, at either scale: at the end, in the middle and at the start.
TEST(TextEditing, AVeryLongLineDrawsAroundItsCaretAtEveryScale) {
    // An ideograph is one em wide, so 2000 of them at 15 points make a line of about 30,000
    // points, or 60,000 pixels at scale 2, seen through a field 300 points wide.
    Stage stage;
    const CGRect frame = CGRectMake(20, 100, 300, 40);
    auto field = UITextField::create(frame);
    field->setFont(UIFont::systemFontOfSize(15));
    field->setTintColor(UIColor::colorWithRGB(238, 107, 82));
    stage.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    const std::array<int, 4> tint{238, 107, 82, 255};
    // Dark pixels in `rect` of a picture drawn at `scale`.
    auto count = [](const UIImage& image, CGFloat scale, const CGRect& rect, auto wanted) {
        // Takes the scale as an argument, unlike countPixels(), because this test renders at
        // scales other than the screen's own.
        int found = 0;
        for (int y = int(rect.origin.y * scale); y < int(CGRectGetMaxY(rect) * scale); ++y)
            for (int x = int(rect.origin.x * scale); x < int(CGRectGetMaxX(rect) * scale); ++x)
                if (wanted(pixel(image, x, y))) ++found;
        return found;
    };
    // A wide and a narrow character, so the caret's distance along the line differs widely for the
    // same index.
    for (const std::string& piece : {std::string("长"), std::string("a")}) {
        std::string text;
        for (int i = 0; i < 2000; ++i) text += piece;
        // The end, then the middle reached leftwards, the start, and the middle reached rightwards.
        for (const std::size_t caret :
             {std::size_t(2000), std::size_t(1000), std::size_t(0), std::size_t(1000)}) {
            // The text is set again for each caret, and the selection after it, so the caret asked
            // for is the one in place when the picture is taken.
            field->setText(text);
            field->setSelectedRange(NSMakeRange(caret, 0));
            stage.driver.settle();
            for (const CGFloat scale : {1.0, 2.0}) {
                SCOPED_TRACE(piece + " caret " + std::to_string(caret) + " scale " +
                             std::to_string(int(scale)));
                auto image = ScreenRenderer::renderScreen(scale);
                ASSERT_TRUE(image);
                // The caret's x: the middle of the tinted pixels.
                int low = -1, high = -1;
                // Finds the leftmost and rightmost columns that hold the exact tint. A low of -1
                // means none was found, which the check after the loop turns into a failure.
                for (int y = int(frame.origin.y * scale); y < int(CGRectGetMaxY(frame) * scale); ++y)
                    for (int px = int(frame.origin.x * scale); px < int(CGRectGetMaxX(frame) * scale); ++px)
                        if (pixel(*image, px, y) == tint) {
                            low = low < 0 ? px : std::min(low, px);
                            high = std::max(high, px);
                        }
                ASSERT_GE(low, 0) << "the caret shows";
                // Adding 1 counts the last column's full width. At scale 2, columns 40 to 43 give
                // (40 + 43 + 1) / 2 = 42 pixels, or 21 points.
                const CGFloat x = (low + high + 1) / 2.0 / scale;
                // A jump puts the caret at the field's edge: the text shows on the side that has room.
                const CGRect before = CGRectMake(x - 40, frame.origin.y, 36, frame.size.height);
                // Both strips are 36 points wide and stay 4 points away from the caret's middle,
                // so the caret itself is not inside them.
                const CGRect after = CGRectMake(x + 4, frame.origin.y, 36, frame.size.height);
                // A strip is checked only if there is text on that side and the strip lies within
                // the field. With the frame from 20 to 320, the one before needs the caret at 60
                // or more and the one after needs it at 280 or less.
                const bool roomBefore = caret > 0 && before.origin.x >= frame.origin.x;
                const bool roomAfter = caret < 2000 && CGRectGetMaxX(after) <= CGRectGetMaxX(frame);
                // Without this, a round in which neither strip qualified would pass without
                // looking at the text.
                ASSERT_TRUE(roomBefore || roomAfter) << x;
                if (roomBefore) {
                    EXPECT_GT(count(*image, scale, before, dark), 20) << "text before the caret";
                }
                if (roomAfter) {
                    EXPECT_GT(count(*image, scale, after, dark), 20) << "text after the caret";
                }
            }
        }
    }
}

// Gives the placeholder and the text colours that cannot be confused, then counts each of them in
// the field's frame.
TEST(TextEditing, TypedTextIsDrawnInTheTextColourNotThePlaceholders) {
    Stage stage;
    const CGRect frame = CGRectMake(20, 100, 200, 40);
    auto field = UITextField::create(frame);
    field->setFont(UIFont::systemFontOfSize(30));
    field->setTextColor(UIColor::colorWithRGB(0, 0, 200));
    // Red against the blue text colour: the two predicates below each want one channel above 150
    // and the others below 60, so no pixel can satisfy both.
    field->setAttributedPlaceholder(std::make_shared<NSAttributedString>(
        "8888", NSAttributes{{NSForegroundColorAttributeName, UIColor::colorWithRGB(200, 0, 0)}}));
    stage.window->addSubview(field);
    auto blue = [](std::array<int, 4> p) { return p[2] > 150 && p[0] < 60 && p[1] < 60; };
    auto red = [](std::array<int, 4> p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; };
    // Shows that the red predicate does find the placeholder; otherwise the zero counts later
    // would prove nothing.
    ASSERT_GT(countPixels(*ScreenRenderer::renderScreen(), frame, red), 0) << "the placeholder shows";

    ASSERT_TRUE(stage.driver.tapPoint({CGRectGetMidX(frame), CGRectGetMidY(frame)}));
    // The first round types into the empty field. The second empties it again, when the
    // placeholder is due back, and then types over that state.
    for (const std::vector<std::string>& steps :
         std::vector<std::vector<std::string>>{{"type 750"}, {"key ctrl+a", "key backspace", "type 12"}}) {
        run(stage.driver, steps);
        auto image = ScreenRenderer::renderScreen();
        EXPECT_GT(countPixels(*image, frame, blue), 20) << field->text();
        EXPECT_EQ(countPixels(*image, frame, red), 0) << field->text();
    }
    // The text must keep its own colour after editing ends as well.
    ASSERT_TRUE(field->resignFirstResponder());
    auto image = ScreenRenderer::renderScreen();
    EXPECT_GT(countPixels(*image, frame, blue), 20);
    EXPECT_EQ(countPixels(*image, frame, red), 0);
}

// Follows the field through three states: focused with a caret, everything selected, and no longer
// edited.
TEST(TextEditing, TheSelectionIsDrawnUnderTheTextAndTheCaretHidesMeanwhile) {
    Stage stage;
    const CGRect frame = CGRectMake(20, 100, 200, 40);
    auto field = UITextField::create(frame);
    field->setTintColor(UIColor::colorWithRGB(0, 0, 255));
    field->setText("abcdef");
    stage.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The tint, light over white: blue well above red and green.
    auto tinted = [](std::array<int, 4> p) { return p[2] - p[0] > 40 && p[0] == p[1] && p[0] > 150; };
    // With only a caret the count must be zero. The caret (0, 0, 255) fails because its red is not
    // above 150, and grey glyph edges fail because their blue is no higher than their red; a light
    // tint such as (200, 200, 255) would pass.
    EXPECT_EQ(countPixels(*ScreenRenderer::renderScreen(), frame, tinted), 0);
    run(stage.driver, {"key ctrl+a"});
    auto selected = ScreenRenderer::renderScreen();
    EXPECT_GT(countPixels(*selected, frame, tinted), 100) << "a light tint behind the text";
    // The caret would be drawn in the pure tint, so a single pixel of exactly that colour means it
    // is still showing.
    EXPECT_EQ(countPixels(*selected, frame,
                          [](auto p) {
                              return p == std::array<int, 4>{0, 0, 255, 255};
                          }),
              0)
        << "no caret while a selection shows";
    // Only the focus is given up; the text stays, and the tint must still be gone from the
    // picture.
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(countPixels(*ScreenRenderer::renderScreen(), frame, tinted), 0) << "not edited: no selection";
}

}  // namespace

namespace {
// Two Lefts put the caret at 2 in "abcd", so the X makes "abXcd": editing works as in a plain
// field. Copy and cut over the full selection must then leave the pasteboard empty.
TEST(TextEditing, ASecureFieldEditsAtItsCaretAndCopiesNothing) {
    Stage stage;
    auto field = UITextField::create(CGRectMake(20, 100, 300, 40));
    field->setSecureTextEntry(true);
    field->setText("abcd");
    stage.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Text left by an earlier test would make the last check fail even if this field copied
    // nothing.
    UIPasteboard::generalPasteboard().clear();
    run(stage.driver, {"key left", "key left", "type X", "key ctrl+a", "key ctrl+c", "key ctrl+x"});
    // All five characters are still there, so the cut did not delete what it would not copy.
    EXPECT_EQ(field->text(), "abXcd");
    // The selection made by Ctrl+A also outlasts both keys.
    EXPECT_EQ(field->selectedRange(), NSMakeRange(0, 5));
    EXPECT_FALSE(UIPasteboard::generalPasteboard().hasStrings());
}
}  // namespace

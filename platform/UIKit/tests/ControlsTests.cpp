// Buttons, segmented control and text field behaviour that screens rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "CALayer.h"
#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UISegmentedControl.h"
#include "UITextField.h"

// Checks buttons, segmented controls and text fields on their own, without a window, by calling
// them as user input would: sending control events, tapping segments, inserting text. Changes made
// from code are kept apart from those made by input, since only the latter should reach targets,
// blocks and delegates. Frames are worked out during layout, so tests that compare them call
// layoutIfNeeded first. Expected frames follow from the control's size, its insets and, for text,
// the measured size of the font.
TEST(Controls, ButtonImagePerStateFallsBackToNormal) {
    auto normal = UIImage::imageWithColor(UIColor::redColor(), {10, 10});
    auto highlighted = UIImage::imageWithColor(UIColor::greenColor(), {10, 10});
    auto selected = UIImage::imageWithColor(UIColor::blueColor(), {10, 10});
    auto selectedPressed = UIImage::imageWithColor(UIColor::blackColor(), {10, 10});
    auto disabled = UIImage::imageWithColor(UIColor::grayColor(), {10, 10});
    // The three flags go into the button and state is what it must derive from them. Highlighted
    // and selected together are two bits, 1 | 4 = 5.
    struct Row {
        bool enabled, selected, highlighted;
        UIControlState state;
        std::shared_ptr<UIImage> withAll;
        std::shared_ptr<UIImage> withNormalOnly5;  // when state 5 was not set
    };
    // Selected and pressed without an image of its own shows the normal image, not the selected or
    // the highlighted one.
    const std::vector<Row> rows = {
        {true, false, false, UIControlStateNormal, normal, normal},
        {true, false, true, UIControlStateHighlighted, highlighted, highlighted},
        {true, true, false, UIControlStateSelected, selected, selected},
        {true, true, true, 5, selectedPressed, normal},
        {false, false, false, UIControlStateDisabled, disabled, disabled},
    };
    for (bool set5 : {true, false}) {
        auto button = UIButton::create(CGRectMake(0, 0, 44, 44));
        button->setImage(normal, UIControlStateNormal);
        button->setImage(highlighted, UIControlStateHighlighted);
        button->setImage(selected, UIControlStateSelected);
        button->setImage(disabled, UIControlStateDisabled);
        if (set5) button->setImage(selectedPressed, UIControlStateHighlighted | UIControlStateSelected);
        // One button goes through all rows, so each row sets all three flags and nothing is left
        // over from the row before.
        for (const auto& r : rows) {
            SCOPED_TRACE(r.state);
            button->setEnabled(r.enabled);
            button->setSelected(r.selected);
            button->setHighlighted(r.highlighted);
            EXPECT_EQ(button->state(), r.state);
            // Compares pointers: the button must return the very image it was given for the state.
            EXPECT_EQ(button->currentImage(), set5 ? r.withAll : r.withNormalOnly5);
        }
    }
}

// A button's image larger than the button shows whole, scaled down to fit and centred (a downloaded
// avatar in a small round button); a smaller one keeps its size.
TEST(Controls, ButtonImageLargerThanTheButtonIsScaledDownToFitCentred) {
    // The scale is the smaller of 36 / width and 36 / height, and at most 1. An image of 100 x 50
    // shrinks by 0.36 to 36 x 18 and sits at y (36 - 18) / 2 = 9; one of 20 x 80 shrinks by 0.45
    // to 9 x 36 at x 13.5. The 20 x 20 image keeps its size, with 8 on each side.
    const struct {
        CGSize image;
        CGRect expected;
    } cases[] = {
        {{100, 100}, CGRectMake(0, 0, 36, 36)},
        {{100, 50}, CGRectMake(0, 9, 36, 18)},
        {{20, 80}, CGRectMake(13.5, 0, 9, 36)},
        {{20, 20}, CGRectMake(8, 8, 20, 20)},
    };
    for (const auto& c : cases) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(0, 0, 36, 36));
        button->setImage(UIImage::imageWithColor(UIColor::grayColor(), c.image), UIControlStateNormal);
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.expected) << c.image.width << " x " << c.image.height;
    }
}

TEST(Controls, ButtonTitlesColoursAndTargets) {
    auto button = UIButton::create(CGRectMake(0, 0, 100, 44));
    button->setTitle("保存", UIControlStateNormal);
    button->setTitle("已保存", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    int taps = 0;
    // Only its address matters: it is the key under which the target is added and later removed.
    int owner = 0;
    button->addTarget([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside, &owner);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已保存");
    // The selected state was given a title but no colour, so the two are looked up separately and
    // only the colour falls back.
    EXPECT_EQ(button->currentTitleColor(),
              button->titleColorForState(UIControlStateNormal));  // selected falls back
    // The event sent after this must not be counted, which is why taps stays at 1.
    button->removeTarget(&owner);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST(Controls, SegmentedControlFiresOnTapNotOnCode) {
    auto control = UISegmentedControl::create({"模拟成绩", "班级穿越"});
    control->setFrame(CGRectMake(0, 0, 170, 30));
    std::vector<long> changes;
    control->addTarget(
        [&](UIControl& c) { changes.push_back(static_cast<UISegmentedControl&>(c).selectedSegmentIndex()); },
        UIControlEventValueChanged);
    std::vector<long> blocks;
    control->setIndexChangeBlock([&](long i) { blocks.push_back(i); });
    control->setSelectedSegmentIndex(0);
    // Leaves segment 1 selected, so that the first tap on segment 0 below is a real change.
    control->setSelectedSegmentIndex(1, true);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(blocks.empty());
    control->tapSegmentAtIndex(0);
    control->tapSegmentAtIndex(0);  // already selected: no change
    EXPECT_EQ(changes, std::vector<long>{0});
    EXPECT_EQ(blocks, std::vector<long>{0});
    // A tap on the segment's button goes the same way.
    control->buttonAtIndex(1)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(changes, (std::vector<long>{0, 1}));
}

TEST(Controls, SegmentsAsWideAsTheirTitlesStayInsideTheControl) {
    // The same six titles in a row wide enough for their insets and in one that is not.
    const std::vector<std::string> titles = {"全科目", "语文", "数学", "英语", "物理", "化学"};
    // The insets take 19 + 19 = 38 per segment, or 228 for six. At 600 that leaves 372 for the
    // titles, at 375 only 147.
    for (const CGFloat width : {600.0, 375.0}) {
        SCOPED_TRACE(width);
        auto control = UISegmentedControl::create(titles);
        control->setFrame(CGRectMake(0, 0, width, 45));
        control->setTitleTextAttributes(UIFont::systemFontOfSize(15), UIColor::grayColor(),
                                        UIControlStateNormal);
        control->setSegmentEdgeInset(UIEdgeInsetsMake(0, 19, 0, 19));
        control->setDynamicSegmentWidth(true);
        control->layoutIfNeeded();
        CGFloat titlesWidth = 0, x = 0;
        for (long i = 0; i < control->numberOfSegments(); ++i)
            titlesWidth += control->buttonAtIndex(i)->titleLabel()->intrinsicContentSize().width;
        const bool roomy = titlesWidth + 38 * 6 <= width;
        // Makes sure that, with the font in use, the two widths really take different branches;
        // otherwise one of the rules below would go untested.
        EXPECT_EQ(roomy, width == 600.0);
        for (long i = 0; i < control->numberOfSegments(); ++i) {
            const CGRect frame = control->buttonAtIndex(i)->frame();
            const CGFloat title = control->buttonAtIndex(i)->titleLabel()->intrinsicContentSize().width;
            // x is the sum of the widths so far, so each segment must begin exactly where the one
            // before it ends.
            EXPECT_DOUBLE_EQ(frame.origin.x, x) << i;
            // With room, each segment is its title plus both insets. Without it, the space left by
            // the titles is shared equally: if they measured 210 of 375, each would get 165 / 6 =
            // 27.5 on top of its title.
            EXPECT_DOUBLE_EQ(frame.size.width, title + (roomy ? 38 : (width - titlesWidth) / 6)) << i;
            EXPECT_GE(frame.size.width, title) << i;
            x += frame.size.width;
        }
        // The tiny allowance covers rounding in the added widths; in the narrow case they sum to
        // the full width.
        EXPECT_LE(x, width + 1e-9);
    }
}

namespace {
// Accepts digits only and keeps the field's text as it stood at each question, which shows that
// the delegate is asked before the change is made.
class DigitsOnly : public UITextFieldDelegate {
public:
    std::vector<std::string> seenBefore;
    bool returned = false;
    bool shouldChangeCharactersInRange(UITextField& field, long, long,
                                       const std::string& replacement) override {
        seenBefore.push_back(field.text());
        // A deletion arrives as an empty replacement, which contains no other character, so it is
        // allowed.
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(UITextField&) override {
        returned = true;
        // Refuses the return key's default action; the flag is what shows that the question was
        // asked.
        return false;
    }
};
}  // namespace

TEST(Controls, TextFieldDelegateVetoKeyboardAndNotifications) {
    auto field = UITextField::create(CGRectMake(0, 0, 200, 40));
    auto delegate = std::make_shared<DigitsOnly>();
    field->setDelegate(delegate);
    std::vector<std::string> posted;
    // Its address identifies the observer, so one removeObserver call at the end takes off all
    // four registrations.
    int observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    for (const auto& name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                             UIKeyboardWillHideNotification, UITextFieldTextDidChangeNotification}) {
        center.addObserver(&observer, name, [&](const NSNotification& n) { posted.push_back(n.name); });
    }
    int changed = 0;
    field->addTarget([&](UIControl&) { ++changed; }, UIControlEventEditingChanged);

    field->insertText("1");  // not editing: ignored
    EXPECT_TRUE(field->text().empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("12");
    // Refused by the delegate, so the text stays "12". That is why "12" is seen twice in the list
    // below, and why only three changes are counted: "12", "3" and the deletion.
    field->insertText("a");
    field->insertText("3");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(delegate->seenBefore, (std::vector<std::string>{"", "12", "12", "123"}));
    EXPECT_EQ(changed, 3);
    // A newline is treated as the return key: the delegate is asked and the text stays unchanged.
    field->insertText("\n");
    EXPECT_TRUE(delegate->returned);
    EXPECT_EQ(field->text(), "12");
    ASSERT_TRUE(field->resignFirstResponder());
    // The two show notifications belong to becoming first responder, the three text changes to the
    // accepted edits, and the hide to resigning. The refused "a" and the newline post nothing
    // here.
    EXPECT_EQ(posted, (std::vector<std::string>{
                          UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                          UITextFieldTextDidChangeNotification, UITextFieldTextDidChangeNotification,
                          UITextFieldTextDidChangeNotification, UIKeyboardWillHideNotification}));
    // The default center outlives the test while the handlers refer to a local vector, so they
    // have to be removed before it goes.
    center.removeObserver(&observer);
}

// The view mode decides whether a side view is in the field; a view its owner hid stays hidden.
TEST(Controls, TextFieldViewModesPlaceSideViewsWithoutUnhidingThem) {
    auto field = UITextField::create(CGRectMake(0, 0, 200, 40));
    auto left = UIView::create(CGRectMake(0, 0, 30, 20));
    auto right = UIView::create(CGRectMake(0, 0, 20, 20));
    // Hidden by its owner while its mode is Always: the field must place it and leave the flag
    // alone.
    left->setHidden(true);
    field->setLeftView(left);
    field->setLeftViewMode(UITextFieldViewMode::Always);
    field->setRightView(right);
    field->setRightViewMode(UITextFieldViewMode::WhileEditing);
    field->layoutIfNeeded();
    EXPECT_EQ(left->superview(), field);
    EXPECT_TRUE(left->isHidden());
    // Outside editing the right view is not in the field at all, rather than present and hidden.
    EXPECT_EQ(right->superview(), nullptr);

    ASSERT_TRUE(field->becomeFirstResponder());
    field->layoutIfNeeded();
    EXPECT_EQ(right->superview(), field);
    EXPECT_FALSE(right->isHidden());
    // Flush with the right edge, 200 - 20 = 180, and centred vertically, (40 - 20) / 2 = 10.
    EXPECT_EQ(right->frame(), CGRectMake(180, 10, 20, 20));
    EXPECT_TRUE(left->isHidden());

    ASSERT_TRUE(field->resignFirstResponder());
    field->layoutIfNeeded();
    EXPECT_EQ(right->superview(), nullptr);
}

// The text stands centred on its area: an area lower than one line (insets on a low field) gets the whole
// line, reaching above and below it, rather than text that starts at the area's top and sinks below it.
TEST(Controls, TextFieldCentresItsLineOnAnAreaLowerThanALine) {
    // Overrides both the resting and the editing area with the same inset of 10 on every side, so
    // a field 200 wide leaves 180 for text.
    struct InsetField : UITextField {
        InsetField() : UITextField(CGRectZero) {}
        CGRect textRectForBounds(const CGRect& b) override { return CGRectInset(b, 10, 10); }
        CGRect editingRectForBounds(const CGRect& b) override { return CGRectInset(b, 10, 10); }
    };
    // Rounded up to whole points, so the label is never lower than the line it holds.
    const CGFloat line = std::ceil(UIFont::systemFontOfSize(14)->lineHeight());
    // At a height of 21 the area runs from 10 to 11, so its middle is 10.5 and the label starts
    // half a line above that. At 60 the area is 40 high and is used unchanged.
    struct Case {
        CGFloat height;
        CGRect label;
    } cases[] = {
        {21, CGRectMake(10, 10.5 - line / 2, 180, line)},  // an area 1 high: the line around its middle
        {60, CGRectMake(10, 10, 180, 40)},                 // room enough: the area as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        auto field = std::make_shared<InsetField>();
        field->setFrame(CGRectMake(0, 0, 200, c.height));
        field->setFont(UIFont::systemFontOfSize(14));
        // Empty text brings up the placeholder, which has to stand in the same place as typed
        // text.
        for (const char* text : {"", "620"}) {
            field->setText(text);
            field->setPlaceholder("分数");
            field->layoutIfNeeded();
            std::shared_ptr<UILabel> label;
            // The label is found by its type among the subviews; if there were several, the last
            // one would be taken.
            for (const auto& view : field->subviews())
                if (auto found = std::dynamic_pointer_cast<UILabel>(view)) label = found;
            ASSERT_TRUE(label);
            EXPECT_EQ(label->frame(), c.label) << "text \"" << text << "\"";
        }
    }
}

// Without a stripe the control draws the platform's outline and a divider between segments, in the tint.
TEST(Controls, SegmentedControlDrawsItsOutlineAndDividers) {
    auto control = UISegmentedControl::create({"准考证号", "学籍证号", "学号"});
    const auto tint = UIColor::colorWithRGB(238, 107, 82);
    control->setTintColor(tint);
    control->setSelectedSegmentIndex(0);
    control->setFrame(CGRectMake(0, 0, 210, 29));
    control->layoutIfNeeded();
    EXPECT_EQ(control->layer()->borderWidth(), 1);
    EXPECT_EQ(*control->layer()->borderColor(), *tint);
    EXPECT_GT(control->layer()->cornerRadius(), 0);
    std::vector<CGFloat> dividers;
    for (const auto& view : control->subviews()) {
        // Dividers are recognised by shape: one point wide and not a button. Each must have the
        // tint and the full height of 29.
        if (std::dynamic_pointer_cast<UIButton>(view) || view->frame().size.width != 1) continue;
        EXPECT_EQ(*view->backgroundColor(), *tint);
        EXPECT_EQ(view->frame().size.height, 29);
        dividers.push_back(CGRectGetMidX(view->frame()));
    }
    // Three segments share 210, 70 each, so dividers are centred on 70 and 140, with none at the
    // outer edges, where the border runs.
    EXPECT_EQ(dividers, (std::vector<CGFloat>{70, 140}));

    // The stripe look has no dividers.
    control->setSelectionIndicatorColor(tint);
    control->layoutIfNeeded();
    for (const auto& view : control->subviews())
        EXPECT_FALSE(!std::dynamic_pointer_cast<UIButton>(view) && view->frame().size.width == 1);
}

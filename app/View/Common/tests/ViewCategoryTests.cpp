// The view categories (frame, border lines, masks), attached parameters and line spacing.
#include <gtest/gtest.h>

#include "NSIndexPath.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIButton+Margin.h"
#include "UIButton+PassParameters.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIView+Border.h"
#include "UIView+Frame.h"
#include "UIView+Mask.h"

namespace {

// Every case gets a fresh view with the same starting frame, so a setter that touches a second
// component fails on its own case and cannot disturb the next one.
TEST(ViewFrame, SettersReplaceOneComponent) {
    struct Case {
        std::string name;
        std::function<void(UIView&)> set;
        CGRect expected;
    };
    // Moving a centre shifts the origin by half the size and leaves the size alone: centre x 100
    // with width 100 gives x = 100 - 50 = 50, and centre y 25 with height 50 gives y = 25 - 25 =
    // 0.
    const std::vector<Case> cases = {
        {"x", [](UIView& v) { setX(v, 5); }, CGRectMake(5, 20, 100, 50)},
        {"y", [](UIView& v) { setY(v, 7); }, CGRectMake(10, 7, 100, 50)},
        {"width", [](UIView& v) { setWidth(v, 30); }, CGRectMake(10, 20, 30, 50)},
        {"height", [](UIView& v) { setHeight(v, 9); }, CGRectMake(10, 20, 100, 9)},
        {"size keeps the origin", [](UIView& v) { setSize(v, CGSizeMake(1, 2)); }, CGRectMake(10, 20, 1, 2)},
        {"origin keeps the size", [](UIView& v) { setOrigin(v, CGPointMake(0, 0)); },
         CGRectMake(0, 0, 100, 50)},
        {"centre x keeps centre y", [](UIView& v) { setCenterX(v, 100); }, CGRectMake(50, 20, 100, 50)},
        {"centre y keeps centre x", [](UIView& v) { setCenterY(v, 25); }, CGRectMake(10, 0, 100, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = UIView::create(CGRectMake(10, 20, 100, 50));
        c.set(*view);
        EXPECT_EQ(view->frame(), c.expected);
    }
    auto view = UIView::create(CGRectMake(10, 20, 100, 50));
    EXPECT_EQ(x(view), 10);
    // The centre is derived from the frame: 20 + 50 / 2 = 45.
    EXPECT_EQ(centerY(view), 45);
    EXPECT_EQ(size(view), CGSizeMake(100, 50));
}

// A line layer is created when it is set but joins the view's layer during layout, which also
// works out its frame. Setting the same edge again detaches the old layer at once, while its
// replacement waits for the next pass.
TEST(ViewBorder, LinesFollowTheViewAtItsNextLayout) {
    auto gray = UIColor::colorWithRGB(230, 230, 230);
    auto view = UIView::create(CGRectMake(0, 0, 200, 44));
    setBottomLineWithColor(*view, gray, 0.5, 14, 0);
    auto line = bottomLineLayer(*view);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->superlayer(), nullptr);  // not before the next layout pass
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(line->superlayer(), view->layer().get());
    // The margins shorten the line and its thickness lifts it off the bottom edge: x = 14, width =
    // 200 - 14 - 0 = 186, y = 44 - 0.5 = 43.5.
    EXPECT_EQ(line->frame(), CGRectMake(14, 43.5, 186, 0.5));
    view->setFrame(CGRectMake(0, 0, 300, 60));
    // No setNeedsLayout here: the new frame alone has to cause the layout that moves the line to y
    // = 60 - 0.5 and widens it to 300 - 14 = 286.
    view->layoutIfNeeded();
    EXPECT_EQ(line->frame(), CGRectMake(14, 59.5, 286, 0.5));

    // Setting a line again leaves only the new one; the other lines stay.
    setLeftLineWithColor(*view, gray, 1, 0, 0);
    setRightLineWithColor(*view, gray, 1, 5, 5);
    // Held so that the later check can tell that replacing the right and bottom lines did not
    // recreate this one.
    auto left = leftLineLayer(*view);
    setRightLineWithColor(*view, gray, 2, 0, 0);
    setBottomLineWithColor(*view, gray, 1, 0, 0);
    EXPECT_EQ(line->superlayer(), nullptr);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(leftLineLayer(*view), left);
    EXPECT_EQ(left->frame(), CGRectMake(299, 0, 1, 60));                 // the "left" line on the right edge
    EXPECT_EQ(rightLineLayer(*view)->frame(), CGRectMake(0, 0, 2, 60));  // and the "right" one on the left
    // Counts line layers alone, whatever else the view's layer holds. Five lines were set after
    // the first layout or before it, and two of them were replaced, so one each for bottom, left
    // and right remains.
    std::size_t lines = 0;
    for (auto& layer : view->layer()->sublayers()) lines += dynamic_cast<LineLayer*>(layer.get()) != nullptr;
    EXPECT_EQ(lines, 3u);
}

// The border layer is bigger than the view and pushed past it on three sides. Clipping cuts those
// sides off, so a single edge stays visible.
TEST(ViewBorder, OneOffEdgeBordersAndMasks) {
    struct Case {
        long side;
        CGRect frame;
    };
    // Side 1 spans x from -1 to 101 and y from 0 to 41 on a 100 by 40 view, which leaves just the
    // top edge inside. By the same reckoning 2 leaves the left edge, 3 the right and 4 the bottom.
    // The unlisted side 7 still adds a layer, with a zero frame.
    for (const auto& c :
         {Case{1, CGRectMake(-1, 0, 102, 41)}, Case{2, CGRectMake(0, -1, 101, 42)},
          Case{3, CGRectMake(-1, -1, 101, 42)}, Case{4, CGRectMake(-1, -1, 102, 41)}, Case{7, CGRectZero}}) {
        SCOPED_TRACE(c.side);
        auto view = UIView::create(CGRectMake(0, 0, 100, 40));
        setBorderWithColor(*view, UIColor::redColor(), 1, c.side);
        EXPECT_TRUE(view->clipsToBounds());
        ASSERT_EQ(view->layer()->sublayers().size(), 1u);
        EXPECT_EQ(view->layer()->sublayers()[0]->frame(), c.frame);
    }
    auto view = UIView::create(CGRectMake(0, 0, 100, 100));
    addMask(*view);
    ASSERT_EQ(view->layer()->sublayers().size(), 1u);
    auto& mask = view->layer()->sublayers()[0];
    EXPECT_EQ(mask->frame(), CGRectMake(0, 0, 100, 100));
    EXPECT_NEAR(mask->backgroundColor()->alpha(), 0.07, 1e-9);
    view->setFrame(CGRectMake(0, 0, 200, 200));
    EXPECT_EQ(mask->frame(), CGRectMake(0, 0, 100, 100));  // does not follow
}

TEST(PassParameters, AttachedCopiesReadBack) {
    auto button = UIButton::create();
    EXPECT_FALSE(parameters(*button).has_value());
    NSIndexPath path{2, 5};
    setParameters(*button, path);
    path.row = 9;  // the attached value is a copy
    // any_cast needs the exact stored type and throws std::bad_any_cast for another one, so
    // readers must know what was attached.
    EXPECT_EQ(std::any_cast<NSIndexPath>(parameters(*button)).row, 5);
    // An empty std::any clears the attachment, and the button reads like one that never had a
    // value.
    setParameters(*button, std::any());
    EXPECT_FALSE(parameters(*button).has_value());
}

TEST(LineSpace, MeasuredFromTheAscenderKeepingFontAndColour) {
    auto label = UILabel::create();
    label->setText("第一行\n第二行");
    auto font = UIFont::systemFontOfSize(15);
    label->setFont(font);
    label->setTextColor(UIColor::redColor());
    // Font and colour are set before this call because it builds the attributed text from what the
    // label has at that moment.
    addLineSpace(*label, 10);
    auto attributes = label->attributedText()->attributesAtIndex(0);
    EXPECT_EQ(attributes.at(NSFontAttributeName).font()->pointSize(), 15);
    EXPECT_EQ(*attributes.at(NSForegroundColorAttributeName).color(), *UIColor::redColor());
    // The part of the line height not covered by the ascender already looks like spacing, so it is
    // taken off the requested 10.
    EXPECT_NEAR(attributes.at(NSParagraphStyleAttributeName).paragraphStyle()->lineSpacing(),
                10 - (font->lineHeight() - font->ascender()), 1e-9);

    // The attributed form keeps every other attribute of mixed text.
    auto mixed = std::make_shared<NSMutableAttributedString>(
        "红", NSAttributes{{NSForegroundColorAttributeName, UIColor::redColor()}});
    // One character per run: index 0 has a colour but no font, index 1 has a font but no colour.
    mixed->appendAttributedString(
        NSAttributedString("蓝", {{NSFontAttributeName, UIFont::systemFontOfSize(20)}}));
    label->setAttributedText(mixed);
    // The font passed in is 15 points, yet the second run must keep its own 20, so the argument
    // must not overwrite fonts already in the text.
    addAttributedStringLineSpace(*label, 8, font);
    auto text = label->attributedText();
    EXPECT_EQ(*text->attributesAtIndex(0).at(NSForegroundColorAttributeName).color(), *UIColor::redColor());
    EXPECT_EQ(text->attributesAtIndex(1).at(NSFontAttributeName).font()->pointSize(), 20);
    EXPECT_TRUE(text->attributesAtIndex(1).count(NSParagraphStyleAttributeName));
}

TEST(ButtonMargin, InsetRecipes) {
    auto button = UIButton::create(CGRectMake(0, 0, 100, 60));
    addTitleMarginToImageWithPadding(*button, 6);
    EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsetsMake(0, 6, 0, 0));
    // Opposite left and right insets move the image 6 to the left without resizing it, and the
    // content inset of 6 makes room for that.
    EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsetsMake(0, -6, 0, 6));

    // Without image or title their sizes count as zero.
    auto bare = UIButton::create();
    // With both sizes zero the results depend on the padding alone: 4 gives a bottom content inset
    // of 4 and a bottom title inset of -8.
    verticalImageAndTitleWithPadding(*bare, 4);
    EXPECT_EQ(bare->contentEdgeInsets(), UIEdgeInsetsMake(0, 0, 4, 0));
    EXPECT_EQ(bare->titleEdgeInsets(), UIEdgeInsetsMake(0, 0, -8, 0));

    // Mirroring the whole button swaps image and title. The title label is mirrored once more, and
    // -1 * -1 = 1 keeps its text readable.
    reverseTitleAndImage(*button);
    EXPECT_EQ(button->transform().a, -1);
    EXPECT_EQ(button->titleLabel()->transform().a, -1);
}

}  // namespace

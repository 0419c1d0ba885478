// Styled buttons' heights, fonts and border feedback; the input alert's delegate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "CommonTestSupport.h"
#include "ScreenRenderer.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIView+Frame.h"
#include "ZBButton.h"
#include "ZBEditableAlertView.h"
#include "ZBRedButton.h"
#include "ZBWhiteButton.h"
#include "ZBYellowButton.h"

namespace {

TEST(StyledButtons, EachStyleKeepsItsHeightAndFont) {
    struct Case {
        long style;
        CGFloat height;
        CGFloat fontSize;  // 0: the platform's default is left
        CGFloat cornerRadius;
        CGFloat borderWidth;
    };
    // Each row gives style, height, font size, corner radius and border width. Styles 0 and 12
    // show the fallback for a number without a look of its own: height 40, radius 3, the default
    // font and no border.
    const Case cases[] = {{1, 44, 17, 3, 0}, {2, 45, 14, 3, 0},   {3, 40, 14, 3, 1},  {4, 33, 14, 3, 0},
                          {5, 40, 14, 3, 0}, {6, 27, 14, 3, 1},   {7, 27, 14, 3, 1},  {8, 40, 15, 3, 0},
                          {9, 25, 13, 3, 0}, {10, 40, 15, 20, 0}, {11, 50, 15, 0, 0}, {0, 40, 0, 3, 0},
                          {12, 40, 0, 3, 0}};
    // Read from a plain button, so that the fallback rows do not depend on a particular platform
    // default.
    CGFloat defaultFont = UIButton::create()->titleLabel()->font()->pointSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto button = ZBButton::create(c.style);
        EXPECT_EQ(button->style(), c.style);
        EXPECT_EQ(button->fixedHeight(), c.height);
        EXPECT_EQ(button->titleLabel()->font()->pointSize(), c.fontSize > 0 ? c.fontSize : defaultFont);
        EXPECT_EQ(button->layer()->cornerRadius(), c.cornerRadius);
        EXPECT_EQ(button->layer()->borderWidth(), c.borderWidth);
        // The font size doubles as a flag here: the rows with 0 are also the ones without a
        // background image.
        EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal) != nullptr, c.fontSize > 0);
        // The height asked for is dropped and the rest of the frame is kept: style 1 asked for 200
        // by 80 becomes 200 by 44.
        button->setFrame(CGRectMake(10, 10, 200, 80));
        EXPECT_EQ(button->frame(), CGRectMake(10, 10, 200, c.height));
        // The same rule from below: a height of 10 is raised to the fixed one, while the new width
        // of 100 is taken.
        button->setSize(CGSizeMake(100, 10));
        EXPECT_EQ(button->frame().size, CGSizeMake(100, c.height));
        setHeight(button, 99);  // the frame category goes through setFrame, so the rule holds there too
        EXPECT_EQ(button->frame().size.height, c.height);
    }
}

TEST(StyledButtons, PlainFormsHaveTheirFonts) {
    EXPECT_EQ(ZBRedButton::create()->titleLabel()->font()->pointSize(), 17);
    EXPECT_EQ(ZBWhiteButton::create()->titleLabel()->font()->pointSize(), 14);
    EXPECT_EQ(ZBYellowButton::create()->titleLabel()->font()->pointSize(), 16);
    EXPECT_EQ(ZBWhiteButton::create()->layer()->borderWidth(), 1);
    EXPECT_TRUE(
        ZBRedButton::create()->backgroundImageForState(UIControlStateHighlighted | UIControlStateSelected));
}

class ButtonTouchTest : public WindowTest {};

TEST_F(ButtonTouchTest, StyleSevenMovesItsBorderWhileTouched) {
    auto seven = ZBButton::create(7);
    auto six = ZBButton::create(6);
    // A height of 0 is enough, since the style sets 27: this button spans 100 to 127 and the other
    // 200 to 227, so touches at 110 and 210 land inside them.
    seven->setFrame(CGRectMake(20, 100, 100, 0));
    six->setFrame(CGRectMake(20, 200, 100, 0));
    window_->addSubview(seven);
    window_->addSubview(six);
    driver_.settle();
    window_->touchBegan(CGPointMake(50, 110), 0);
    // The colours are dereferenced to compare their values, because two colour objects with equal
    // components can have different addresses.
    EXPECT_EQ(*seven->layer()->borderColor(), *UIColor::colorWithRGB(191, 178, 176));
    window_->touchEnded(CGPointMake(50, 110), 0.1);
    EXPECT_EQ(*seven->layer()->borderColor(), *UIColor::colorWithRGB(238, 107, 82));
    window_->touchBegan(CGPointMake(50, 210), 0.2);
    // Style 6 has the same border width and height as style 7 but keeps its border colour under
    // the finger.
    EXPECT_EQ(*six->layer()->borderColor(), *UIColor::colorWithRGB(238, 107, 82));
    window_->touchEnded(CGPointMake(50, 210), 0.3);
}

// Refuses an empty text and "0", and records what it was asked apart from what was confirmed, so a
// test can tell a veto from a question that was not put.
class VetoDelegate : public ZBEditableAlertViewDelegate {
public:
    bool shouldConfirmWithInputText(const std::string& text) override {
        asked.push_back(text);
        return !text.empty() && text != "0";
    }
    void confirmedWithInputText(const std::string& text) override { confirmed.push_back(text); }
    std::vector<std::string> asked, confirmed;
};

// Leaves shouldConfirmWithInputText to the base class, whose answer lets every text through, even
// an empty one.
class ListeningDelegate : public ZBEditableAlertViewDelegate {
public:
    void confirmedWithInputText(const std::string& text) override { confirmed.push_back(text); }
    std::vector<std::string> confirmed;
};

TEST_F(ButtonTouchTest, InputAlertDelegateVetoKeepsItOpen) {
    auto alert = ZBEditableAlertView::create(window_->bounds(), "请输入总分");
    auto delegate = std::make_shared<VetoDelegate>();
    alert->setDelegate(delegate);
    EXPECT_EQ(alert->redButton()->currentTitle(), "确定");
    EXPECT_EQ(alert->whiteButton()->currentTitle(), "取消");
    // Starts transparent, so the alpha of 1 checked below can only come from show().
    alert->setAlpha(0);
    window_->addSubview(alert);
    alert->show();
    advance(0.3);
    // The box is centred on the screen: 667 / 2 - 80 = 253.5 down, 160 high, and 25 from either
    // side.
    EXPECT_EQ(alert->mainAlertView()->frame(), CGRectMake(25, 667 * 0.5 - 80, 375 - 50, 160));

    alert->textField()->setText("0");
    ASSERT_TRUE(driver_.tap(alert->redButton()));
    // Time for a fade-out passes on purpose: without it, an alert already on its way out would
    // still look open.
    advance(0.3);
    EXPECT_EQ(alert->superview(), window_);
    EXPECT_EQ(alert->alpha(), 1);
    EXPECT_EQ(delegate->asked, std::vector<std::string>{"0"});
    EXPECT_TRUE(delegate->confirmed.empty());

    alert->textField()->setText("620");
    ASSERT_TRUE(driver_.tap(alert->redButton()));
    // Checked before the clock moves: the delegate hears of the text at the tap, not after the
    // fade-out as the blocks of ZBAlertView do.
    EXPECT_EQ(delegate->confirmed, std::vector<std::string>{"620"});
    advance(0.3);
    EXPECT_EQ(alert->superview(), nullptr);

    // A delegate that only listens receives every text, the empty one included.
    auto listener = std::make_shared<ListeningDelegate>();
    alert->setDelegate(listener);
    alert->textField()->setText("");
    // The alert was removed when it closed, so it has to be added to the window again before it is
    // shown a second time.
    window_->addSubview(alert);
    alert->show();
    alert->confirmAction();
    EXPECT_EQ(listener->confirmed, std::vector<std::string>{""});

    alert->setConfirmText("好的");
    EXPECT_EQ(alert->redButton()->currentTitle(), "好的");
}

TEST_F(ButtonTouchTest, InputAlertClosesOnTheDimmedAreaNotOnTheBox) {
    auto alert = ZBEditableAlertView::create(window_->bounds());
    window_->addSubview(alert);
    alert->show();
    advance(0.3);
    // The box starts at 253.5, so this point, at 263.5, is just 10 pt below its top edge.
    ASSERT_TRUE(driver_.tapPoint(CGPointMake(187, 667 * 0.5 - 70)));  // inside the box
    advance(0.3);
    EXPECT_EQ(alert->superview(), window_);
    ASSERT_TRUE(driver_.tapPoint(CGPointMake(187, 40)));  // the dimmed area
    advance(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(ButtonTouchTest, InputAlertFieldShowsItsBottomLineOnScreen) {
    auto alert = ZBEditableAlertView::create(window_->bounds(), "请输入总分");
    window_->addSubview(alert);
    alert->show();
    advance(0.3);
    CGRect field = alert->textField()->convertRectToView(alert->textField()->bounds(), window_);
    ASSERT_GT(field.size.height, 1);
    // At 4 pixels per point the half-point line 0.5 pt above the field's bottom fills two pixel rows.
    constexpr CGFloat scale = 4;
    auto screen = ScreenRenderer::renderScreen(scale);
    // Half the line's thickness is 0.25 pt, one pixel here, so the - 1 goes from its centre to its
    // top edge. With the field's bottom at 300 that gives 299.5 * 4 - 1 = 1197, and the line fills
    // rows 1197 and 1198.
    const int row = static_cast<int>(std::ceil((CGRectGetMaxY(field) - 0.5) * scale - 1));
    // The grey value of the pixel at x points across, or -1 when it is not grey.
    auto greyAt = [&](CGFloat x, int y) {
        std::uint8_t rgba[4];
        screen->CGImage()->pixelAt(static_cast<int>(x * scale), y, rgba);
        // A coloured pixel becomes -1, which is far from both 230 and 255, so it fails the check
        // instead of passing on one channel.
        return rgba[0] == rgba[1] && rgba[1] == rgba[2] ? int(rgba[0]) : -1;
    };
    // One pixel is 0.25 pt wide, so the line's last pixel starts 10.25 before the right edge, and
    // the pixel at 10 is already outside it.
    const struct {
        const char* where;
        CGFloat x;
        int y, grey;
    } checks[] = {
        {"middle", CGRectGetMidX(field), row, 230},
        {"lower row", CGRectGetMidX(field), row + 1, 230},
        {"first pixel", CGRectGetMinX(field) + 10, row, 230},
        {"last pixel", CGRectGetMaxX(field) - 10.25, row, 230},
        {"left of it", CGRectGetMinX(field) + 9.75, row, 255},  // 10 pt short of either side
        {"right of it", CGRectGetMaxX(field) - 10, row, 255},
        {"above it", CGRectGetMidX(field), row - 4, 255},
    };
    for (const auto& check : checks) EXPECT_NEAR(greyAt(check.x, check.y), check.grey, 2) << check.where;
}

}  // namespace

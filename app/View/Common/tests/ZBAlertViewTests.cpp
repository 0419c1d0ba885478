// The modal alert's sizes, its closing blocks and the countdown; the promotion card inside it.
#include <gtest/gtest.h>

#include "CommonTestSupport.h"
#include "UIFont.h"
#include "ZBAlertView.h"
#include "ZBDaoliuAlertView.h"

namespace {

using AlertTest = WindowTest;

// Expected frames come from a 375 by 667 screen and a base height of 140, to which the measured
// height of the message is added.
TEST_F(AlertTest, HeightsFollowTheMessageAsMeasured) {
    // Measured at run time, because the height of a 14 pt line depends on the font in use.
    CGFloat oneLine = UIFont::systemFontOfSize(14)->lineHeight();
    auto empty = ZBAlertView::create(1);
    empty->show();
    EXPECT_EQ(empty->frame().size.height, 140);
    // The width is 375 less 20 on either side, and the box is centred: (667 - 140) / 2 = 263.5.
    EXPECT_EQ(empty->frame(), CGRectMake(20, (667 - 140) / 2.0, 335, 140));
    EXPECT_EQ(empty->contentLabel()->textAlignment(), NSTextAlignment::Center);

    auto alert = ZBAlertView::create(2);
    alert->contentLabel()->setText("确定要提交吗？");
    alert->show();
    driver_.settle();
    EXPECT_NEAR(alert->frame().size.height, 140 + oneLine, 0.01);  // 157 where a line measures 17
    EXPECT_EQ(alert->contentLabel()->textAlignment(), NSTextAlignment::Center);
    // Two buttons: cancel left, confirm right, 12 apart, 22 from the edges.
    EXPECT_EQ(alert->cancelButton()->frame().origin.x, 22);
    // The gap of 12 is split about the middle of the box: cancel ends at 167.5 - 6 = 161.5 and
    // confirm starts at 173.5.
    EXPECT_EQ(CGRectGetMaxX(alert->cancelButton()->frame()), 335 / 2.0 - 6);
    EXPECT_EQ(alert->confirmButton()->frame().origin.x, 335 / 2.0 + 6);
    EXPECT_EQ(alert->confirmButton()->frame().size.height, 44);

    // A longer text later re-measures, left-aligns and re-centres.
    alert->contentLabel()->setText(
        "这是一段很长的说明文字，需要换行显示。这是一段很长的说明文字，需要换行显示。这是一段很长的说明文字"
        "。");
    driver_.settle();
    // Only a lower bound, since the number of lines depends on the font; the 0.01 absorbs rounding
    // in the measured heights.
    EXPECT_GT(alert->frame().size.height, 140 + 2 * oneLine - 0.01);
    EXPECT_EQ(alert->contentLabel()->textAlignment(), NSTextAlignment::Left);
    EXPECT_NEAR(alert->frame().origin.y, (667 - alert->frame().size.height) / 2, 0.01);
}

TEST_F(AlertTest, TextViewModeCapsAt216) {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText("用户协议");
    std::string longText;
    // Sixty sentences need far more than 216 pt, so the cap decides the height and not the text.
    for (int i = 0; i < 60; ++i) longText += "绑定学生身份前请仔细阅读以下条款。";
    alert->replaceLabelToTextViewWithContent(longText);
    alert->show();
    driver_.settle();
    EXPECT_EQ(alert->frame().size.height, 358);  // 47 + (216 + 15) + 18 + 44 + 18
    EXPECT_EQ(alert->textView()->frame().size.height, 216);
    EXPECT_EQ(alert->confirmButton()->frame().size.width, 335 - 44);
}

// An explanation: its title, its text in the scrolling area and the one button that closes it, above the
// key window; left-aligned when it asks to be.
TEST_F(AlertTest, ExplanationShowsTitleTextAndOneButton) {
    for (bool leftAligned : {false, true}) {
        SCOPED_TRACE(leftAligned);
        auto alert = ZBAlertView::showExplanation({"成绩勋章", "第一行\n第二行", leftAligned});
        // showExplanation puts the alert up itself, so show() is not called here; the clock only
        // has to pass the fade-in before the tap.
        advance(ZBAlertView::kFadeDuration);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->buttonCount(), 1);
        ASSERT_TRUE(alert->titleLabel());
        EXPECT_EQ(alert->titleLabel()->text(), "成绩勋章");
        EXPECT_EQ(alert->confirmButton()->currentTitle(), "我知道了");
        ASSERT_TRUE(alert->textView());
        EXPECT_EQ(alert->textView()->text(), "第一行\n第二行");
        EXPECT_EQ(alert->contentLabel()->textAlignment(),
                  leftAligned ? NSTextAlignment::Left : NSTextAlignment::Center);
        EXPECT_TRUE(driver_.findViewWithText("成绩勋章"));
        ASSERT_TRUE(driver_.tapText("我知道了"));
        advance(ZBAlertView::kFadeDuration + 0.01);
        EXPECT_EQ(alert->superview(), nullptr);
    }
}

TEST_F(AlertTest, BlocksRunOnlyAfterTheFadeOut) {
    auto alert = ZBAlertView::create(2);
    int confirmed = 0, cancelled = 0;
    alert->setHideWithConfirmBlock([&] { ++confirmed; });
    alert->setHideWithCancelBlock([&] { ++cancelled; });
    alert->show();
    advance(0.3);
    // The alert takes key status from the test's window while it is up and gives it back once it
    // is gone.
    EXPECT_FALSE(window_->isKeyWindow());
    ASSERT_TRUE(driver_.tapText("确定"));
    EXPECT_EQ(confirmed, 0);
    // The fade-out takes 0.3 s: at 0.29 the alert is still in its window and no block has run, and
    // the last 0.01 brings both the removal and the block.
    advance(0.29);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(alert->superview(), alert->window());
    advance(0.01);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(window_->isKeyWindow());

    // The tap on the dimming layer runs neither block; a nil block is skipped.
    auto other = ZBAlertView::createWithCustomView(UIView::create(CGRectMake(100, 300, 50, 50)));
    other->setHideWithConfirmBlock([&] { ++confirmed; });
    other->setMaskViewUserInteractionEnabled(true);
    other->show();
    advance(0.3);
    // The custom view covers 100 to 150 across and 300 to 350 down, so (20, 20) hits the dimming
    // layer.
    ASSERT_TRUE(driver_.tapPoint(CGPointMake(20, 20)));
    advance(0.3);
    EXPECT_EQ(other->superview(), nullptr);
    // The counter is shared with the first alert, so 1 means that this one added nothing.
    EXPECT_EQ(confirmed, 1);
}

TEST_F(AlertTest, CountdownDisablesConfirmAndRestoresIt) {
    auto alert = ZBAlertView::create(1);
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    alert->disableInteractiveForSeconds(5);
    alert->show();
    EXPECT_EQ(alert->confirmButton()->currentTitle(), "我知道了 (5)");
    EXPECT_FALSE(alert->confirmButton()->isEnabled());
    // The title reads 5 at the call and 0 after five seconds, with the button still disabled at 0;
    // it takes a sixth second to restore both.
    for (int n = 4; n >= 0; --n) {
        advance(1);
        EXPECT_EQ(alert->confirmButton()->currentTitle(), "我知道了 (" + std::to_string(n) + ")");
        EXPECT_FALSE(alert->confirmButton()->isEnabled());
    }
    advance(1);  // 6 s after the call
    EXPECT_EQ(alert->confirmButton()->currentTitle(), "我知道了");
    EXPECT_TRUE(alert->confirmButton()->isEnabled());
    EXPECT_EQ(alert->timer(), nullptr);
}

TEST_F(AlertTest, PromotionCardButtonsCloseWithTheirBlocks) {
    auto card = ZBDaoliuAlertView::create();
    CGSize cardSize = UIImage::imageNamed("daoliu_bg")->size();
    EXPECT_EQ(card->frame().size, cardSize);
    EXPECT_EQ(card->center(), CGPointMake(375 / 2.0, 667 / 2.0));
    auto apply = card->confirmButton()->frame();
    EXPECT_EQ(CGRectGetMaxY(apply), cardSize.height - 25);
    EXPECT_EQ(CGRectGetMidX(apply), cardSize.width / 2);
    // The close button is centred on the card's top right corner, so part of it lies outside the
    // card's bounds.
    EXPECT_EQ(CGRectGetMidX(card->cancelButton()->frame()), cardSize.width);
    EXPECT_EQ(CGRectGetMidY(card->cancelButton()->frame()), 0);

    int confirmed = 0, cancelled = 0;
    auto alert = ZBAlertView::createWithCustomView(card);
    alert->setHideWithConfirmBlock([&] { ++confirmed; });
    alert->setHideWithCancelBlock([&] { ++cancelled; });
    alert->show();
    advance(0.3);
    // The button tapped belongs to the card, yet the block that runs was set on the alert around
    // it.
    ASSERT_TRUE(driver_.tap(card->confirmButton()));
    advance(0.3);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
}

}  // namespace

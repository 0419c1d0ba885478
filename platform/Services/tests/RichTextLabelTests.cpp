// The rich-text label's attachments and highlights: a view attachment placed at its rect in the text
// and filled in later without a new text layout, the text engine's rects for ranges and attachments,
// and highlight taps inside and outside the highlighted range.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "NSMutableAttributedString.h"
#include "RichTextLabel.h"
#include "ScreenDriver.h"
#include "ScreenRenderer.h"
#include "TextHighlight.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

std::array<int, 4> pixel(const UIImage& image, CGFloat x, CGFloat y) {
    unsigned char rgba[4];
    image.CGImage()->pixelAt(int(x * 2), int(y * 2), rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

class RichTextLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        label_ = RichTextLabel::create({{20, 100}, {335, 200}});
        window_->addSubview(label_);
    }
    void TearDown() override { window_->setHidden(true); }

    // "题目" + a 100 × 40 picture box + "后文": the box centred on a 14-point line.
    std::shared_ptr<UIImageView> appendPicture(NSMutableAttributedString& text) {
        auto view = UIImageView::create();
        text.appendAttributedString(*NSAttributedString::attributedStringWithAttachment(
            NSTextAttachment::attachmentWithView(view, {100, 40}, 14)));
        return view;
    }
    std::shared_ptr<NSMutableAttributedString> pictureText(std::shared_ptr<UIImageView>& view) {
        auto text = std::make_shared<NSMutableAttributedString>("题目");
        view = appendPicture(*text);
        text->appendAttributedString(NSAttributedString("后文"));
        text->addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), {0, text->length()});
        return text;
    }

    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<RichTextLabel> label_;
    ScreenDriver driver_;
};

TEST_F(RichTextLabelTest, AViewAttachmentSitsAtItsRectAndShowsAPictureThatArrivesLater) {
    std::shared_ptr<UIImageView> box;
    label_->setAttributedText(pictureText(box));
    label_->setVerticalAlignment(RichTextVerticalAlignment::Top);
    driver_.settle();

    const auto placements = label_->attachmentPlacements();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].index, 2u);
    const CGRect rect = placements[0].rect;
    EXPECT_EQ(rect.size, CGSizeMake(100, 40));
    EXPECT_EQ(box->superviewPointer(), label_.get());
    EXPECT_EQ(box->frame(), rect);
    // Centred on the text's line: the characters either side share the box's middle.
    const auto before = label_->rectsForRange({0, 2});
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(CGRectGetMidY(before[0]), CGRectGetMidY(rect), 4);
    EXPECT_NEAR(before[0].origin.x + before[0].size.width, rect.origin.x, 0.5);

    // The picture loads later: the same view fills in, the text is not laid out again.
    auto red = UIImage::imageWithColor(UIColor::colorWithRGB(255, 0, 0), {100, 40});
    box->setImage(red);
    driver_.settle();
    EXPECT_EQ(label_->attachmentPlacements()[0].rect, rect);
    auto screen = ScreenRenderer::renderWindows({window_});
    const CGRect onScreen = box->convertRectToScreen(box->bounds());
    EXPECT_EQ(pixel(*screen, CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)),
              (std::array<int, 4>{255, 0, 0, 255}));

    // A new text takes the old text's views out of the label.
    label_->setText("无图");
    driver_.settle();
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_TRUE(label_->attachmentPlacements().empty());
}

TEST_F(RichTextLabelTest, AttachmentsPastTheLineLimitAndRangesPastTheEndHaveNoRects) {
    auto text = std::make_shared<NSMutableAttributedString>("第一行\n");
    std::shared_ptr<UIImageView> hidden = appendPicture(*text);
    label_->setNumberOfLines(1);
    label_->setAttributedText(text);
    driver_.settle();
    EXPECT_TRUE(label_->attachmentPlacements().empty());
    EXPECT_EQ(hidden->superview(), nullptr);
    EXPECT_TRUE(label_->rectsForRange({4, 1}).empty());      // the second line
    EXPECT_TRUE(label_->rectsForRange({50, 3}).empty());     // past the end
    EXPECT_EQ(label_->rectsForRange({2, 1000}).size(), 1u);  // clipped to the first line
    // A label without room places nothing.
    label_->setFrame({{20, 100}, {0, 0}});
    driver_.settle();
    EXPECT_TRUE(label_->attachmentPlacements().empty());
}

TEST_F(RichTextLabelTest, AHighlightShowsWhileTouchedAndItsActionRunsOnlyForTapsOnIt) {
    std::shared_ptr<UIImageView> box;
    auto text = pictureText(box);
    auto highlight = std::make_shared<TextHighlight>();
    highlight->setColor(UIColor::redColor());
    std::vector<NSRange> tapped;
    highlight->setTapAction([&](UIView& view, NSRange range) {
        EXPECT_EQ(&view, label_.get());
        tapped.push_back(range);
    });
    text->addAttribute(TextHighlightAttributeName, highlight, {2, 1});
    label_->setAttributedText(text);
    EXPECT_TRUE(label_->isUserInteractionEnabled());
    driver_.settle();

    const CGRect picture = label_->convertRectToScreen(label_->attachmentPlacements()[0].rect);
    const CGRect words = label_->convertRectToScreen(label_->rectsForRange({0, 2})[0]);
    const CGPoint onPicture{CGRectGetMidX(picture), CGRectGetMidY(picture)};
    // Outside the highlight: nothing runs.
    ASSERT_TRUE(driver_.tapPoint({CGRectGetMidX(words), CGRectGetMidY(words)}));
    EXPECT_TRUE(tapped.empty());
    // On it: the range is shown touched while the finger rests, then the action runs once.
    window_->touchBegan(onPicture, 0);
    EXPECT_EQ(label_->touchedHighlight(), highlight);
    window_->touchEnded(onPicture, 0.1);
    EXPECT_EQ(label_->touchedHighlight(), nullptr);
    EXPECT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], NSMakeRange(2, 1));
    // A finger that slides off before lifting taps nothing.
    ASSERT_TRUE(driver_.drag(onPicture, {onPicture.x + 200, onPicture.y + 200}, 5));
    EXPECT_EQ(tapped.size(), 1u);
}

}  // namespace

// Attributed text and measurement with the shipped font.
#include <gtest/gtest.h>

#include "NSMutableAttributedString.h"
#include "TextEngine.h"
#include "UIImage.h"
#include "UILabel.h"

namespace {

int lineCount(const std::string& text, CGFloat width, CGFloat size) {
    NSAttributedString s(text, {{NSFontAttributeName, UIFont::systemFontOfSize(size)}});
    TextEngine::Layout layout;
    layout.text = &s;
    layout.width = width;
    return TextEngine::lineCount(layout);
}

TEST(TextMeasurement, ChineseAndLatinWrapTheSameWayEveryRun) {
    // Noto Sans CJK: ideographs are one em wide, so five 17-pt characters fit in 100 pt, six do not.
    const std::string chinese = "今天的考试成绩已经公布请及时查看";  // 16 characters
    EXPECT_EQ(lineCount(chinese, 100, 17), 4);
    const std::string latin = "The quick brown fox jumps over the lazy dog again and again";
    int latinLines = lineCount(latin, 120, 17);
    EXPECT_EQ(latinLines, 5);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(lineCount(chinese, 100, 17), 4);
        EXPECT_EQ(lineCount(latin, 120, 17), latinLines);
    }
    auto font = UIFont::systemFontOfSize(17);
    EXPECT_NEAR(font->lineHeight(), 24.6, 0.1);  // the shipped face's line height, not a fallback's
    EXPECT_NEAR(font->ascender(), 19.7, 0.1);
    CGRect r = boundingRectWithSize(chinese, CGSizeMake(100, 10000), NSStringDrawingUsesLineFragmentOrigin,
                                    {{NSFontAttributeName, font}});
    EXPECT_EQ(std::ceil(r.size.width), 85);
    EXPECT_NEAR(r.size.height, 4 * font->lineHeight(), 0.01);
}

TEST(TextMeasurement, LineSpacingLimitsAndTruncation) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    auto font = UIFont::systemFontOfSize(12);
    NSAttributedString spaced("一二三四五六七八九十", {{NSFontAttributeName, font}, {NSParagraphStyleAttributeName, style}});
    CGRect r = spaced.boundingRectWithSize(CGSizeMake(60, 1000));
    EXPECT_NEAR(r.size.height, 2 * font->lineHeight() + 6, 0.01);

    auto label = UILabel::create();
    label->setFont(font);
    label->setText("一二三四五六七八九十一二三四五六七八九十");
    label->setNumberOfLines(2);
    label->setPreferredMaxLayoutWidth(60);
    EXPECT_NEAR(label->intrinsicContentSize().height, std::ceil(2 * font->lineHeight()), 0.01);
    label->setNumberOfLines(1);
    CGSize single = label->sizeThatFits(CGSizeMake(60, 100));
    EXPECT_EQ(single.height, std::ceil(font->lineHeight()));
}

TEST(AttributedText, RangesCountUTF16AndAttachmentsAreOneCharacter) {
    NSMutableAttributedString text("分数：", {{NSFontAttributeName, UIFont::systemFontOfSize(12)}});
    EXPECT_EQ(text.length(), 3u);
    text.appendAttributedString(NSAttributedString("98😀", {{NSForegroundColorAttributeName, UIColor::redColor()}}));
    EXPECT_EQ(text.length(), 7u);  // the emoji is two UTF-16 units
    auto attachment = std::make_shared<NSTextAttachment>();
    attachment->setBounds(CGRectMake(0, -2, 12, 12));
    text.insertAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment), 0);
    EXPECT_EQ(text.string(), "\xEF\xBF\xBC分数：98😀");
    NSRange range;
    auto attributes = text.attributesAtIndex(4, &range);
    EXPECT_EQ(range, NSMakeRange(4, 4));
    EXPECT_TRUE(attributes.at(NSForegroundColorAttributeName).color() != nullptr);
    text.addAttribute(NSFontAttributeName, UIFont::boldSystemFontOfSize(20), NSMakeRange(4, 2));
    EXPECT_TRUE(text.attributesAtIndex(5).at(NSFontAttributeName).font()->isBold());
    EXPECT_FALSE(text.attributesAtIndex(6).count(NSFontAttributeName));
    text.replaceCharactersInRange(NSMakeRange(1, 2), "总分");
    EXPECT_EQ(text.string(), "\xEF\xBF\xBC总分：98😀");
    // Out-of-range edits are clamped, never a crash.
    text.deleteCharactersInRange(NSMakeRange(6, 100));
    EXPECT_EQ(text.string(), "\xEF\xBF\xBC总分：98");
    // The attachment takes its box in the layout: the text is wider with it than without.
    auto plain = text.attributedSubstringFromRange(NSMakeRange(1, text.length() - 1));
    EXPECT_NEAR(text.size().width - plain->size().width, 12, 0.5);
}

}  // namespace

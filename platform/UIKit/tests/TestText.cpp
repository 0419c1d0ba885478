// Attributed text and measurement with the shipped font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NSMutableAttributedString.h"
#include "TextEngine.h"
#include "UIGraphics.h"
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
    NSAttributedString spaced("一二三四五六七八九十",
                              {{NSFontAttributeName, font}, {NSParagraphStyleAttributeName, style}});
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

TEST(TextMeasurement, FirstLineAndWrappedLinesTakeTheirOwnIndent) {
    // Ten 12-pt ideographs wrap at 60 pt: the first line starts at the first-line indent, the others at the
    // head indent, whichever of the two is larger.
    const std::pair<CGFloat, CGFloat> cases[] = {{0, 14}, {14, 0}, {6, 6}, {0, 0}};
    for (const auto& [first, head] : cases) {
        auto style = std::make_shared<NSMutableParagraphStyle>();
        style->setFirstLineHeadIndent(first);
        style->setHeadIndent(head);
        NSAttributedString text(
            "一二三四五六七八九十一二三四五六七八九十",
            {{NSFontAttributeName, UIFont::systemFontOfSize(12)}, {NSParagraphStyleAttributeName, style}});
        TextEngine::Layout layout;
        layout.text = &text;
        layout.width = 80;
        const auto rects = TextEngine::rectsForRange(layout, 0, text.length(), CGPointMake(0, 0));
        ASSERT_GE(rects.size(), 2u);
        EXPECT_NEAR(rects[0].origin.x, first, 0.5) << first << " " << head;
        EXPECT_NEAR(rects[1].origin.x, head, 0.5) << first << " " << head;
    }
}

TEST(AttributedText, RangesCountUTF16AndAttachmentsAreOneCharacter) {
    NSMutableAttributedString text("分数：", {{NSFontAttributeName, UIFont::systemFontOfSize(12)}});
    EXPECT_EQ(text.length(), 3u);
    text.appendAttributedString(
        NSAttributedString("98😀", {{NSForegroundColorAttributeName, UIColor::redColor()}}));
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

TEST(TextMeasurement, ResultsFollowChangesToTheTextItsStyleAndTheWidth) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    auto font = UIFont::systemFontOfSize(12);
    NSAttributedString text("一二三四五六七八九十",
                            {{NSFontAttributeName, font}, {NSParagraphStyleAttributeName, style}});
    CGFloat tight = text.boundingRectWithSize(CGSizeMake(60, 1000)).size.height;
    EXPECT_NEAR(tight, 2 * font->lineHeight(), 0.01);
    // The same text object, its (shared, mutable) style changed in place.
    style->setLineSpacing(10);
    EXPECT_NEAR(text.boundingRectWithSize(CGSizeMake(60, 1000)).size.height, tight + 10, 0.01);
    style->setLineSpacing(0);
    EXPECT_NEAR(text.boundingRectWithSize(CGSizeMake(60, 1000)).size.height, tight, 0.01);
    // Other widths, asked for in turn, each get their own answer.
    EXPECT_EQ(lineCount("一二三四五六七八九十", 60, 12), 2);
    EXPECT_EQ(lineCount("一二三四五六七八九十", 130, 12), 1);
    EXPECT_EQ(lineCount("一二三四五六七八九十", 40, 12), 4);
    EXPECT_EQ(lineCount("一二三四五六七八九十", 60, 12), 2);
    // Another font size over the same characters.
    EXPECT_EQ(lineCount("一二三四五六七八九十", 60, 24), 5);
}

TEST(TextDrawing, ALabelRedrawsInItsNewColourAndText) {
    auto label = UILabel::create(CGRectMake(0, 0, 200, 40));
    label->setFont(UIFont::boldSystemFontOfSize(30));
    label->setText("成绩");
    auto count = [&](auto predicate) {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(200, 40), true, 1);
        CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::whiteColor());
        CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 200, 40));
        label->drawViewHierarchyInRect(CGRectMake(0, 0, 200, 40), true);
        auto bitmap = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
        UIGraphicsEndImageContext();
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                std::uint8_t rgba[4];
                bitmap->pixelAt(x, y, rgba);
                n += predicate(rgba);
            }
        return n;
    };
    auto reddish = [](const std::uint8_t* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; };
    auto bluish = [](const std::uint8_t* p) { return p[2] > 150 && p[0] < 100 && p[1] < 100; };
    label->setTextColor(UIColor::redColor());
    int red = count(reddish);
    EXPECT_GT(red, 50);
    EXPECT_EQ(count(bluish), 0);
    label->setTextColor(UIColor::blueColor());
    int blue = count(bluish);
    EXPECT_GT(blue, 50);
    EXPECT_EQ(count(reddish), 0);
    // Longer text in the same colour covers more pixels.
    label->setText("成绩成绩");
    EXPECT_GT(count(bluish), blue * 3 / 2);
}

// A one-line text is measured without a width (a label's own size) and then drawn in its frame; drawing may
// reuse the measured layout, and must give the pixels a layout built for the frame gives: when the text
// fits, and (not reused) when it is cut short or placed other than at the left.
TEST(TextDrawing, ATextMeasuredWithoutAWidthDrawsAsLaidOutInItsFrame) {
    struct Case {
        const char* text;
        CGFloat width;
        NSTextAlignment alignment;
    };
    const Case cases[] = {
        {"第12次月考 数学成绩报告（绘制）", 300, NSTextAlignment::Natural},
        {"AVAWAY To Ta fi ffl 1/150 · Wo", 300, NSTextAlignment::Left},
        {"得分 97 / 150 · 班级排名 5 （尾随空格） ", 300, NSTextAlignment::Natural},
        {"一段放不下的很长很长很长很长很长很长的文字", 80, NSTextAlignment::Natural},
        {"居中放置的一行文字", 300, NSTextAlignment::Center},
        {"靠右放置的一行文字", 300, NSTextAlignment::Right},
    };
    auto font = UIFont::systemFontOfSize(16);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        NSAttributedString text(test.text, {{NSFontAttributeName, font}});
        TextEngine::Layout framed;
        framed.text = &text;
        framed.width = test.width;
        framed.maximumLines = 1;
        framed.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
        framed.alignment = test.alignment;
        framed.defaultFont = font;
        framed.centerInHeight = 30;
        auto draw = [&] {
            UIGraphicsBeginImageContextWithOptions(CGSizeMake(320, 30), true, 2);
            CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::whiteColor());
            CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 320, 30));
            TextEngine::drawInCurrentContext(framed, CGPointMake(10, 0));
            auto bitmap = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
            UIGraphicsEndImageContext();
            return bitmap->pixels();
        };
        const std::vector<std::uint8_t> laidOutInFrame = draw();
        const CGSize sizeInFrame = TextEngine::measure(framed);
        // Enough other texts that the layout built for the frame is no longer kept.
        for (int i = 0; i < 600; ++i) {
            NSAttributedString other("其他文字 " + std::to_string(i), {{NSFontAttributeName, font}});
            TextEngine::Layout layout;
            layout.text = &other;
            layout.defaultFont = font;
            TextEngine::measure(layout);
        }
        TextEngine::Layout unbounded = framed;
        unbounded.width = 0;
        unbounded.lineBreakMode = NSLineBreakMode::ByWordWrapping;
        unbounded.alignment.reset();
        TextEngine::measure(unbounded);
        EXPECT_EQ(draw(), laidOutInFrame);
        EXPECT_EQ(TextEngine::measure(framed), sizeInFrame);
    }
}

// The layouts kept follow what the rendered frames use: a long list's every label is kept for the next
// frame, and once the frames are short again the room goes back.
TEST(TextLayoutsKept, FollowWhatTheFramesUse) {
    auto font = UIFont::systemFontOfSize(15);
    std::vector<NSAttributedString> texts;
    for (int i = 0; i < 3000; ++i)
        texts.emplace_back("第" + std::to_string(i) + "行 数学成绩",
                           NSAttributes{{NSFontAttributeName, font}});
    auto frame = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            TextEngine::Layout layout;
            layout.text = &texts[i];
            layout.defaultFont = font;
            TextEngine::measure(layout);
        }
        TextEngine::frameRendered();
    };
    frame(texts.size());
    frame(texts.size());  // what the first frame used is known now
    std::uint64_t built = TextEngine::builtLayoutCount();
    frame(texts.size());
    EXPECT_EQ(TextEngine::builtLayoutCount(), built);
    frame(10);
    frame(10);
    built = TextEngine::builtLayoutCount();
    frame(texts.size());
    EXPECT_GT(TextEngine::builtLayoutCount(), built + 2000);
}

}  // namespace

// The choice answer grid: options and heading from the correct answer, single-choice replacing and
// multiple-choice toggling picks, the judgement and the coloured result sentence.
#include <gtest/gtest.h>

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "WrongBookTestSupport.h"
#include "ZBWrongQuestionDetailSelectionView.h"

namespace {

class ChoiceGridTest : public WrongBookFixture {
protected:
    std::shared_ptr<ZBWrongQuestionDetailSelectionView> showGrid(const std::string& answer) {
        auto host = push(std::make_shared<ZBViewController>());
        auto grid = ZBWrongQuestionDetailSelectionView::create();
        host->contentView()->addSubview(grid);
        grid->makeConstraints(
            [&](ConstraintMaker& make) { make.top().left().right().equalTo(host->contentView()); });
        auto question = std::make_shared<ZBWQQuestionModel>();
        question->setType(ZBWrongQuestionDetailSelectionView::choiceType);
        question->setAnswer(answer);
        grid->setContent(question);
        settle();
        return grid;
    }
    // Taps the option with this letter inside the grid itself, so that a letter left on screen by
    // anything else can never stand in for the grid's own option.
    bool tapOption(const ZBWrongQuestionDetailSelectionView& grid, const std::string& letter) {
        auto option = driver_.findView(
            [&](UIView& v) { return v.accessibilityLabel() == letter && v.isDescendantOfView(&grid); });
        return option && driver_.tap(option);
    }
    std::string pickedLetters(const ZBWrongQuestionDetailSelectionView& grid) {
        std::string letters;
        for (const auto& letter : grid.selectedSet()) letters += letter;
        return letters;
    }
};

UIColorPtr colourAt(const NSAttributedString& text, std::size_t index) {
    return text.attributesAtIndex(index).at(NSForegroundColorAttributeName).color();
}

TEST_F(ChoiceGridTest, AnswerTextsGiveOptionsHeadingPicksJudgementAndSentence) {
    struct Case {
        std::string answer;
        std::string heading;
        std::vector<long> rows;  // options a row
        std::vector<std::string> taps;
        std::string picked;  // alphabetical
        bool right;
        std::string handled;
    };
    const Case cases[] = {
        {"B", "选择答案（单选）", {4}, {"A", "C"}, "C", false, "B"},  // a single pick replaces the earlier
                                                                      // one
        {"B", "选择答案（单选）", {4}, {"B"}, "B", true, "B"},
        {"a, c", "选择答案（多选）", {4}, {"C", "A"}, "AC", true, "AC"},  // case and separators do not count
        {"A,C", "选择答案（多选）", {4}, {"A", "C", "A"}, "C", false, "AC"},  // a second tap unpicks
        {"F", "选择答案（单选）", {4, 2}, {"F"}, "F", true, "F"},             // letters past D add options
        {"AA", "选择答案（单选）", {4}, {"A"}, "A", true, "AA"},              // a repeat counts once
        {"第一个", "选择答案（单选）", {4}, {"A", "B"}, "AB", false, ""},     // no letter: picks add up
    };
    for (const auto& c : cases) {
        auto grid = showGrid(c.answer);
        EXPECT_EQ(grid->titleLabel()->text(), c.heading) << c.answer;
        ASSERT_EQ(grid->collectionView()->numberOfSections(), static_cast<long>(c.rows.size())) << c.answer;
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(static_cast<long>(row)), c.rows[row]);
        for (const auto& letter : c.taps) ASSERT_TRUE(tapOption(*grid, letter)) << c.answer << " " << letter;
        EXPECT_EQ(pickedLetters(*grid), c.picked) << c.answer;
        EXPECT_EQ(grid->judgeAnswer(), c.right) << c.answer;
        EXPECT_EQ(grid->selectedAnswer(), c.picked);

        grid->showPracticeResult();
        settle();
        EXPECT_EQ(grid->titleLabel()->text(), "练习结果");
        EXPECT_FALSE(driver_.isVisible(*grid->collectionView()));
        const auto sentence = grid->practiceResultLabel()->attributedText();
        ASSERT_TRUE(sentence);
        const std::string expected =
            "正确答案是" + c.handled + "，你选择了" + c.picked + "，回答" + (c.right ? "正确" : "错误") +
            (c.right ? "，看来你已经掌握这道题了。"
                     : "，回答错误。思考一下，可以试试去题库做更多针对这个知识点的练习。");
        EXPECT_EQ(sentence->string(), expected) << c.answer;
        // The picked letters and the verdict in green when right, in the accent colour when wrong.
        const auto verdictColour =
            c.right ? UIColor::colorWithRGB(105, 193, 112) : UIColor::colorWithRGB(238, 107, 82);
        const std::size_t picked = 5 + c.handled.size() + 5;
        EXPECT_EQ(*colourAt(*sentence, picked), *verdictColour) << c.answer;
        EXPECT_EQ(*colourAt(*sentence, 0), *UIColor::colorWithRGB(84, 66, 61));
        if (!c.handled.empty()) {
            EXPECT_EQ(*colourAt(*sentence, 5), *UIColor::colorWithRGB(105, 193, 112));
        }
        back();
    }
}

TEST_F(ChoiceGridTest, NothingPickedLeavesTheAnswerEmptyAndShowingTheGridAgainClearsPicks) {
    auto grid = showGrid("D");
    EXPECT_FALSE(grid->judgeAnswer());
    EXPECT_TRUE(grid->selectedAnswer().empty());
    ASSERT_TRUE(tapOption(*grid, "D"));
    EXPECT_TRUE(grid->judgeAnswer());
    grid->setContent(grid->model());
    settle();
    EXPECT_TRUE(grid->selectedSet().empty());
    EXPECT_EQ(grid->titleLabel()->text(), "选择答案（单选）");
}

}  // namespace

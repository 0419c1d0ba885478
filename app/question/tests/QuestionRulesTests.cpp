// The number rules of the question views, as tables: the difficulty stars and the alert's title at the
// band edges for both records, and the list header's rates, labels and chart heights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "LayoutLint.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "Value.h"
#include "ZBQuestionDifficultyRule.h"
#include "ZBQuestionListHeaderView.h"
#include "ZBQuestionRecord.h"

namespace {

// One builder serves both record types, so each rule can be run on the same numbers twice. The
// class figures and the full-mark counts are fixed: the class has 30 points over 4 students, with
// 1 full mark there and 2 in the grade.
template <class Model>
ZBQuestionRecord record(double gradeScore, double gradeNum, double score) {
    auto model = std::make_shared<Model>();
    model->setGradeScore(Value(gradeScore));
    model->setGradeNum(Value(gradeNum));
    model->setScore(Value(score));
    model->setClassScore(Value(30.0));
    model->setClassNum(Value(4.0));
    model->setClassManfen(Value(1.0));
    model->setGradeManfen(Value(2.0));
    return model;
}

}  // namespace

// The share is the grade's points over students times full marks: 45 / (10 × 10) is 0.45. Up to
// and including 0.45 gives three stars, above 0.75 one star, and two in between. The title calls a
// question hard only below 0.45, so the two rules part at exactly that value.
TEST(QuestionRulesTest, DifficultyAtTheBandEdgesForBothRecords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty optional stands for "show nothing", which is different from a count of zero stars
    // or an empty title.
    struct Case {
        double gradeScore, gradeNum, score;
        std::optional<int> stars;
        std::optional<std::string> title;
    };
    // The zero rows follow floating-point division: 5 / 0 is infinite and lies above 0.75, while 0
    // / 0 is not a number and fits no band. A stored value that is not a number is turned into 0
    // first, so its share is 0 / 100, the hardest band.
    const Case cases[] = {
        {45, 10, 10, 3, "题目难度：中等"},  // exactly 0.45: three stars, yet the alert says medium
        {44.9, 10, 10, 3, "题目难度：难"},
        {45.1, 10, 10, 2, "题目难度：中等"},  // just above 0.45: medium by both rules
        {49.9, 10, 10, 2, "题目难度：中等"},
        {74.9, 10, 10, 2, "题目难度：中等"},
        {75, 10, 10, 2, "题目难度：中等"},  // exactly 0.75: two stars, medium
        {75.1, 10, 10, 1, "题目难度：简单"},
        {100, 10, 10, 1, "题目难度：简单"},
        {5, 0, 10, 1, "题目难度：简单"},         // no students: an infinite share counts as easy
        {5, 10, 0, 1, "题目难度：简单"},         // no full marks: the same
        {0, 0, 10, std::nullopt, std::nullopt},  // nothing to rate: no stars, no title
        {nan, 10, 10, 3, "题目难度：难"},        // a stored value that is not a number reads as 0
    };
    // Both records go through the same loop, so a rule changed for one of them alone fails here.
    for (const auto& c : cases) {
        for (const auto& r : {record<ZBQAQuestionModel>(c.gradeScore, c.gradeNum, c.score),
                              record<ZBWQQuestionModel>(c.gradeScore, c.gradeNum, c.score)}) {
            const auto statistics = ZBQuestionRecordFields::statistics(r);
            EXPECT_EQ(ZBQuestionDifficultyRule::litStars(statistics), c.stars)
                << c.gradeScore << "/" << c.gradeNum;
            EXPECT_EQ(ZBQuestionDifficultyRule::alertTitle(statistics), c.title)
                << c.gradeScore << "/" << c.gradeNum;
        }
    }
}

TEST(QuestionRulesTest, TheAlertMessagePrintsAveragesAndFullMarkRates) {
    // The averages are 30 / 4 = 7.50 for the class and 64 / 8 = 8.00 for the grade. The full-mark
    // rates are 1 / 4 and 2 / 8, both 25%, printed with two decimals.
    const auto statistics = ZBQuestionRecordFields::statistics(record<ZBQAQuestionModel>(64, 8, 10));
    EXPECT_EQ(ZBQuestionDifficultyRule::alertMessage(statistics),
              "班级平均分7.50分，满分率25.00%\n年级平均分8.00分，满分率25.00%");
    // Something that is neither record reads as all zeros.
    EXPECT_EQ(ZBQuestionDifficultyRule::litStars(ZBQuestionRecordFields::statistics(std::monostate{})),
              std::nullopt);
}

// A rate is the reached score over the full score. A full score of 0 gives 0 even with 5 points
// reached, and numbers sent as text count too: "2.5" over "10" is 0.25.
TEST(QuestionRulesTest, HeaderRatesLabelsAndChartHeights) {
    struct Case {
        const char* summary;
        std::vector<std::string> labels;
        std::vector<double> rates;
        double height;
    };
    // The height grows by 40 for each bar on top of a base of 40: one type makes 80, four make
    // 200, none 40. The long label loses its final 题, while the three-character 选择题 keeps it.
    const Case cases[] = {
        {R"({"questionDetails":[{"questionType":"选择题","score":15,"realScore":12}]})",
         {"选择题"},
         {0.8},
         80},
        {R"({"questionDetails":[{"questionType":"完形填空题","score":20,"realScore":20},
                                 {"questionType":"解答","score":0,"realScore":0},
                                 {"questionType":"作文","score":0,"realScore":5},
                                 {"questionType":"听力","score":"10","realScore":"2.5"}]})",
         {"完形填空", "解答", "作文", "听力"},
         {1.0, 0, 0, 0.25},
         200},
        {R"({"questionDetails":[]})", {}, {}, 40},
        {R"({"simpleLostScore":7.5})", {}, {}, 40},
    };
    for (const auto& c : cases) {
        const auto content =
            ZBQuestionListHeaderView::chartContent(Value::fromJSON(c.summary).value_or(Value()));
        EXPECT_EQ(content.labels, c.labels) << c.summary;
        // Equal sizes are required before the loop below indexes both lists.
        ASSERT_EQ(content.rates.size(), c.rates.size()) << c.summary;
        for (std::size_t k = 0; k < c.rates.size(); ++k)
            EXPECT_NEAR(content.rates[k], c.rates[k], 1e-6) << c.summary;
        EXPECT_DOUBLE_EQ(content.height, c.height) << c.summary;
    }
}

TEST(QuestionRulesTest, HeaderFiguresStandOnTheirSeparatorsBottomByTheirBaseline) {
    auto header = ZBQuestionListHeaderView::create();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // The height of 600 is only provisional. The header is filled first, then measured at the
    // fixed width, and then given the height it asked for.
    header->setFrame(CGRectMake(0, 0, width, 600));
    header->setupContent(
        Value::fromJSON(R"({"questionDetails":[{"questionType":"选择题","score":15,"realScore":12}],
        "simpleLostScore":0,"middleLostScore":5,"hardLostScore":3,"judge":"你的数学成绩非常优秀"})")
            .value_or(Value()));
    // The width is binding at priority 1000. The height's priority of 50 lets the content decide,
    // so the target height of 0 is only a lower wish.
    const CGSize fitted = header->systemLayoutSizeFittingSize(CGSizeMake(width, 0), 1000, 50);
    header->setFrame(CGRectMake(0, 0, width, fitted.height));
    header->layoutIfNeeded();
    // The column separators: 0.5 wide, 47 high, in the lower card.
    std::vector<CGRect> separators;
    // The separators have no accessor, so they are recognised by their exact size. The count of
    // two is asserted before the first one is used.
    for (const auto& view : header->bottomView()->subviews())
        if (view->frame().size.width == 0.5 && view->frame().size.height == 47)
            separators.push_back(view->frame());
    ASSERT_EQ(separators.size(), 2u);
    // A label centres its line in its frame, so the baseline lies half the spare height plus the
    // ascender below the frame's top. Comparing frames alone would miss a figure that is off
    // because of its font.
    for (const auto& figure :
         {header->leftScoreLabel(), header->centerScoreLabel(), header->rightScoreLabel()}) {
        const auto& font = figure->font();
        const CGRect frame = figure->frame();
        const CGFloat baseline =
            frame.origin.y + (frame.size.height - font->lineHeight()) / 2 + font->ascender();
        EXPECT_NEAR(baseline, CGRectGetMaxY(separators[0]), 0.25) << figure->text();  // frames snap to pixels
    }
    std::string findings;
    // The findings are joined into one text, so a failure prints what is wrong instead of a mere
    // count.
    for (const auto& finding : lintLayout(*header)) findings += finding.text() + "\n";
    EXPECT_EQ(findings, "");
}

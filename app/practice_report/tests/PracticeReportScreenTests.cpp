// The practice report: the score line of both kinds, the correction card's counts and grids, the ways into
// the analysis (buttons, grid taps only while the report shows, the no-wrong toast) and the sample mode.
#include <gtest/gtest.h>

#include "AnalyticsClient.h"
#include "PracticeReportFixtures.h"
#include "PracticeReportScreenTestSupport.h"
#include "ZBCorrectResultView.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeReportViewController.h"
#include "ZBProblemCollectionView.h"

using namespace PracticeReportFixtures;

namespace {

// Ten choice problems answered right, then two free answers graded half right (problems 11 and 12).
std::shared_ptr<ZBPracticeViewModel> tenRightTwoHalf(long long type = ZBPracticeViewModel::PracticeTypeSelf) {
    std::vector<ProblemShape> problems(10);
    // The fixture's right answer defaults to "A", so choosing "A" makes these right. No score is
    // given, since a choice problem's score is worked out from the letters.
    std::vector<AnalysisShape> analyses(10, AnalysisShape{.chosen = "A"});
    for (int i = 0; i < 2; ++i) {
        problems.push_back({.typeName = "解答题"});
        // Problems and analyses are matched by position, so both lists grow in the same pass. A
        // free answer has no letters to work from and carries its score itself.
        analyses.push_back({.score = 0.5});
    }
    return practice(problems, analyses, type);
}

std::vector<std::string> cellsOf(const ZBProblemCollectionView& grid) {
    std::vector<std::string> cells;
    // Gives "number:state" per cell. As the card test below shows, state 2 is right, 3 is half
    // right and 4 is wrong.
    for (const auto& item : grid.dataArr()) cells.push_back(item->text() + ":" + item->detailText());
    return cells;
}

}  // namespace

TEST_F(PracticeReportScreenTest, ScoreLineNamesTheKindAndSubjectWithOneDecimal) {
    struct Case {
        std::shared_ptr<ZBPracticeViewModel> viewModel;
        std::string line;
    };
    // The 68.0 is not the plain share of points: 11 of 12 would be 91.7. The second case, one
    // wrong choice in a tutoring, shows that a whole score keeps its decimal too.
    const Case cases[] = {
        {tenRightTwoHalf(), "自主练习－数学 68.0 分"},
        {practice({{}}, {{.chosen = "B"}}, ZBPracticeViewModel::PracticeTypeTutor), "老师辅导－数学 0.0 分"},
    };
    for (const auto& c : cases) {
        auto report = std::make_shared<ZBPracticeReportViewController>();
        report->setViewModel(c.viewModel);
        // Each push builds a fresh navigation stack, so the cases do not pile up on one another.
        push(report);
        EXPECT_EQ(report->titleLabel()->text(), "练习报告");
        EXPECT_EQ(report->scoreLabel()->attributedText()->string(), c.line);
    }
}

TEST_F(PracticeReportScreenTest, CorrectionCardCountsAndNumbersEveryProblemAsInThePractice) {
    auto report = std::make_shared<ZBPracticeReportViewController>();
    // Choice problems 1-3 (right, wrong, right) and free answers 4-5 (half right, wrong).
    report->setViewModel(
        practice({{}, {}, {}, {.typeName = "解答题"}, {.typeName = "解答题"}},
                 {{.chosen = "A"}, {.chosen = "C"}, {.chosen = "A"}, {.score = 0.5}, {.score = 0}}));
    push(report);
    const auto& card = *report->correctResultView();
    // Numbers run on from the choice grid into the free answer grid, so the first free answer is 4
    // and not 1. Each cell thus keeps the problem's place in the practice.
    EXPECT_EQ(cellsOf(*card.selectNavView()), (std::vector<std::string>{"1:2", "2:4", "3:2"}));
    EXPECT_EQ(cellsOf(*card.subjectiveNavView()), (std::vector<std::string>{"4:3", "5:4"}));
    // The count line: 共5题, then wrong, right and half right after their icons.
    const std::string line = card.numberLabel()->attributedText()->string();
    const std::string mark = "\xEF\xBF\xBC";  // an attachment
    // Two attachments stand before each count. Problems 2 and 5 are wrong, 1 and 3 right and 4
    // half right, so the counts 2, 2 and 1 add up to the 5 at the front.
    EXPECT_EQ(line, "共5题" + mark + mark + "2题" + mark + mark + "2题" + mark + mark + "1题");
    EXPECT_GT(card.subjectiveNavView()->frame().origin.y, card.selectNavView()->frame().origin.y);
}

TEST_F(PracticeReportScreenTest, GridTapOpensTheAnalysisAtThatProblemOnlyWhileTheReportShows) {
    auto report = std::make_shared<ZBPracticeReportViewController>();
    report->setViewModel(tenRightTwoHalf());
    push(report);
    // Posts what a grid tap sends, without touching a cell. The index counts from zero over the
    // whole practice, so 10 is the eleventh problem, the first free answer.
    NSNotificationCenter::defaultCenter().post(ZBProblemCollectionView::cellSelectKey,
                                               std::make_shared<long>(10));
    advance(0.5);
    auto analysis = std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top());
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->itemIndex(), 10);
    EXPECT_EQ(analysis->titleLabel()->text(), "全部解析");
    EXPECT_EQ(analysis->viewModel(), report->viewModel());
    // The report is covered now: a second tap reaches nobody.
    NSNotificationCenter::defaultCenter().post(ZBProblemCollectionView::cellSelectKey,
                                               std::make_shared<long>(2));
    advance(0.5);
    // The same screen object is still on top. Had the covered report listened, a second analysis
    // would have been pushed over it.
    EXPECT_EQ(top(), analysis);
    // Back on the report, taps work again.
    driver_.tapBack();
    advance(0.5);
    // Posts the same index that was ignored a moment ago, so the only thing that has changed is
    // that the report shows again.
    NSNotificationCenter::defaultCenter().post(ZBProblemCollectionView::cellSelectKey,
                                               std::make_shared<long>(2));
    advance(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top()));
    EXPECT_EQ(std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top())->itemIndex(), 2);
}

TEST_F(PracticeReportScreenTest, WrongAnalysisButtonToastsWithoutWrongProblemsAndOpensHalfRightOnes) {
    auto allRight = std::make_shared<ZBPracticeReportViewController>();
    allRight->setViewModel(practice({{}, {}}, {{.chosen = "A"}, {.chosen = "A"}}));
    push(allRight);
    ASSERT_TRUE(driver_.tapText("错题解析"));
    advance(0.3);
    EXPECT_TRUE(driver_.findViewWithText("没有错题"));
    EXPECT_EQ(top(), allRight);
    // The click is logged even though it opened nothing. The event is read before the next tap,
    // because back() gives only the latest one. The name has "qv" for a self practice and "tt" for
    // a tutoring, as checked further down.
    EXPECT_EQ(AnalyticsClient::sharedInstance().events().back().name, "click_qv_exercises_report_wrong");
    advance(1.5);  // the toast has gone
    ASSERT_TRUE(driver_.tapText("全部解析"));
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top()));

    // Half right answers count as wrong for this button, so the same tap that toasted above now
    // opens the analysis.
    auto halfRight = std::make_shared<ZBPracticeReportViewController>();
    halfRight->setViewModel(tenRightTwoHalf(ZBPracticeViewModel::PracticeTypeTutor));
    push(halfRight);
    ASSERT_TRUE(driver_.tapText("错题解析"));
    advance(0.5);
    EXPECT_EQ(AnalyticsClient::sharedInstance().events().back().name, "click_tt_exercises_report_wrong");
    auto analysis = std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top());
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->titleLabel()->text(), "错题解析");
    EXPECT_EQ(analysis->itemTotalNum(), 2);
    // The total covers the two half right problems only, but the index still counts over the whole
    // practice: it starts at 10, not at 0.
    EXPECT_EQ(analysis->itemIndex(), 10);
}

TEST_F(PracticeReportScreenTest, SampleModeShowsTheSampleOfTheSampleResources) {
    // Type 1 is a self practice and 0 a tutoring, which the condition below relies on to pick the
    // expected prefix.
    for (long long type : {1, 0}) {
        auto report = ZBPracticeReportViewController::initAsExampleWithPracticeType(type);
        push(report);
        EXPECT_EQ(report->titleLabel()->text(), "练习样例报告");
        ASSERT_TRUE(report->viewModel());
        EXPECT_FALSE(report->viewModel()->problemArr().empty());
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with the prefix. The sample's score itself is left open.
        EXPECT_EQ(report->scoreLabel()->attributedText()->string().rfind(
                      type ? "自主练习－数学" : "老师辅导－数学", 0),
                  0u);
        // The two grid sizes must add up to the number of problems, so a type that neither grid
        // takes would show here.
        EXPECT_EQ(report->viewModel()->problemArr().size(),
                  report->correctResultView()->selectNavView()->dataArr().size() +
                      report->correctResultView()->subjectiveNavView()->dataArr().size());
    }
}

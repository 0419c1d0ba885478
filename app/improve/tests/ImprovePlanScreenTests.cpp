// The improve plan screen over the demo student's stored exams and weak points: one row per weak subject
// with exactly its points (a hostile subject name lists nothing extra), the last row without its line,
// a row opening that subject's list, the help alert, and without an exam the report button off and the
// ranking chart's no-data text.
#include <gtest/gtest.h>

#include "BarChartView.h"
#include "ChartDrawing.h"
#include "ImproveTestSupport.h"
#include "ScreenStandIn.h"
#include "ScreenStandIns.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIView+Border.h"
#include "ZBAccount.h"
#include "ZBExamModel.h"
#include "ZBImproveImportantCell.h"
#include "ZBImproveImportantHeaderView.h"
#include "ZBImproveImportantView.h"
#include "ZBImproveImportantViewController.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveProgressView.h"
#include "ZBKnowledgePointModel.h"
#include "ZBQAReportProgressView.h"

namespace {

class ImprovePlanScreenTest : public ImproveScreenFixture {
protected:
    // The report feature's screens the plan opens by name.
    ScreenStandIns standIns_{{"ZBAnalyticReportViewController", "ZBWeakKnowledgeViewController"}};

    std::shared_ptr<ZBImproveImportantViewController> openPlan() {
        return push(std::make_shared<ZBImproveImportantViewController>());
    }
    std::shared_ptr<ScreenStandIn> openedScreen(const std::string& name) {
        auto screen = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
        return screen && screen->name() == name ? screen : nullptr;
    }
    // Lists the cells from top to bottom by their position on screen, so that an index stands for
    // a row whatever order the search finds them in. Rows that have no cell yet are missing, so
    // the result can be shorter than the data source.
    std::vector<std::shared_ptr<ZBImproveImportantCell>> rows() {
        auto cells = driver_.findViewsOfClass<ZBImproveImportantCell>();
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a->convertPointToScreen(CGPointZero).y < b->convertPointToScreen(CGPointZero).y;
        });
        return cells;
    }
};

TEST_F(ImprovePlanScreenTest, OneRowPerWeakSubjectWithExactlyItsPoints) {
    // The data is fetched before the plan opens, so that the plan finds the exam and the weak
    // points when it is built.
    fetchExamsAndWeakPoints();
    auto screen = openPlan();
    EXPECT_EQ(driver_.topTitle(), "提分要点");
    EXPECT_TRUE(driver_.findViewWithText("薄弱知识点"));
    // The newest exam's lost points: four 语文 points, two 数学 ones, three 英语 ones, four 物理 ones
    // and three 化学 ones; the first three rows show at once.
    const auto& plan = *screen->improveImportantView();
    // The size is asserted because the checks below rely on five rows, among them the one at index
    // 4.
    ASSERT_EQ(plan.dataSource().size(), 5u);
    auto cells = rows();
    // Only a lower bound: how many of the five rows have cells depends on the space on screen, and
    // the checks below need three.
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[0]->subjectLabel()->text(), "语文：4个");
    EXPECT_EQ(cells[1]->subjectLabel()->text(), "数学：2个");
    // Each point is followed by a separator, the last one included.
    EXPECT_EQ(cells[1]->contentLabel()->text(), "函数与导数；数列；");
    EXPECT_EQ(cells[1]->scoreLabel()->text(), "中/高考占：27分");
    EXPECT_EQ(cells[2]->subjectLabel()->text(), "英语：3个");
    EXPECT_EQ(cells[2]->scoreLabel()->text(), "中/高考占：92分");
    // Every row but the last has its line.
    for (std::size_t i = 0; i < cells.size() && i + 1 < plan.dataSource().size(); ++i) {
        // The loop stops before the last of the five rows, even if its cell already exists. The
        // layer is asserted first, because the next line dereferences it.
        ASSERT_TRUE(bottomLineLayer(*cells[i])) << i;
        EXPECT_FALSE(bottomLineLayer(*cells[i])->isHidden()) << i;
    }
    EXPECT_TRUE(screen->improveImportantView()->headerView()->redButton()->isEnabled());

    ASSERT_TRUE(driver_.tap(cells[2]));
    auto list = openedScreen("ZBWeakKnowledgeViewController");
    ASSERT_TRUE(list);
    // The tapped row must hand over the same three points its label counts, and the loop below
    // checks that none belongs to another subject.
    const auto points = list->arguments().get<ZBKnowledgePointModel::List>("knowledges");
    ASSERT_EQ(points.size(), 3u);
    for (const auto& point : points) EXPECT_EQ(point->subject(), "英语");
    // Comparing the whole list also shows that opening the plan logged nothing and that the tap
    // logged a single event.
    EXPECT_EQ(events(), (std::vector<std::string>{"click_improve_key_weak_knowledge"}));

    // The last row, scrolled into view, has no line.
    driver_.tapBack();
    settle();
    const auto last = NSIndexPath::indexPathForRow(4, 0);
    // A table returns a cell only for a row on screen, so the last row is scrolled into view,
    // without animation, before it is asked for.
    plan.tableView()->scrollToRowAtIndexPath(last, UITableViewScrollPosition::Bottom, false);
    settle();
    auto lastCell =
        std::dynamic_pointer_cast<ZBImproveImportantCell>(plan.tableView()->cellForRowAtIndexPath(last));
    ASSERT_TRUE(lastCell);
    EXPECT_EQ(lastCell->subjectLabel()->text(), "化学：3个");
    EXPECT_EQ(lastCell->scoreLabel()->text(), "中/高考占：26分");
    // A missing layer and a hidden one both count as no line.
    EXPECT_TRUE(!bottomLineLayer(*lastCell) || bottomLineLayer(*lastCell)->isHidden());
}

TEST_F(ImprovePlanScreenTest, TheReportButtonOpensTheLatestExamsReport) {
    fetchExamsAndWeakPoints();
    auto screen = openPlan();
    ASSERT_TRUE(driver_.tap(screen->improveImportantView()->headerView()->redButton()));
    auto report = openedScreen("ZBAnalyticReportViewController");
    ASSERT_TRUE(report);
    auto exam = report->arguments().get<std::shared_ptr<ZBExamModel>>("exam");
    ASSERT_TRUE(exam);
    // The ids are compared and not the pointers, so the report may receive another object for the
    // same exam.
    EXPECT_EQ(exam->examId(), ZBScoreRankService::fetchNewestExamInfo()->examId());
    // front() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().front(), "click_improve_key_analysis_report");  // the report logs its own after it
}

// Subject names holding quotes and SQL text must be treated as plain values, both when the points
// are looked up and when the row is labelled.
TEST_F(ImprovePlanScreenTest, AHostileSubjectNameListsNothingExtra) {
    fetchExamsAndWeakPoints();
    // Replaces the subject list after the fetch, so the stored points stay in place while the plan
    // looks up these two names.
    center().account()->setWeakKnowledgePointSubjects(
        Value::array({"数学' OR '1'='1", "物理\"; DELETE FROM ZBKnowledgePointModel; --"}));
    openPlan();
    auto cells = rows();
    ASSERT_EQ(cells.size(), 2u);
    // A count of 0 shows that the OR part was not evaluated as a condition; otherwise the row
    // would count stored points. The name itself appears unchanged.
    EXPECT_EQ(cells[0]->subjectLabel()->text(), "数学' OR '1'='1：0个");
    EXPECT_EQ(cells[1]->subjectLabel()->text(), "物理\"; DELETE FROM ZBKnowledgePointModel; --：0个");
    // The fetched points are all still there: 4 + 2 + 3 + 4 + 3 = 16.
    EXPECT_EQ(ZBKnowledgePointModel::count(), 16);
}

TEST_F(ImprovePlanScreenTest, WithoutAnExamTheReportButtonIsOffAndHelpExplains) {
    // Nothing is fetched here, so the plan opens without an exam.
    auto screen = openPlan();
    auto header = screen->improveImportantView()->headerView();
    EXPECT_EQ(header->leftContentLabel()->text(), "暂无");
    EXPECT_EQ(header->rightContentLabel()->text(), "暂无");
    EXPECT_EQ(header->infoLabel()->text(), ZBImproveImportantViewModel::firstUseJudge);
    EXPECT_FALSE(header->redButton()->isEnabled());
    // The result of the tap is left unchecked, as the button is disabled; what matters is that the
    // plan is still the top screen afterwards.
    driver_.tap(header->redButton());
    EXPECT_EQ(driver_.topViewController(), screen);
    EXPECT_TRUE(rows().empty());

    ASSERT_TRUE(driver_.tapText("帮助"));
    EXPECT_TRUE(driver_.findViewWithText(ZBImproveImportantViewController::helpTitle));
    EXPECT_TRUE(driver_.findViewWithText(ZBImproveImportantViewController::helpContent));
    // Neither the tap on the disabled button nor the help alert logs an event.
    EXPECT_TRUE(events().empty());
}

TEST_F(ImprovePlanScreenTest, ANewStudentsRankingChartShowsItsNoDataTextUntilThereIsAnExam) {
    // Lays the chart out at a fixed size and returns the drawn items, so the checks look at texts
    // and bars and do not depend on the size of the screen.
    auto chartOf = [](ZBImproveImportantViewController& screen) {
        return screen.improveImportantView()->footerView()->progressView()->barChartView()->layoutDrawing(
            CGSizeMake(300, 142));
    };
    auto fresh = openPlan();
    const auto empty = chartOf(*fresh);
    EXPECT_EQ(empty.textsOfKind(ChartItemKind::NoDataText), std::vector<std::string>{"还暂没有数据哦!"});
    // With the no-data text the chart must draw neither axis labels nor bars.
    EXPECT_TRUE(empty.textsOfKind(ChartItemKind::AxisLabel).empty());
    EXPECT_TRUE(empty.itemsOfKind(ChartItemKind::Bar).empty());
    // The welcome text still stands under the chart.
    const auto welcome =
        fresh->improveImportantView()->footerView()->progressView()->conclusionLabel()->text();
    // rfind with position 0 can match only at the start, so this tests for a prefix. The text is
    // printed if the check fails.
    EXPECT_EQ(welcome.rfind("欢迎使用", 0), 0u) << welcome;

    fetchExamsAndWeakPoints();
    // A second plan is opened after the fetch, so this checks a newly built screen and not an
    // update of the first one.
    const auto ranked = chartOf(*openPlan());
    EXPECT_TRUE(ranked.textsOfKind(ChartItemKind::NoDataText).empty());
    EXPECT_FALSE(ranked.itemsOfKind(ChartItemKind::Bar).empty());
}

}  // namespace

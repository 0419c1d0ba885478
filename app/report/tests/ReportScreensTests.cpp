// The sample single-subject and all-subject report screens, the weak-knowledge list and the knowledge legend,
// driven as a person would.
#include <gtest/gtest.h>

#include "AnalyticsClient.h"
#include "BarChartView.h"
#include "ReportViewTestSupport.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "ZBAnalyticAllExampleViewController.h"
#include "ZBAnalyticSingleExampleViewController.h"
#include "ZBKnowledgePointLegendView.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNavigationController.h"
#include "ZBQAAllReportView.h"
#include "ZBQAReportCompetenceView.h"
#include "ZBQAReportContrastView.h"
#include "ZBQAReportGetAndLostPointView.h"
#include "ZBQAReportHeaderView.h"
#include "ZBQAReportProgressView.h"
#include "ZBQAReportSubjectInfoView.h"
#include "ZBQAReportTitleView.h"
#include "ZBReportScreens.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBTableItem.h"
#include "ZBWeakKnowledgeCell.h"
#include "ZBWeakKnowledgeViewController.h"

namespace {

// Pushes report screens onto a navigation stack in a test window, then reads their labels, data
// sources and frames, and taps through a driver. The sample screens are checked twice: after
// view() alone, and again after push() has put them on screen, because they fill some sections at
// load and the rest on appearing. The knowledge list is fed with models from point(), and its rows
// are compared with worked values. The analytics client is one shared object, so SetUp empties it
// before a test reads events(); the screen registry is shared too, and the test that fills it
// empties it again.
class ReportScreenTest : public ReportViewTest {
protected:
    void SetUp() override {
        ReportViewTest::SetUp();
        AnalyticsClient::sharedInstance().reset();
    }
    // Shows the screen above a bare root controller and hands it back with its own type, so a test
    // can create, push and keep a screen in one expression. The push is not animated; after the
    // second settle() the screen has appeared and its frames can be read.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
        setRootViewController(window_, navigation_);
        settle();
        navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Keeps only the names, in the order they were logged, so a test can compare the whole log
    // with a short list and notice an extra event as well as a missing one.
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }
    std::shared_ptr<ZBNavigationController> navigation_;
};

// The subject is the same for every point because the list screen builds its title from it: 数学
// gives 数学薄弱知识点. Chance and score are Values so that a test can pass numbers, text or nothing at
// all.
std::shared_ptr<ZBKnowledgePointModel> point(const std::string& name, Value chance, Value score) {
    auto model = std::make_shared<ZBKnowledgePointModel>();
    model->setSubject(std::string("数学"));
    model->setName(name);
    model->setChance(std::move(chance));
    model->setScore(std::move(score));
    return model;
}

// ---- Sample screen --------------------------------------------------------------------------------------

TEST_F(ReportScreenTest, SampleScreenRendersOnLoadAndUpdatesOnAppear) {
    auto screen = std::make_shared<ZBAnalyticSingleExampleViewController>();
    // Asking for the view loads it without the screen appearing, which separates what loading
    // draws from what appearing adds.
    screen->view();
    // Loaded, not yet on screen: the stored sections are drawn, the statistic ones not yet.
    auto page = screen->singleReportView();
    EXPECT_EQ(page->constrastView()->headerView()->scoreLabel()->text(), "86");
    EXPECT_EQ(page->getAndLostPointView()->dataSource().size(), 2u);
    push(screen);
    EXPECT_EQ(driver_.topTitle(), "单科样例报告");
    EXPECT_TRUE(driver_.findViewWithText("Veltrasco单科样例报告"));
    EXPECT_TRUE(driver_.findViewWithText("Quillon样例报告"));
    // The same page object went from 2 rows to 7, so appearing refills the existing view instead
    // of replacing it: the heading row and the total row now have five question types between
    // them.
    EXPECT_EQ(page->getAndLostPointView()->dataSource().size(), 7u);
    EXPECT_TRUE(driver_.scrollToText("解答题（三）"));
    EXPECT_EQ(page->frame(),
              CGRectMake(0, 0, screenWidth(), UIScreen::mainScreen().bounds().size.height - 64));
    EXPECT_FALSE(driver_.findViewWithText("查看试题解析"));
}

TEST_F(ReportScreenTest, SampleMedalTapLogsAndExplainsTheMedalTheOtherMessagesDoNothing) {
    auto screen = push(std::make_shared<ZBAnalyticSingleExampleViewController>());
    // The sample holds the 良好 score medal only.
    std::shared_ptr<UIView> medal =
        screen->singleReportView()->constrastView()->headerView()->leftMedalImageView();
    ASSERT_TRUE(driver_.scrollToView(medal));
    ASSERT_TRUE(driver_.tap(medal));
    advance(1);
    // The whole list is compared, so the tap must log this one event and nothing else.
    EXPECT_EQ(events(), std::vector<std::string>{"click_mine_medalwall_faq"});
    EXPECT_TRUE(driver_.findViewWithText("成绩勋章"));
    ASSERT_TRUE(driver_.tapText("我知道了"));
    advance(1);

    // The sample has no progress medal to tap, so its message is sent straight to the screen. It
    // explains itself and logs a second event just as the tap did.
    screen->badgeMedalImageViewDidPress();
    advance(1);
    EXPECT_TRUE(driver_.findViewWithText("进步勋章"));
    EXPECT_EQ(events().size(), 2u);

    // Taken after the second explanation opened, so the comparison below shows only what the four
    // messages do: no screen is pushed or presented, and the event count stays at 2.
    const auto top = driver_.topViewController();
    screen->analyticButtonDidPress();
    screen->XButtonDidPress();
    screen->leftButtonDidPress();
    screen->rightButtonDidPress();
    settle();
    EXPECT_EQ(driver_.topViewController(), top);
    EXPECT_EQ(events().size(), 2u);
}

// ---- Weak-knowledge list --------------------------------------------------------------------------------

TEST_F(ReportScreenTest, WeakKnowledgeListShowsCountTitleAndTheValuesOfEachPoint) {
    struct Case {
        Value chance, score;
        const char* probability;
        const char* points;
    };
    // The expected points are the score divided by the chance, rounded to a whole number: 6 /
    // 0.355 is 16.9 and shows 17分, and 7 / 0.35 shows 20分. The chance itself is shown as a
    // percentage with at most the decimal it needs.
    const Case cases[] = {
        {0.355, 6, "35.5%", "17分"},  // a kept decimal
        {0.5, 6, "50%", "12分"},      // a dropped ".0"
        {0.35, 7, "35%", "20分"},     // whole numbers
        {0, 5, "0%", "0分"},          // no chance: no points
        {Value(), 5, "0%", "0分"},    // a missing chance reads 0
        {"0.1", "3", "10%", "30分"},  // numbers as text
        {1, 150, "100%", "150分"},    // certain
        {1e-45, 1e30, "0%", "0分"},   // too small a chance to divide by
    };
    ZBWeakKnowledgeViewController::ModelList models;
    // The index goes into the name so that the loop below can tell that rows keep the order of the
    // models.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        models.push_back(point("知识点" + std::to_string(i), cases[i].chance, cases[i].score));
    auto screen = push(std::make_shared<ZBWeakKnowledgeViewController>(models));
    EXPECT_EQ(driver_.topTitle(), "数学薄弱知识点");
    EXPECT_TRUE(driver_.findViewWithText("薄弱知识点(8)个"));
    EXPECT_TRUE(driver_.findViewWithText("考试概率"));
    EXPECT_TRUE(driver_.findViewWithText("中/高考占比"));
    // Must stop the test on a mismatch, since the loop below indexes the data source by the case
    // table's length.
    ASSERT_EQ(screen->dataSource().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(screen->dataSource()[i]->text(), "知识点" + std::to_string(i));
        EXPECT_EQ(screen->dataSource()[i]->detailText(), cases[i].probability) << i;
        EXPECT_EQ(screen->dataSource()[i]->additionTextOne(), cases[i].points) << i;
    }
    EXPECT_TRUE(driver_.findViewWithText("35.5%"));
    // The table starts 50 down and is 114 shorter than the screen, so it ends 64 short of the
    // screen's height: 50 + (h - 114) = h - 64.
    EXPECT_EQ(screen->tableView()->frame(),
              CGRectMake(0, 50, screenWidth(), UIScreen::mainScreen().bounds().size.height - 114));
}

// Goes through the registry by class name and an argument bag, without using the screen's
// constructor. The points travel under the key "knowledges".
TEST_F(ReportScreenTest, OtherFeaturesOpenTheListOfASubjectsPointsByName) {
    ZBReportScreens::registerScreens();
    auto made = ZBScreenRegistry::make(
        "ZBWeakKnowledgeViewController",
        ZBScreenArguments().set("knowledges",
                                ZBKnowledgePointModel::List{point("函数", 0.5, 6), point("数列", 0.2, 4)}));
    // The registry and the link below outlive this test. They are cleared before the first
    // assertion that can end the test early, so a failure here does not leave screens registered
    // for later tests. The screen already made is not affected.
    for (const char* name : {"ZBAnalyticReportViewController", "ZBAnalyticAllExampleViewController",
                             "ZBAnalyticSingleExampleViewController", "ZBWeakKnowledgeViewController"})
        ZBScreenRegistry::unregisterScreen(name);
    ZBScoreScreenLinks::analyticReport() = nullptr;
    auto screen = std::dynamic_pointer_cast<ZBWeakKnowledgeViewController>(made);
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_EQ(driver_.topTitle(), "数学薄弱知识点");
    EXPECT_TRUE(driver_.findViewWithText("薄弱知识点(2)个"));
}

TEST_F(ReportScreenTest, ALongNameWrapsAndTheValuesStayCentredInTheTallerRow) {
    std::string longName;
    // Fourteen characters six times over, 84 in all, far more than one line of the name column
    // holds.
    for (int i = 0; i < 6; ++i) longName += "等差数列与等比数列的综合应用";
    auto screen = push(std::make_shared<ZBWeakKnowledgeViewController>(
        ZBWeakKnowledgeViewController::ModelList{point("函数", 0.5, 6), point(longName, 0.2, 4)}));
    auto table = screen->tableView();
    auto shortRow = std::dynamic_pointer_cast<ZBWeakKnowledgeCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    auto longRow = std::dynamic_pointer_cast<ZBWeakKnowledgeCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(shortRow && longRow);
    // The margin of 30 demands a row taller by a real amount of text, not by a rounding
    // difference.
    EXPECT_GT(longRow->frame().size.height, shortRow->frame().size.height + 30);
    for (const auto& row : {shortRow, longRow}) {
        const CGFloat middle = row->contentView()->frame().size.height / 2;
        EXPECT_NEAR_PT(CGRectGetMidY(row->centerLabel()->frame()), middle);
        EXPECT_NEAR_PT(CGRectGetMidY(row->rightLabel()->frame()), middle);
        // The name hangs from a fixed top edge in both rows, so extra lines grow downwards while
        // the two values move to the new middle.
        EXPECT_EQ(row->leftLabel()->frame().origin.y, 13.5);
        EXPECT_EQ(row->leftLabel()->frame().size.width, screenWidth() - 206);
        EXPECT_NEAR_PT(CGRectGetMaxX(row->rightLabel()->frame()), screenWidth() - 14);
        // On a screen 320 wide the name column is 114 wide, the probability ends at 217 and the
        // points end at 306, whatever the height of the row.
        EXPECT_NEAR_PT(CGRectGetMaxX(row->centerLabel()->frame()), screenWidth() - 14 - 64 - 25);
    }
}

// The title takes its subject from the points, so with none it stays an empty string, while the
// count line is still drawn with 0.
TEST_F(ReportScreenTest, AnEmptyListCountsZeroAndLeavesTheTitleUnset) {
    auto screen =
        push(std::make_shared<ZBWeakKnowledgeViewController>(ZBWeakKnowledgeViewController::ModelList{}));
    EXPECT_TRUE(driver_.findViewWithText("薄弱知识点(0)个"));
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ReportScreenTest, LegendTakesTheShorterListAndReplacesItsEntries) {
    auto legend = std::make_shared<ZBKnowledgePointLegendView>();
    window_->addSubview(legend);
    // Only position and width are fixed. The height is left to the entries, which is why it can be
    // compared with the bottom of the last one below.
    legend->makeConstraints([](ConstraintMaker& make) {
        make.left().top().equalTo(20);
        make.width().equalTo(80);
    });
    std::string longTitle = "一个很长很长的知识点标题会换行";
    // Three colours and two titles make two entries; the blue one has no title and is left out.
    legend->renderWithColors({UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()},
                             {"容易", longTitle});
    settle();
    ASSERT_EQ(legend->subviews().size(), 2u);
    const CGRect first = legend->subviews()[0]->frame(), second = legend->subviews()[1]->frame();
    EXPECT_EQ(first.origin.y, 0);
    EXPECT_NEAR_PT(second.origin.y, CGRectGetMaxY(first) + 7);
    EXPECT_GT(second.size.height, first.size.height);
    EXPECT_NEAR_PT(legend->frame().size.height, CGRectGetMaxY(second));
    EXPECT_EQ(first.size.width, 80);
    EXPECT_TRUE(driver_.findViewWithText("容易"));

    // No colours against one title makes the shorter list empty, so the render must remove both
    // earlier entries and add none.
    legend->renderWithColors({}, {"容易"});
    settle();
    EXPECT_TRUE(legend->subviews().empty());
    EXPECT_FALSE(driver_.findViewWithText("容易"));
}

}  // namespace

// ---- All-subject sample screen --------------------------------------------------------------------------

TEST_F(ReportScreenTest, AllSubjectSampleRendersOnLoadAndUpdatesOnAppear) {
    auto screen = std::make_shared<ZBAnalyticAllExampleViewController>();
    screen->view();
    auto page = screen->allReportView();
    EXPECT_TRUE(page->isExample());
    EXPECT_NE(page->progressView()->barChartView()->data(), nullptr);
    // At load the progress chart already has its data but the subject table has no rows; its six
    // rows come only when the screen appears.
    EXPECT_EQ(page->subjectInfoView()->dataSource().size(), 0u);
    push(screen);
    EXPECT_EQ(driver_.topTitle(), "全科样例报告");
    EXPECT_TRUE(driver_.findViewWithText("Quillon全科样例报告"));
    EXPECT_TRUE(driver_.findViewWithText(ZBQAReportTitleView::sampleAllTitle));
    EXPECT_EQ(page->subjectInfoView()->dataSource().size(), 6u);
    EXPECT_GT(page->conclusionViewHeight(), 75);
    EXPECT_EQ(page->frame(),
              CGRectMake(0, 0, screenWidth(), UIScreen::mainScreen().bounds().size.height - 64));
}

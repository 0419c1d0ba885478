// The improve tab: the tab dictionary from the stored exams and points, the rendered rows as a table,
// the tutoring badge (unread mode-5 notices only, gone once the tutor list appeared), taps offline and
// without an exam, and the guide's second step at each layout while the account's flag is absent.
#include <gtest/gtest.h>

#include "BadgeView.h"
#include "ImproveTestSupport.h"
#include "ScreenStandIn.h"
#include "ScreenStandIns.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "WindowInputCommands.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBApplicationContext.h"
#include "ZBExamModel.h"
#include "ZBGuideView.h"
#include "ZBImportantCell.h"
#include "ZBImproveImportantViewController.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveViewController.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNotice.h"
#include "ZBPracticeCell.h"
#include "ZBTableItem.h"
#include "ZBTutorListViewController.h"

namespace {

using Tab = ZBImproveViewController;

TEST(ImproveTabRows, RowsOfTheTabDictionary) {
    struct Case {
        const char* name;
        Value dic;
        std::vector<std::string> texts;
        std::string arrow;
    } cases[] = {
        {"rank down",
         Value{{"hasExam", 1}, {"rankChange", -5}, {"hasMoreExam", 1}, {"score", 24}, {"knowledgeCount", 3}},
         {"薄弱知识点3个", "年级排名升降", "中/高考占24分", "5名"},
         "ranking_icon_down"},
        {"rank up",
         Value{{"hasExam", 1}, {"rankChange", 3}, {"hasMoreExam", 1}, {"score", 7.9}, {"knowledgeCount", 2}},
         {"薄弱知识点2个", "年级排名升降", "中/高考占7分", "3名"},
         "ranking_icon_up"},
        {"rank unchanged, null score",
         Value{{"hasExam", 1},
               {"rankChange", 0},
               {"hasMoreExam", 1},
               {"score", Value()},
               {"knowledgeCount", 1}},
         {"薄弱知识点1个", "年级排名升降", "中/高考占0分", "0名"},
         ""},
        {"one exam",
         Value{{"hasExam", 1}, {"rankChange", 0}, {"hasMoreExam", 0}, {"score", 5.5}, {"knowledgeCount", 2}},
         {"薄弱知识点2个", "年级排名升降", "中/高考占5分", "暂无"},
         ""},
        {"no points",
         Value{{"hasExam", 1}, {"rankChange", 2}, {"hasMoreExam", 1}, {"score", 9}, {"knowledgeCount", 0}},
         {"薄弱知识点暂无", "年级排名升降", "暂无", "2名"},
         "ranking_icon_up"},
        {"no exam",
         Value{{"hasExam", 0}, {"rankChange", 0}, {"hasMoreExam", 1}, {"score", 9}, {"knowledgeCount", 4}},
         {"薄弱知识点暂无", "年级排名升降", "暂无", "暂无"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = ZBImproveView::rowsOfDic(c.dic);
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i]->text(), c.texts[i]) << i;
        EXPECT_EQ(rows[3]->imageName(), c.arrow);
    }
}

class ImproveTabTest : public ImproveScreenFixture {
protected:
    // The practice feature's list, opened by name.
    ScreenStandIns standIns_{{"ZBPracticeListViewController"}};

    void SetUp() override {
        ImproveScreenFixture::SetUp();
        setGuideDone(true);
    }
    void TearDown() override {
        ZBApplicationContext::sharedInstance().shellNavigator()->guideView()->close();
        ImproveScreenFixture::TearDown();
    }
    void setGuideDone(bool done) {
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        ASSERT_TRUE(setting);
        setting->setUserKeyValue(done ? Value::dictionary({{Tab::guideKey, Value(1)}})
                                      : Value::emptyDictionary());
    }
    std::shared_ptr<Tab> openTab() {
        const std::size_t before = requestsTo(ZBPracticeService::weakKnowledgesPath);
        auto tab = push(std::make_shared<Tab>(), true);
        // The first load refreshes the weak points under the loading view, which takes the touches.
        EXPECT_TRUE(waitFor([&] { return requestsTo(ZBPracticeService::weakKnowledgesPath) > before; }));
        waitUntilNothingInFlight();
        settle();
        return tab;
    }
    void storeNotice(const std::string& id, const std::string& mode, bool read) {
        auto notice = std::make_shared<ZBNotice>();
        notice->setNoticeId(id);
        notice->setMode(mode);
        notice->setIsRead(read);
        notice->insertOrReplace();
    }
    std::shared_ptr<ZBPracticeCell> tutoringRow() {
        for (const auto& cell : driver_.findViewsOfClass<ZBPracticeCell>())
            if (cell->titleLabel()->text() == "老师辅导") return cell;
        return nullptr;
    }
};

TEST_F(ImproveTabTest, TheDictionaryFromStoredExamsAndPoints) {
    EXPECT_EQ(Tab::tabDictionary()["hasExam"].longLongValue(), 0);
    EXPECT_EQ(Tab::tabDictionary()["hasMoreExam"].longLongValue(), 1);
    EXPECT_TRUE(Tab::tabDictionary()["score"].isNull());
    EXPECT_EQ(Tab::tabDictionary()["knowledgeCount"].longLongValue(), 0);

    fetchExamsAndWeakPoints();
    std::shared_ptr<ZBExamModel> newest;
    const Value dic = Tab::tabDictionary(&newest);
    ASSERT_TRUE(newest);
    EXPECT_EQ(dic["hasExam"].longLongValue(), 1);
    EXPECT_EQ(dic["hasMoreExam"].longLongValue(), 1);
    EXPECT_EQ(dic["rankChange"].longLongValue(), newest->gradeRankChange());
    EXPECT_EQ(dic["knowledgeCount"].longLongValue(), ZBKnowledgePointModel::count());
    // The points of 语文, 数学, 英语, 物理 and 化学 weak points.
    EXPECT_NEAR(dic["score"].doubleValue(),
                (4 + 3 + 18 + 16) + (18 + 9) + (27 + 38 + 27) + (17 + 16 + 9 + 9) + (8 + 9 + 9), 1e-9);
}

TEST_F(ImproveTabTest, TheTabShowsTheFiguresAndTheTutoringBadgeUntilTheListAppeared) {
    fetchExamsAndWeakPoints();
    storeNotice("n1", "5", false);
    storeNotice("n2", "5", false);
    storeNotice("n3", "5", true);
    storeNotice("n4", "0", false);
    openTab();
    EXPECT_EQ(driver_.topTitle(), "提分");
    auto figures = driver_.findViewsOfClass<ZBImportantCell>();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0]->leftTitleLabel()->text(), "薄弱知识点16个");
    EXPECT_EQ(figures[0]->leftContentLabel()->text(), "中/高考占237分");
    auto row = tutoringRow();
    ASSERT_TRUE(row);
    auto badge = BadgeView::badgeOfView(*row->forwardImageView());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->value(), "2");
    for (const auto& cell : driver_.findViewsOfClass<ZBPracticeCell>()) {
        if (cell == row) continue;
        EXPECT_FALSE(BadgeView::badgeOfView(*cell->forwardImageView()));
    }

    ASSERT_TRUE(driver_.tap(row));
    ASSERT_TRUE(std::dynamic_pointer_cast<ZBTutorListViewController>(driver_.topViewController()));
    waitUntilNothingInFlight();
    ASSERT_TRUE(driver_.tapBack());
    settle();
    EXPECT_FALSE(BadgeView::badgeOfView(*tutoringRow()->forwardImageView()));
    EXPECT_EQ(ZBNotice::countWithCriteria("where isRead = 0"), 1);
}

TEST_F(ImproveTabTest, TapsOfflineAndWithoutAnExam) {
    auto tab = openTab();
    ASSERT_TRUE(driver_.tapText("详情"));
    EXPECT_TRUE(driver_.findViewWithText("您还没有考试哦!"));
    EXPECT_EQ(driver_.topViewController(), tab);
    driver_.pass(1.5);  // the toast takes the touches while it shows

    for (long state : {0L, -1L}) {
        AuthorizationCenter::defaultCenter().setNetworkState(state);
        ASSERT_TRUE(driver_.tap(tutoringRow()));
        EXPECT_TRUE(driver_.findViewWithText("请检查网络"));
        EXPECT_EQ(driver_.topViewController(), tab);
        driver_.pass(1.5);
    }
    AuthorizationCenter::defaultCenter().setNetworkState(2);
    ASSERT_TRUE(driver_.tapText("自主练习"));
    auto list = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name(), "ZBPracticeListViewController");
}

TEST_F(ImproveTabTest, DetailsOpenThePlanOnceAnExamIsStored) {
    fetchExamsAndWeakPoints();
    openTab();
    driver_.pass(1.5);  // past the refresh's loading view
    ASSERT_TRUE(driver_.tapText("详情"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBImproveImportantViewController>(driver_.topViewController()));
}

// The tab shown before any exam is stored (a new account file): once another screen's score refresh has
// written the exams behind its answer, the tab shows the rank change without appearing again.
TEST_F(ImproveTabTest, TheRankChangeShowsOnceAScoreRefreshStoredTheExams) {
    openTab();
    // The figures' texts, count first, rank change last.
    auto shown = [&] {
        settle();
        auto figures = driver_.findViewsOfClass<ZBImportantCell>();
        if (figures.size() != 1) return std::string("<no figures>");
        return figures[0]->leftTitleLabel()->text() + "|" + figures[0]->rightContentLabel()->text();
    };
    EXPECT_EQ(shown(), "薄弱知识点暂无|暂无");

    bool answered = false;
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [&](const ZBScoreRankService::ExamList&, bool) { answered = true; },
        [&](const ZBNetWorkError&) { answered = true; });
    // The seeded weak points, and the final exam against the midterm: grade rank 90 → 41.
    EXPECT_TRUE(waitFor([&] { return answered && shown() == "薄弱知识点16个|49名"; })) << shown();
}

TEST_F(ImproveTabTest, GuideStepTwoAtEachLayoutUntilTheListStoresTheFlag) {
    setGuideDone(false);
    auto tab = openTab();
    auto guide = ZBApplicationContext::sharedInstance().shellNavigator()->guideView();
    ASSERT_TRUE(guide->overlayWindow());
    EXPECT_FALSE(guide->overlayWindow()->isHidden());
    // Closed by hand, the next layout shows it again while the flag is absent.
    guide->close();
    tab->view()->setNeedsLayout();
    settle();
    ASSERT_TRUE(guide->overlayWindow());
    EXPECT_FALSE(guide->overlayWindow()->isHidden());

    // Its tap opens the self-practice list (step 3), whose own tap stores the flag and ends the guide.
    ASSERT_TRUE(guide->guideTapAction());
    guide->guideTapAction()();
    settle();
    auto list = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name(), "ZBPracticeListViewController");
    setGuideDone(true);
    guide->close();
    tab->view()->setNeedsLayout();
    settle();
    EXPECT_TRUE(!guide->overlayWindow() || guide->overlayWindow()->isHidden());
}

// Escape ends the guide as its last tap does: the key is stored, so neither a screen pushed and popped
// (each return lays the tab out again) nor a later visit brings it back.
TEST_F(ImproveTabTest, AGuideClosedWithEscapeStaysClosed) {
    setGuideDone(false);
    auto tab = openTab();
    driver_.pass(1.5);  // past the refresh's loading view
    auto guideShown = [] {
        for (const auto& window : UIWindow::visibleWindows())
            if (window->tag() == ZBGuideView::kWindowTag) return true;
        return false;
    };
    ASSERT_TRUE(guideShown());
    EXPECT_TRUE(WindowInputCommands::goBack());
    settle();
    EXPECT_FALSE(guideShown());
    EXPECT_EQ(driver_.topViewController(), tab) << "Escape ran the tap's push";
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    EXPECT_EQ(setting->userKeyValue()[Tab::guideKey].longLongValue(), 1);

    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(driver_.tap(tutoringRow()));
        ASSERT_TRUE(std::dynamic_pointer_cast<ZBTutorListViewController>(driver_.topViewController()));
        waitUntilNothingInFlight();
        ASSERT_TRUE(driver_.tapBack());
        settle();
        EXPECT_EQ(driver_.topViewController(), tab);
        EXPECT_FALSE(guideShown()) << "visit " << visit;
    }
    tab->view()->setNeedsLayout();
    settle();
    EXPECT_FALSE(guideShown()) << "at the next layout";
}

// A store that refuses the weak points does not hide them: the tab counts what the service answered (with
// the storage toast), keeps it over its next appearance, and hands it to the plan and the self-practice
// list it opens; once an answer is stored the tab reads the store again.
TEST_F(ImproveTabTest, WeakPointsTheStoreRefusedAreShownAndHandedOn) {
    bool examsStored = false;
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [&](const ZBScoreRankService::ExamList&, bool) { examsStored = true; },
        [&](const ZBNetWorkError& error) { ADD_FAILURE() << error.localizedDescription(); });
    ASSERT_TRUE(
        waitFor([&] { return examsStored && ZBScoreRankService::fetchTotalScoreInfos().size() >= 2; }));
    UnwritableStore refusing(ZBKnowledgePointModel::cls());

    auto tab = openTab();
    auto figures = [&] {
        auto cells = driver_.findViewsOfClass<ZBImportantCell>();
        return cells.size() == 1
                   ? cells[0]->leftTitleLabel()->text() + " " + cells[0]->leftContentLabel()->text()
                   : std::string("no figures");
    };
    EXPECT_EQ(figures(), "薄弱知识点16个 中/高考占237分");
    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError::storageFailureText));
    EXPECT_EQ(ZBKnowledgePointModel::count(), 0);
    driver_.pass(1.5);  // the toast takes the touches while it shows

    tab->getLocalData();  // what every appearance does
    settle();
    EXPECT_EQ(figures(), "薄弱知识点16个 中/高考占237分");

    ASSERT_TRUE(driver_.tapText("自主练习"));
    auto list = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arguments().get<ZBKnowledgePointModel::List>("weakKnowledgePoints").size(), 16u);
    navigation_->popViewControllerAnimated(false);
    settle();

    // The plan's subjects with their point counts, as the plan opened from the tab shows them.
    auto planOfTab = [&] {
        std::vector<std::string> lines;
        if (!driver_.tapText("详情")) return lines;
        auto plan = std::dynamic_pointer_cast<ZBImproveImportantViewController>(driver_.topViewController());
        if (plan && plan->viewModel()) {
            const auto& subjects = plan->viewModel()->knowledgeSubjects();
            const auto& points = plan->viewModel()->knowledges();
            for (std::size_t i = 0; i < subjects.size() && i < points.size(); ++i)
                lines.push_back(subjects[i] + " " + std::to_string(points[i].size()));
        }
        navigation_->popViewControllerAnimated(false);
        settle();
        return lines;
    };
    const auto refusedPlan = planOfTab();
    std::size_t planned = 0;
    for (const auto& line : refusedPlan) planned += std::stoul(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(planned, 16u);

    // Stored at the next refresh: the tab counts the stored points and hands nothing on.
    refusing.release();
    tab->getRemoteData();
    ASSERT_TRUE(waitFor([] { return ZBKnowledgePointModel::count() == 16; }));
    waitUntilNothingInFlight();
    settle();
    driver_.pass(1.5);
    EXPECT_EQ(figures(), "薄弱知识点16个 中/高考占237分");
    EXPECT_EQ(planOfTab(), refusedPlan);
    ASSERT_TRUE(driver_.tapText("自主练习"));
    list = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->arguments().has("weakKnowledgePoints"));
}

}  // namespace

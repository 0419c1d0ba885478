// The score tab: the summary and the trend graph of the stored exams, the choice of an exam, refreshes and
// their failures, the banner, the shortcuts and the first-use guide. Driven through the screen driver on
// the manual clock with 王小明's three exams (E1 月考 2016-04-20, E2 期中考试 2016-06-10, E3 期末考试
// 2016-07-05 with 602.5 points and grade rank 41 of 400).
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "AuthorizationCenter.h"
#include "LayoutLint.h"
#include "LineGraphView.h"
#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UnwritableStore.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBGridBackGroundView.h"
#include "ZBGuideView.h"
#include "ZBScoreGraphPointView.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScoreViewController.h"
#include "ZBScreenRegistry.h"
#include "ZBShellNotifications.h"
#include "ZBSubjectScoreModel.h"
#include "ZBWebViewController.h"

namespace {

const char* const newestSummary = "期末考试2016-07-05 超过90%同学";
const char* const middleSummary = "期中考试2016-06-10 超过77.7%同学";
const char* const oldestSummary = "月考2016-04-20 超过62.7%同学";

class ScoreTabTest : public ScoreScreenFixture {
protected:
    ScoreTabTest() { needs_.manualClock = true; }

    void TearDown() override {
        ZBScoreScreenLinks::analyticReport() = nullptr;
        ZBScreenRegistry::unregisterScreen("ZBWrongQuestionController");
        ZBScreenRegistry::unregisterScreen("ZBQuestionAnalysisController");
        tab_.reset();
        ScoreScreenFixture::TearDown();
    }

    // The tab as the root of its navigation stack, as the tab bar holds it.
    void openTab() {
        tab_ = std::make_shared<ZBScoreViewController>();
        navigation_ = ZBNavigationController::create(tab_);
        setRootViewController(window_, navigation_);
        settle();
    }
    // The graph chooses the newest exam twice the entrance time (1 s) after a reload.
    void finishEntrance() { advance(2.1); }
    void post(const std::string& name, const Value& userInfo = Value()) {
        NSNotificationCenter::defaultCenter().post(name, nullptr, userInfo);
        settle();
    }
    // Posts the notification and waits until the full-score answer it asks for has reached the tab: every
    // answer, success or failure, gives the tab a new exam list (new records, or none).
    void postAndRefresh(const std::string& name) {
        const auto before = tab_->dataSource();
        NSNotificationCenter::defaultCenter().post(name);
        EXPECT_TRUE(settleUntil([&] { return tab_->dataSource() != before; })) << name;
    }
    bool shows(const std::string& text) {
        auto view = driver_.findViewWithText(text);
        return view && driver_.isVisible(*view) && view->alpha() > 0;
    }
    // The report screen is a later feature's: a stand-in that records which exam it was opened for.
    std::vector<std::string> installReportStandIn() {
        openedReports_.clear();
        ZBScoreScreenLinks::analyticReport() = [this](const std::shared_ptr<ZBExamModel>& exam) {
            openedReports_.push_back(exam->examId().value_or(""));
            return std::make_shared<ZBViewController>();
        };
        return openedReports_;
    }
    void storeFixtureExams() { ASSERT_EQ(refreshAsync().successes, 1); }

    std::shared_ptr<ZBScoreViewController> tab_;
    std::vector<std::string> openedReports_;
};

TEST(ScoreTabRulesTest, TextsOfAnExamAndTheGraph) {
    struct PercentCase {
        Value share;
        const char* text;
    };
    for (const auto& c : std::vector<PercentCase>{{Value(0.8533), "85.3%"},
                                                  {Value(0.85), "85%"},
                                                  {Value(1), "100%"},
                                                  {Value(0), "0%"},
                                                  {Value(), "0%"},
                                                  {Value("0.775"), "77.5%"}}) {
        EXPECT_EQ(ZBScoreViewController::percentText(c.share), c.text) << c.share.stringValue();
        EXPECT_EQ(ZBScoreGraphPointView::valueText(c.share.doubleValue()), c.text) << c.share.stringValue();
    }
    EXPECT_EQ(ZBScoreViewController::scoreText(Value(586)), "586");
    EXPECT_EQ(ZBScoreViewController::scoreText(Value(586.5)), "586.5");
    EXPECT_EQ(ZBScoreViewController::scoreText(Value()), "");

    ZBExamModel exam;
    exam.setType(2);
    exam.setTime(std::string("2016-07-05 09:00:00"));
    exam.setGradeDefeatPercent(Value(0.8533));
    EXPECT_EQ(ZBScoreViewController::summaryText(exam), "期末考试2016-07-05 超过85.3%同学");
    // A short time is taken whole; an unknown type has no name.
    exam.setType(9);
    exam.setTime(std::string("2016"));
    EXPECT_EQ(ZBScoreViewController::summaryText(exam), "2016 超过85.3%同学");

    auto one = std::make_shared<ZBExamModel>();
    auto two = std::make_shared<ZBExamModel>();
    EXPECT_TRUE(ZBScoreViewController::paddedList({}).empty());
    EXPECT_EQ(ZBScoreViewController::paddedList({one}), (ZBScoreViewController::ExamList{one, one, one}));
    EXPECT_EQ(ZBScoreViewController::paddedList({one, two}),
              (ZBScoreViewController::ExamList{one, one, two, two}));

    const auto lines = ZBGridBackGroundView::lineCounts(CGSizeMake(320, 300), 0.25, 10);
    EXPECT_EQ(lines.vertical, 31);
    EXPECT_EQ(lines.horizontal, 29);
    EXPECT_EQ(ZBGridBackGroundView::lineCounts(CGSizeMake(10, 10), 0.25, 10).vertical, 0);
}

TEST_F(ScoreTabTest, StoredExamsShowTheNewestAndTheButtonsChooseAnother) {
    storeFixtureExams();
    openTab();
    EXPECT_TRUE(shows("602.5"));
    EXPECT_TRUE(shows(newestSummary));
    EXPECT_FALSE(shows("暂无考试数据"));
    EXPECT_EQ(tab_->dataSource().size(), 5u);
    // One dot per entry, the copies included, each labelled with its share.
    const auto& dots = tab_->trendGraphView()->dots();
    ASSERT_EQ(dots.size(), 5u);
    std::vector<std::string> labels;
    for (const auto& dot : dots)
        labels.push_back(std::static_pointer_cast<ZBScoreGraphPointView>(dot)->valueLabel()->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"62.7%", "62.7%", "77.7%", "90%", "90%"}));

    auto previous = tab_->leftShiftButton();
    EXPECT_FALSE(previous->isEnabled());
    finishEntrance();
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(tab_->trendGraphView()->chosenIndex(), 3);

    installReportStandIn();
    driver_.tap(previous);
    EXPECT_TRUE(shows(middleSummary));
    EXPECT_TRUE(shows("551"));
    driver_.tap(previous);
    EXPECT_TRUE(shows(oldestSummary));
    EXPECT_FALSE(previous->isEnabled());
    // The oldest real exam is as far as the choice goes.
    driver_.tap(previous);
    EXPECT_TRUE(shows(oldestSummary));
    driver_.tapText("分析报告");
    settle();
    EXPECT_EQ(openedReports_, (std::vector<std::string>{"E1"}));
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"click_analysis_report"}));
}

// The newest exam's dot (the highest here) is chosen at the end of the entrance and grows for a moment:
// its label, grown with it, must not reach past the top of the graph, where the scroller cuts it.
// Dots lower down keep their label above them.
TEST_F(ScoreTabTest, ValueLabelsStayInsideTheGraphWhileTheChosenDotGrows) {
    storeFixtureExams();
    openTab();
    finishEntrance();  // the chosen dot is still at its largest
    const auto& dots = tab_->trendGraphView()->dots();
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_NE(dots[3]->transform(), CGAffineTransformIdentity);
    for (const auto& finding : lintKeyWindow())
        EXPECT_EQ(finding.path.find("ZBScoreGraphPointView"), std::string::npos) << finding.text();
    struct {
        std::size_t dot;
        bool above;
    } cases[] = {{0, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        const auto& label = std::static_pointer_cast<ZBScoreGraphPointView>(dots[c.dot])->valueLabel();
        EXPECT_EQ(label->frame().origin.y < 0, c.above) << "dot " << c.dot;
    }
}

TEST_F(ScoreTabTest, NoExamsShowTheEmptyStateAndTheReportOpensNothingWithoutItsFeature) {
    openTab();
    EXPECT_TRUE(shows("暂无考试数据"));
    EXPECT_FALSE(shows("分析报告"));

    // With exams but no report feature, the button opens nothing and stays usable.
    postAndRefresh(ZBAutoLoginFinishedNotification);
    EXPECT_TRUE(shows(newestSummary));
    driver_.tapText("分析报告");
    settle();
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_FALSE(tab_->isPushing());

    // A refresh that finds no exams any more shows the empty state and no dots.
    serveFullScore(DemoAccounts::student, "[]");
    postAndRefresh(ZBAutoLoginFinishedNotification);
    EXPECT_TRUE(shows("暂无考试数据"));
    EXPECT_FALSE(shows(newestSummary));
    EXPECT_TRUE(tab_->trendGraphView()->dots().empty());
    drainDatabaseQueue();
    EXPECT_EQ(ZBExamModel::count(), 0);
}

TEST_F(ScoreTabTest, AnUnchangedRefreshKeepsThePanelButTheReportOpensTheNewestExam) {
    storeFixtureExams();
    openTab();
    finishEntrance();
    driver_.tap(tab_->leftShiftButton());
    ASSERT_TRUE(shows(middleSummary));
    postAndRefresh(ZBDidReturnToForegroundNotification);
    // Nothing redrawn: the older exam stays on screen, yet nothing is chosen any more.
    EXPECT_TRUE(shows(middleSummary));
    EXPECT_FALSE(tab_->selectedIndex());
    installReportStandIn();
    driver_.tapText("分析报告");
    settle();
    EXPECT_EQ(openedReports_, (std::vector<std::string>{"E3"}));
    driver_.tapBack();
    settle();

    // A changed newest exam is drawn; so is a reload from the database after the query list fetched.
    serveFullScore(DemoAccounts::student, R"([{"examId":"E9","type":6,"time":"2016-09-01 09:00:00",
        "realScore":601,"gradeRank":1,"gradeStudentNum":400,"detailList":[]}])");
    postAndRefresh(ZBPhoneBoundNotification);
    EXPECT_TRUE(shows("联考2016-09-01 超过100%同学"));
    EXPECT_EQ(tab_->dataSource().size(), 3u);
    finishEntrance();
    post(ZBScoreQueryFetchedNotification);
    EXPECT_TRUE(shows("联考2016-09-01 超过100%同学"));
}

TEST_F(ScoreTabTest, AnUnchangedRefreshStillFillsAnEmptyPanel) {
    // The tab loaded before the stored rows could be read (as before the account's database opens).
    openTab();
    ASSERT_TRUE(shows("暂无考试数据"));
    storeFixtureExams();
    postAndRefresh(ZBAutoLoginFinishedNotification);
    EXPECT_TRUE(shows(newestSummary));
    EXPECT_FALSE(shows("暂无考试数据"));
}

TEST_F(ScoreTabTest, RefreshFailuresByCode) {
    struct Case {
        const char* answer;
        bool emptyState;
        int examsLeft;
    };
    const std::vector<Case> cases = {
        {R"({"code":11,"msg":"未绑定学生","data":null})", true, 3},
        {R"({"code":10,"msg":"未绑定手机","data":null})", true, 3},
        {R"({"code":1,"msg":"暂无成绩","data":null})", true, 0},
        {R"({"code":500,"msg":"服务器错误","data":null})", false, 3},
        {R"({"code":0,"msg":"ok"})", false, 3},  // no data: a failure, the stored exams stay
    };
    for (const auto& c : cases) {
        serveFullScore(DemoAccounts::student, "null");
        storeFixtureExams();
        openTab();
        serveFullScore(DemoAccounts::student, c.answer);
        postAndRefresh(ZBStudentBoundNotification);
        drainDatabaseQueue();
        EXPECT_EQ(shows("暂无考试数据"), c.emptyState) << c.answer;
        EXPECT_EQ(shows(newestSummary), !c.emptyState) << c.answer;
        EXPECT_EQ(ZBExamModel::count(), c.examsLeft) << c.answer;
        EXPECT_EQ(ZBSubjectScoreModel::count() > 0, c.examsLeft > 0) << c.answer;
    }
}

// A store that refuses the rewrite behind an answer (a read-only container): the tab shows what the answer
// says, the stored rows stay, and the refusal is told with the storage text once while the tab stays shown.
TEST_F(ScoreTabTest, ARewriteTheStoreRefusesIsToldOnceWhileTheTabStays) {
    struct Case {
        const char* answer;  // "null": the fixture's three exams
        bool emptyState;
    };
    const std::vector<Case> cases = {
        {"null", false},
        {R"({"code":1,"msg":"暂无成绩","data":null})", true},  // the emptying of both tables refused
    };
    auto storageToasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    for (const auto& c : cases) {
        serveFullScore(DemoAccounts::student, "null");
        storeFixtureExams();
        openTab();
        advance(3);
        serveFullScore(DemoAccounts::student, c.answer);
        UnwritableStore store(ZBExamModel::cls());
        postAndRefresh(ZBStudentBoundNotification);
        drainDatabaseQueue();
        EXPECT_EQ(shows("暂无考试数据"), c.emptyState) << c.answer;
        EXPECT_EQ(shows(newestSummary), !c.emptyState) << c.answer;
        EXPECT_EQ(storageToasts(), 1) << c.answer;
        EXPECT_EQ(store.reasonsLogged(), 1) << c.answer;
        EXPECT_EQ(ZBExamModel::count(), 3) << c.answer;

        advance(3);  // the toast has gone
        post(ZBStudentBoundNotification);
        EXPECT_TRUE(settleUntil([&] { return store.reasonsLogged() == 2; })) << c.answer;
        drainDatabaseQueue();
        EXPECT_EQ(storageToasts(), 0) << c.answer;
    }
}

TEST_F(ScoreTabTest, LongHistoriesScrollToTheNewestExam) {
    serveFullScore(DemoAccounts::student, DemoScoreRoutes::generatedExams(6, 2));
    storeFixtureExams();
    openTab();
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto scroller = tab_->scorllView();
    EXPECT_DOUBLE_EQ(scroller->contentSize().width, width / 6 * 8);
    EXPECT_DOUBLE_EQ(tab_->trendGraphView()->frame().size.width, width / 6 * 8 + 50);
    advance(1.1);
    EXPECT_DOUBLE_EQ(scroller->contentOffset().x, width / 6 * 8 - width);

    // Five exams fit the screen: no scrolling.
    serveFullScore(DemoAccounts::student, DemoScoreRoutes::generatedExams(5, 2));
    storeFixtureExams();
    openTab();
    scroller = tab_->scorllView();
    EXPECT_EQ(tab_->dataSource().size(), 7u);
    EXPECT_DOUBLE_EQ(scroller->contentSize().width, width);
    EXPECT_DOUBLE_EQ(tab_->trendGraphView()->frame().size.width, width + 50);
    EXPECT_DOUBLE_EQ(scroller->contentOffset().x, 0);
}

TEST_F(ScoreTabTest, BannerOpensOnlyAnAllowedAddressOnceConfigured) {
    openTab();
    EXPECT_FALSE(tab_->bannerButton()->isEnabled());
    driver_.tap(tab_->bannerButton());
    settle();
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    const std::string page = ZBEnvManager::sharedInstance().feBaseURL() + "/#/product";
    const std::string icon = demo().baseURL() + "/pic/sys/event_icon.png";
    post(ZBProductConfigURLNotification, Value::dictionary({{"name", Value("升学规划")},
                                                            {"icon", Value(icon)},
                                                            {"url", Value("https://elsewhere.example/x")}}));
    EXPECT_TRUE(shows("升学规划"));
    EXPECT_FALSE(tab_->bannerButton()->isEnabled());
    // The icon arrives from the service over the built-in picture.
    const auto before = UIImage::imageNamed("home_icon_new");
    // A generous bound: the picture comes over loopback, but a loaded machine may be slow to serve it.
    ASSERT_TRUE(waitFor(
        [&] {
            auto image = tab_->serviceImageView()->image();
            return image && image != before;
        },
        30));
    settle();
    // An address outside the web front end never gets the bridge.
    driver_.tap(tab_->bannerButton());
    settle();
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    post(ZBProductConfigURLNotification,
         Value::dictionary({{"name", Value("升学规划")}, {"url", Value(page)}}));
    EXPECT_TRUE(tab_->bannerButton()->isEnabled());
    driver_.tap(tab_->bannerButton());
    driver_.tap(tab_->bannerButton());
    settle();
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    auto web = std::dynamic_pointer_cast<ZBWebViewController>(navigation_->viewControllers().back());
    ASSERT_TRUE(web);
    EXPECT_EQ(AuthorizationCenter::defaultCenter().productConfigURL(), page);
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"click_result_ad"}));
}

TEST_F(ScoreTabTest, ShortcutsOpenTheirScreensOnceAndLaterFeaturesOnlyThroughTheRegistry) {
    openTab();
    // Not registered yet: the taps open nothing and the shortcuts stay usable.
    driver_.tapText("错题复习");
    driver_.tapText("试题解析");
    settle();
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_FALSE(tab_->isPushing());
    EXPECT_TRUE(analyticsEvents().empty());

    int made = 0;
    ZBScreenRegistry::registerScreen("ZBWrongQuestionController", [&] {
        ++made;
        return std::make_shared<ZBViewController>();
    });
    driver_.tapText("错题复习");
    driver_.tapText("错题复习");
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    driver_.tapBack();
    settle();
    driver_.tapText("成绩查询");
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBScoreQueryViewController>(navigation_->viewControllers().back()));
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"click_errors_collection", "click_query_score"}));
}

TEST_F(ScoreTabTest, GuideShowsOnlyWhileItsMarkIsAbsent) {
    openTab();
    auto guide = ZBApplicationContext::sharedInstance().shellNavigator()->guideView();
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    setting->setUserKeyValue(Value::dictionary({{"new_version_2.4_guide", Value("YES")}}));
    post(ZBGuideOverlayReadyNotification);
    EXPECT_TRUE(guide->overlayWindow()->isHidden());

    setting->setUserKeyValue(Value());
    post(ZBGuideOverlayReadyNotification);
    EXPECT_FALSE(guide->overlayWindow()->isHidden());
    // A tap on the highlighted tab item moves on to the improve tab, whose step takes the same overlay.
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    driver_.tapPoint(CGPointMake(screen.width / 2, screen.height - 24.5));
    settle();
    EXPECT_FALSE(guide->overlayWindow()->isHidden());
}

}  // namespace

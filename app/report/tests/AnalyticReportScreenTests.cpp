// The analysis report screen against the demo service, signed in as 王小明 (exams E1, E2, E3 of 语文, 数学
// and 英语): opened through the score screens' link, by name and for a jump, its segments and their kept view
// models, the request log of revisits and late answers, the competence chart's pages, the share picture, the
// custom-teacher promotion and the buttons of the single-subject page. Driven on the manual clock.
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "LineChartView.h"
#include "MBProgressHUD.h"
#include "ScreenStandIn.h"
#include "ScreenStandIns.h"
#include "SocialShareClient.h"
#include "UIImage.h"
#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "UnwritableStore.h"
#include "ZBAlertView.h"
#include "ZBAnalysisReportService.h"
#include "ZBAnalyticReportViewController.h"
#include "ZBDaoliuAlertView.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportCompetenceView.h"
#include "ZBQAReportGetAndLostPointView.h"
#include "ZBQAReportSubjectInfoView.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBReportScreens.h"
#include "ZBReportSelectionModel.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBSubjectScoreModel.h"
#include "ZBUtility.h"
#include "ZBWebViewController.h"

namespace {

using Screen = ZBAnalyticReportViewController;

// Opens the report screen, works its controls and compares what it shows with its kept view models
// and the demo's request log. Most tests store the exams first, since the screen builds its
// segments from the tables, then open a report and tap segments, waiting until loaded() holds.
// Faults on one path hold or spoil an answer, which makes loading, late answers and failures
// visible at a known point. The request and analytics logs are cleared between phases, so a count
// covers just the steps since. The rule for the chart's page starts is tested on its own, without
// a screen.
class AnalyticReportTest : public ScoreScreenFixture {
protected:
    // Set in the constructor, which runs before SetUp, so the choice is in place when the base
    // fixture starts up.
    AnalyticReportTest() { needs_.manualClock = true; }

    // The screens of other features the report opens by name.
    ScreenStandIns standIns_{{"ZBQuestionListViewController", "ZBRankOtherViewController"}};

    void SetUp() override {
        ScoreScreenFixture::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure()) return;
        ZBReportScreens::registerScreens();
        // The share client is one shared instance; without the reset, posts of an earlier test
        // would count in this one.
        SocialShareClient::sharedInstance().reset();
    }
    // The link and the registered names are reached through static calls and outlive the fixture,
    // so they are taken back here, before the base fixture is torn down.
    void TearDown() override {
        ZBScoreScreenLinks::analyticReport() = nullptr;
        for (const char* name : {"ZBAnalyticReportViewController", "ZBAnalyticAllExampleViewController",
                                 "ZBAnalyticSingleExampleViewController"})
            ZBScreenRegistry::unregisterScreen(name);
        ScoreScreenFixture::TearDown();
    }

    // An unsaved model that carries the id alone: whatever else the screen shows of the exam has
    // to come from the tables or the service.
    static std::shared_ptr<ZBExamModel> examWithId(const std::string& examId) {
        auto exam = std::make_shared<ZBExamModel>();
        exam->setExamId(examId);
        return exam;
    }
    // The report of a stored exam, with its all-subject chain done.
    std::shared_ptr<Screen> openReport(const std::string& examId = "E3") {
        auto screen = push(std::make_shared<Screen>(examWithId(examId)));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // Segment 0 counts as loaded once its chain has ended, also when the requests failed.
        EXPECT_TRUE(settleUntil([&] { return loaded(*screen, 0); }));
        return screen;
    }
    // An index past the end answers false, so this can be polled before the screen has built its
    // segments.
    static bool loaded(Screen& screen, long segment) {
        const auto& segments = screen.selectionModelArr();
        return segment < static_cast<long>(segments.size()) &&
               segments[static_cast<std::size_t>(segment)]->isLoaded();
    }
    // The loading view is looked up on the content view, which holds whichever page is shown.
    static bool loadingShown(Screen& screen) {
        return MBProgressHUD::HUDForView(screen.contentView()) != nullptr;
    }
    void tapSegment(Screen& screen, long index) {
        screen.segmentedControl()->tapSegmentAtIndex(index);
        driver_.settle();
    }
    // Counts since the last clearRequests, so where a test clears the log decides what the number
    // means.
    std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : demo().requests()) count += request.path == path ? 1 : 0;
        return count;
    }
    std::vector<std::string> queriesTo(const std::string& path) {
        std::vector<std::string> queries;
        for (const auto& request : demo().requests())
            if (request.path == path) queries.push_back(request.query);
        return queries;
    }
    // Fills the account's tables by a refresh from the demo. It has to run before a screen is
    // pushed that should find its exam there.
    void storeExams() { ASSERT_EQ(refreshAsync().successes, 1); }
    // Null when no alert is on screen, so the result serves as a yes-or-no check as well.
    std::shared_ptr<ZBDaoliuAlertView> promotion() {
        auto found = driver_.findViewsOfClass<ZBDaoliuAlertView>();
        return found.empty() ? nullptr : found.front();
    }
};

// ---- Opening ----

TEST_F(AnalyticReportTest, EveryDoorOpensTheReportOfItsExam) {
    storeExams();
    // The two doors get different exams, E3 and E2, so a door that ignored its argument and opened
    // one fixed exam would fail in one of the cases.
    struct Case {
        const char* opener;
        std::function<std::shared_ptr<UIViewController>()> make;
        const char* examId;
    };
    // The score screens' "分析报告" buttons go through their link; other features by the registered name.
    const std::vector<Case> cases = {
        {"score link",
         [] {
             return ZBScoreScreenLinks::makeAnalyticReport(ZBScoreRankService::fetchExamInfoWithExamId("E3"));
         },
         "E3"},
        {"registered name",
         [] {
             return ZBScreenRegistry::make(
                 "ZBAnalyticReportViewController",
                 ZBScreenArguments().set("exam", ZBScoreRankService::fetchExamInfoWithExamId("E2")));
         },
         "E2"},
    };
    for (const auto& c : cases) {
        auto made = c.make();
        ASSERT_TRUE(made) << c.opener;
        push(made);
        driver_.pass(0.5);
        // The reports are pushed on top of each other, so the top controller is the one this case
        // made.
        auto report = std::dynamic_pointer_cast<Screen>(driver_.topViewController());
        ASSERT_TRUE(report) << c.opener;
        ASSERT_TRUE(report->examModel()) << c.opener;
        EXPECT_EQ(report->examModel()->examId().value_or(""), c.examId) << c.opener;
        EXPECT_EQ(driver_.topTitle(), "分析报告") << c.opener;
        EXPECT_TRUE(settleUntil([&] { return loaded(*report, 0); })) << c.opener;
    }
}

TEST_F(AnalyticReportTest, JumpOpeningReportsOnTheNewestExamOfTheRefresh) {
    struct Case {
        const char* name;
        std::optional<std::string> served;  // the full-score answer; none: envelope code 1
        std::size_t segments;
        bool tablesEmpty;
    };
    const std::vector<Case> cases = {
        {"served exams", std::nullopt, 6, false},
        {"no exams", std::string("[]"), 0, true},
        {"code 1", std::nullopt, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        demo().clearFaults();
        demo().clearRequests();
        storeExams();  // a stored copy that the newest served exam must win over
        if (c.served) serveFullScore(DemoAccounts::student, *c.served);
        // The name picks this case, as its empty served value is the same as in the first one. The
        // fault is set after storeExams, so there are stored rows for the code 1 answer to remove.
        if (std::string(c.name) == "code 1") {
            DemoServer::Fault fault;
            fault.envelopeCode = 1;
            demo().setFault(ZBScoreRankService::fullScorePath, fault);
        }
        // Opened without an exam: the screen has to refresh and choose one from the answer.
        auto screen = push(std::make_shared<Screen>(initForJump));
        ASSERT_TRUE(settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) >= 1; }));
        // The demo logs a request before it answers: the answer must have been handled too.
        ASSERT_TRUE(waitUntilNothingInFlight());
        // The result is left unchecked: with no segments expected there is nothing to wait for,
        // and a missing load shows in the checks below.
        settleUntil([&] { return c.segments == 0 || loaded(*screen, 0); });
        // The tables are counted below, so the queued database work has to be done first.
        drainDatabaseQueue();
        EXPECT_EQ(screen->selectionModelArr().size(), c.segments);
        EXPECT_EQ(driver_.topTitle(), "分析报告");
        EXPECT_FALSE(loadingShown(*screen));
        if (c.segments) {
            EXPECT_EQ(screen->examModel()->examId().value_or(""), "E3");
            // Five subjects, which with the whole exam in front make the six segments of this
            // case.
            EXPECT_EQ(screen->examModel()->subjectScoreModels().size(), 5u);
        } else {
            // Nothing to report on: no report request, no segment row.
            EXPECT_EQ(requestsTo(ZBAnalysisReportService::deepReportPath), 0u);
            EXPECT_FALSE(screen->segmentedControl()->superview());
        }
        // Compares two booleans, so it fails both when rows stay that should be gone and when rows
        // are gone that should stay.
        EXPECT_EQ(ZBExamModel::count() == 0, c.tablesEmpty);
        if (std::string(c.name) == "code 1") {
            EXPECT_EQ(ZBSubjectScoreModel::count(), 0);
        }
        serveFullScore(DemoAccounts::student, "null");  // back to the seeded answer
        // Takes this case's report off the stack before the next case changes the faults and the
        // tables under it.
        navigation_->popToRootViewControllerAnimated(false);
        driver_.settle();
    }
}

TEST_F(AnalyticReportTest, AnExamGoneFromTheStoreGivesNoSegmentsAndSendsNothing) {
    storeExams();
    demo().clearRequests();
    auto screen = push(std::make_shared<Screen>(examWithId("E9")));
    // Gives the screen a second of clock time in which a request would be sent, so that the empty
    // log below means something.
    driver_.pass(1);
    EXPECT_TRUE(screen->selectionModelArr().empty());
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_TRUE(demo().requests().empty());
    // Nothing to share either.
    screen->shareButtonDidPress();
    EXPECT_FALSE(screen->shareUtil()->shareImage());
}

TEST_F(AnalyticReportTest, AnExamWithoutSubjectRowsHasOnlyTheWholeExam) {
    // Stored without papers and unknown to the service: its deep report fails, the stored figures stay.
    auto exam = ZBExamModel::object();
    // The exam gets a name and a score but no subject rows, so the whole exam is the one segment
    // that can be built.
    exam->setExamId("E7");
    exam->setName("补考");
    exam->setRealScore(300);
    ZBExamModel::saveModelObjectsInArray({exam});
    auto screen = openReport("E7");
    ASSERT_EQ(screen->selectionModelArr().size(), 1u);
    EXPECT_EQ(screen->segmentedControl()->numberOfSegments(), 1);
    EXPECT_EQ(screen->segmentedControl()->titleForSegmentAtIndex(0), "全科目");
    EXPECT_FALSE(loadingShown(*screen));
    // The heading is the stored name followed by 成绩分析, so it is there without any answer from the
    // service.
    EXPECT_TRUE(driver_.findViewWithText("补考成绩分析"));
}

// ---- Segments ----

TEST_F(AnalyticReportTest, SegmentsFollowTheStoredSubjectsAndTheAllSubjectCardsFillAfterTheChain) {
    storeExams();
    demo().clearRequests();
    DemoServer::Fault held;  // until the loading view has been seen
    held.heldUntilReleased = true;
    // Holds the first deep-report request alone.
    held.times = 1;
    demo().setFault(ZBAnalysisReportService::deepReportPath, held);
    auto screen = push(std::make_shared<Screen>(examWithId("E3")));
    // Drawn from the tables at once, the loading view over it until the chain is done.
    EXPECT_TRUE(loadingShown(*screen));
    const auto& control = *screen->segmentedControl();
    // The whole exam plus the five stored subjects.
    ASSERT_EQ(control.numberOfSegments(), 6);
    const std::vector<std::string> titles = {"全科目", "语文", "数学", "英语", "物理", "化学"};
    for (long i = 0; i < 6; ++i)
        EXPECT_EQ(control.titleForSegmentAtIndex(i), titles[static_cast<std::size_t>(i)]);
    const auto& segments = screen->selectionModelArr();
    // The model's subject name is 全科, while the segment's title for the same entry is 全科目; the two
    // strings are not interchangeable.
    EXPECT_EQ(segments[0]->subjectName(), "全科");
    EXPECT_TRUE(segments[0]->isAllSubjects());
    EXPECT_EQ(segments[2]->subjectName(), "数学");
    EXPECT_EQ(segments[2]->paperId(), std::optional<std::string>("P-E3-数学"));
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    EXPECT_EQ(screen->allReportView()->superview(), screen->contentView());
    EXPECT_EQ(screen->shareButton()->superview(), screen->navigationBar());
    EXPECT_EQ(screen->lineView()->superview(), screen->segmentedControl());
    // Opening sends the general event alone; the single-subject event belongs to a tap on a
    // subject.
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{Screen::generalEvent}));

    ASSERT_TRUE(releaseHeldRequests(ZBAnalysisReportService::deepReportPath));
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 0); }));
    EXPECT_FALSE(loadingShown(*screen));
    // The chain asks for the report and then for the configuration, once each.
    EXPECT_EQ(requestsTo(ZBAnalysisReportService::deepReportPath), 1u);
    EXPECT_EQ(requestsTo(ZBAnalysisReportService::schoolConfigPath), 1u);
    // Five subjects and the total.
    EXPECT_EQ(screen->allReportView()->subjectInfoView()->dataSource().size(), 6u);
    EXPECT_TRUE(driver_.scrollToText(std::string(DemoScoreRoutes::newestExamName) + "成绩分析"));
}

TEST_F(AnalyticReportTest, ASubjectIsDrawnAtOnceUpdatedByItsAnswerAndKeptForRevisits) {
    storeExams();
    auto screen = openReport();
    // Cleared after the all-subject chain has finished, so the log holds nothing but the subject's
    // own requests.
    demo().clearRequests();
    AnalyticsClient::sharedInstance().reset();
    DemoServer::Fault held;  // until the loading view has been seen
    held.heldUntilReleased = true;
    held.times = 1;
    demo().setFault(ZBAnalysisReportService::questionStatPath, held);
    tapSegment(*screen, 2);
    auto page = screen->singleReportView();
    EXPECT_EQ(page->superview(), screen->contentView());
    // The whole-exam page is taken out of the view tree, not merely hidden, so a check on its
    // superview tells which page is shown.
    EXPECT_FALSE(screen->allReportView()->superview());
    EXPECT_TRUE(loadingShown(*screen));
    // A copy of the shared pointer, kept to show later that a revisit finds the very same object
    // and not an equal new one.
    const auto viewModel = screen->selectionModelArr()[2]->singleReport();
    ASSERT_TRUE(viewModel);
    // One entry for each of the stored exams E1, E2 and E3, present while the statistics answer is
    // still held back.
    EXPECT_EQ(viewModel->subjectHistoryTime().size(), 3u);  // drawn from the stored rows at once
    ASSERT_TRUE(releaseHeldRequests(ZBAnalysisReportService::questionStatPath));
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 2); }));
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_FALSE(page->getAndLostPointView()->dataSource().empty());
    EXPECT_EQ(queriesTo(ZBAnalysisReportService::questionStatPath).size(), 1u);
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{Screen::singleEvent}));

    // Back to the whole exam and to the subject: the kept view models, no request, no loading view.
    const auto rows = page->getAndLostPointView()->dataSource().size();
    demo().clearRequests();
    const auto allReport = screen->selectionModelArr()[0]->allReport();
    // Segment 0 was loaded by openReport, so going back to it must bring up no loading view.
    tapSegment(*screen, 0);
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_EQ(screen->selectionModelArr()[0]->allReport(), allReport);
    tapSegment(*screen, 2);
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_EQ(screen->selectionModelArr()[2]->singleReport(), viewModel);
    EXPECT_EQ(page->getAndLostPointView()->dataSource().size(), rows);
    // Lets half a second pass, so a request sent with a delay would be in the log as well.
    driver_.pass(0.5);
    EXPECT_TRUE(demo().requests().empty());
}

TEST_F(AnalyticReportTest, RapidTapsMakeEachViewModelOnceAndALateAnswerDoesNotRedraw) {
    storeExams();
    auto screen = openReport();
    demo().clearRequests();
    // 语文's statistics come late; 数学's at once.
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    // Only the first statistics request is held. 语文 is tapped first and uses it up, so the one for
    // 数学 is answered at once.
    held.times = 1;
    demo().setFault(ZBAnalysisReportService::questionStatPath, held);
    tapSegment(*screen, 1);
    const auto chinese = screen->selectionModelArr()[1]->singleReport();
    tapSegment(*screen, 0);
    tapSegment(*screen, 1);  // while 语文 is still loading: the same view model, no second request
    EXPECT_EQ(screen->selectionModelArr()[1]->singleReport(), chinese);
    // The loading view follows the shown segment: it is back because 语文 is shown again and has not
    // been answered yet.
    EXPECT_TRUE(loadingShown(*screen));
    tapSegment(*screen, 2);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 2); }));
    EXPECT_FALSE(loaded(*screen, 1));
    // 数学 is done, so the loading view is gone although the request for 语文 is still open.
    EXPECT_FALSE(loadingShown(*screen));
    // One page view serves every subject and is filled again on each change, so the section stays
    // the same object while its rows change. The rows below are copied for that reason.
    const auto& section = screen->singleReportView()->getAndLostPointView();
    const auto mathRows = section->dataSource();
    ASSERT_FALSE(mathRows.empty());

    ASSERT_TRUE(releaseHeldRequests(ZBAnalysisReportService::questionStatPath));
    // Waits for the late answer to reach its own segment; without this, the unchanged page below
    // would prove nothing.
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 1); }));
    // Kept in its segment, but 数学's page stays as it was.
    EXPECT_EQ(section->dataSource(), mathRows);
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_EQ(screen->selectedIndex(), 2);
    const auto queries = queriesTo(ZBAnalysisReportService::questionStatPath);
    // One request for 语文 and one for 数学, although subjects were tapped three times.
    EXPECT_EQ(queries.size(), 2u);
    // 语文 shown again: its kept answer, nothing fetched.
    demo().clearRequests();
    tapSegment(*screen, 1);
    // The late answer was kept in its segment, so the tap draws it now and the rows of 数学 are
    // replaced.
    EXPECT_NE(section->dataSource(), mathRows);
    EXPECT_FALSE(loadingShown(*screen));
    EXPECT_TRUE(demo().requests().empty());
}

TEST_F(AnalyticReportTest, FailingReportRequestsStillEndTheLoading) {
    storeExams();
    for (const char* path :
         {ZBAnalysisReportService::deepReportPath, ZBAnalysisReportService::schoolConfigPath,
          ZBAnalysisReportService::questionStatPath}) {
        DemoServer::Fault fault;
        fault.malformedJSON = true;
        demo().setFault(path, fault);
    }
    // The wait inside openReport is already part of the test: segment 0 has to become loaded
    // although both answers of its chain are unreadable.
    auto screen = openReport();
    EXPECT_FALSE(loadingShown(*screen));
    tapSegment(*screen, 3);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 3); }));
    EXPECT_FALSE(loadingShown(*screen));
    // The failure stays silent here: the stored figures are shown without the busy text.
    EXPECT_FALSE(driver_.findViewWithText("服务器繁忙"));
}

// ---- Competence chart pages ----

TEST(ReportSelectionModelTest, CompetencePagesAroundMultiplesOfFive) {
    // No starts at all means the chart does not page, which holds up to five points. Beyond that,
    // pages start at every fifth point, and the last one starts at count minus 5 so that it is
    // full: 12 points give 0, 5 and 7, not 10.
    struct Case {
        std::size_t count;
        std::optional<std::vector<long>> starts;
    };
    const std::vector<Case> cases = {
        {0, std::nullopt},
        {5, std::nullopt},
        {6, std::vector<long>{0, 1}},
        {9, std::vector<long>{0, 4}},
        {10, std::vector<long>{0, 5}},
        {11, std::vector<long>{0, 5, 6}},
        {12, std::vector<long>{0, 5, 7}},
        {15, std::vector<long>{0, 5, 10}},
        {16, std::vector<long>{0, 5, 10, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBReportSelectionModel::competencePageStarts(c.count), c.starts) << c.count;
}

TEST_F(AnalyticReportTest, CompetenceArrowsPageBothWays) {
    storeExams();
    auto screen = openReport();
    tapSegment(*screen, 2);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 2); }));
    const auto& segment = screen->selectionModelArr()[2];
    auto viewModel = segment->singleReport();
    auto competence = screen->singleReportView()->competenceView();
    struct Case {
        std::size_t count;
        std::size_t pages;  // 0: the chart does not page
    };
    // 5 is the largest count without paging, 6 the smallest with it, 10 fills its pages exactly,
    // and 12 has a last page that overlaps the one before.
    for (const auto& c : std::vector<Case>{{5, 0}, {6, 2}, {10, 2}, {12, 3}}) {
        SCOPED_TRACE(c.count);
        std::vector<std::string> times, shares;
        for (std::size_t i = 0; i < c.count; ++i) {
            // The month runs from 01 to 09 and then starts over, so dates repeat from the tenth
            // point on; it is the number of points that matters here.
            times.push_back("2016-0" + std::to_string(1 + i % 9) + "-01");
            shares.push_back("50%");
        }
        // Written straight into the kept view model. This works because the segment is loaded: a
        // revisit reuses the object and fetches nothing that would overwrite the points.
        viewModel->setSubjectHistoryTime(times);
        viewModel->setSubjectHistoryCompetence(shares);
        // Leaving and coming back draws the chart anew with these points and puts it on its first
        // page.
        tapSegment(*screen, 0);
        tapSegment(*screen, 2);
        EXPECT_EQ(screen->currentDotX(), 0);
        EXPECT_FALSE(competence->leftButton()->isEnabled());
        EXPECT_EQ(competence->rightButton()->isEnabled(), c.pages > 0);
        if (c.pages == 0) continue;
        // Taken out of the optional without a check, which is valid because the counts that do not
        // page have left the loop above.
        const auto starts = *ZBReportSelectionModel::competencePageStarts(c.count);
        EXPECT_EQ(screen->dotXArray(), starts);
        // Forward to the last page and one press past it.
        for (std::size_t page = 1; page <= c.pages; ++page) {
            screen->rightButtonDidPress();
            // The position stops at the last page: with 12 points and three pages, the three
            // presses give 1, 2 and 2.
            const long expected = static_cast<long>(std::min(page, c.pages - 1));
            // This is the number of the page, not a point on the axis; the starts turn it into
            // one.
            EXPECT_EQ(screen->currentDotX(), expected);
            EXPECT_TRUE(competence->leftButton()->isEnabled());
            EXPECT_EQ(competence->rightButton()->isEnabled(), expected < static_cast<long>(c.pages) - 1);
        }
        // On the last page the chart begins at the last start, for 12 points at x = 7.
        EXPECT_DOUBLE_EQ(competence->lineChartView()->lowestVisibleX(), static_cast<double>(starts.back()));
        // And back to the first.
        for (std::size_t page = 1; page <= c.pages; ++page) {
            // One press more than needed, as before: from page 2 of 12 points the position goes to
            // 1, 0 and stays at 0.
            screen->leftButtonDidPress();
            EXPECT_TRUE(competence->rightButton()->isEnabled());
        }
        EXPECT_EQ(screen->currentDotX(), 0);
        EXPECT_FALSE(competence->leftButton()->isEnabled());
    }
}

// ---- Share ----

TEST_F(AnalyticReportTest, ShareThePictureOfTheShownReport) {
    storeExams();
    auto screen = openReport();
    // Measured from the images themselves, so new artwork of another height does not break the sum
    // below.
    const auto header = UIImage::imageNamed("score_pic_header")->size().height;
    const auto footer = UIImage::imageNamed("score_pic_footer")->size().height;
    struct Case {
        long segment;
        const char* text;
        double band;  // points left out of the captured page
    };
    for (const auto& c : std::vector<Case>{{0, Screen::allShareText, 0}, {2, Screen::singleShareText, 54}}) {
        SCOPED_TRACE(c.segment);
        tapSegment(*screen, c.segment);
        ASSERT_TRUE(settleUntil([&] { return loaded(*screen, c.segment); }));
        const auto& scroll =
            c.segment == 0 ? screen->allReportView()->scrollView() : screen->singleReportView()->scrollView();
        // The page is captured here separately, to have its full scrolled height for comparison
        // with the shared picture.
        const double page = ZBUtility::captureScrollView(scroll)->size().height;
        screen->shareButtonDidPress();
        driver_.pass(0.5);
        auto picture = screen->shareUtil()->shareImage();
        ASSERT_TRUE(picture);
        // Header, captured page without the band, and footer are stacked. The subject page loses
        // 54 points, the whole exam none; one point of difference is allowed.
        EXPECT_NEAR(picture->size().height, header + page - c.band + footer, 1);
        EXPECT_EQ(screen->shareUtil()->shareText(), c.text);
        ASSERT_TRUE(driver_.tapText("新浪微博"));
        driver_.pass(1);
        ASSERT_FALSE(SocialShareClient::sharedInstance().posts().empty());
        const auto& post = SocialShareClient::sharedInstance().posts().back();
        // The post has to carry the picture the share helper holds, not a second capture.
        EXPECT_EQ(post.image, picture);
    }
    // One post for each of the two cases, so neither tap shared twice.
    EXPECT_EQ(SocialShareClient::sharedInstance().posts().size(), 2u);
}

// ---- Promotion ----

TEST_F(AnalyticReportTest, CustomTeacherPromotionOncePerAccountThenTheButton) {
    storeExams();
    auto& center = AuthorizationCenter::defaultCenter();
    const std::string address = Screen::customTeacherURL();
    // The address is derived from the environment's base address, and the configured one is
    // compared with this result.
    EXPECT_EQ(address, ZBEnvManager::sharedInstance().feBaseURLOfSet(false) + "/#/customTeacher");
    // Reads the account's settings anew at each call, so the same check works before and after the
    // alert.
    auto promotionKeyStored = [&] {
        return center.accountPerferenceSetting()->userKeyValue().contains(Screen::promotionKey);
    };

    // Another address (host or scheme): no alert, no key, no button.
    for (const std::string& other :
         {std::string("http://elsewhere.example/#/customTeacher"), "javascript:" + address, address + "x"}) {
        // The address has to match as a whole: the second one ends with the right address and the
        // third begins with it, so comparing just the end or the start would let one of them
        // through.
        center.setProductConfigURL(other);
        auto screen = openReport();
        EXPECT_FALSE(promotion()) << other;
        EXPECT_FALSE(promotionKeyStored()) << other;
        EXPECT_FALSE(screen->showDaoliuButton()) << other;
        navigation_->popToRootViewControllerAnimated(false);
    }

    // First visit: the alert, the key stored; apply opens the computed page.
    center.setProductConfigURL(address);
    auto first = openReport();
    ASSERT_TRUE(promotion());
    // Checked before the alert is answered: showing it is enough to store the key, whatever the
    // user then taps.
    EXPECT_TRUE(promotionKeyStored());
    // The visit that shows the alert does not show the button as well; the button starts with the
    // next visit.
    EXPECT_FALSE(first->showDaoliuButton());
    ASSERT_TRUE(driver_.tap(promotion()->confirmButton()));
    driver_.pass(1);
    auto web = std::dynamic_pointer_cast<ZBWebViewController>(driver_.topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlStr(), address);

    // Later visits: the button on the subject page, opening the same page.
    auto later = openReport();
    EXPECT_FALSE(promotion());
    EXPECT_TRUE(later->showDaoliuButton());
    tapSegment(*later, 1);
    // The button sits on the subject page, so a subject has to be opened and loaded before it can
    // be tapped.
    ASSERT_TRUE(settleUntil([&] { return loaded(*later, 1); }));
    EXPECT_FALSE(later->singleReportView()->daoliuButton()->isHidden());
    ASSERT_TRUE(driver_.tap(later->singleReportView()->daoliuButton()));
    driver_.pass(1);
    web = std::dynamic_pointer_cast<ZBWebViewController>(driver_.topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlStr(), address);
}

// ---- Medals and buttons ----

TEST_F(AnalyticReportTest, MedalsQuestionListRankToolsPageAndEvents) {
    storeExams();
    auto screen = openReport();
    tapSegment(*screen, 2);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 2); }));
    // Reset after the subject has been opened, so the events compared below come from the medals
    // alone.
    AnalyticsClient::sharedInstance().reset();
    // Holds a pointer to the member function, so both medals go through the same steps.
    struct Medal {
        void (Screen::*press)();
        const char* title;
    };
    for (const auto& medal : {Medal{&Screen::titleMedalImageViewDidPress, "成绩勋章"},
                              Medal{&Screen::badgeMedalImageViewDidPress, "进步勋章"}}) {
        ((*screen).*medal.press)();
        driver_.settle();
        EXPECT_TRUE(driver_.findViewWithText(medal.title)) << medal.title;
        auto alerts = driver_.findViewsOfClass<ZBAlertView>();
        // Exactly one, which also shows that the first medal's alert has left the screen before
        // the second one opens.
        ASSERT_EQ(alerts.size(), 1u) << medal.title;
        alerts.front()->hide();
        driver_.pass(1);
    }
    // Both medals send the same event; the log does not tell them apart.
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{Screen::medalEvent, Screen::medalEvent}));

    ASSERT_TRUE(driver_.scrollToText("查看试题解析"));
    ASSERT_TRUE(driver_.tapText("查看试题解析"));
    driver_.pass(0.5);
    auto list = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name(), "ZBQuestionListViewController");
    EXPECT_EQ(list->arguments().get<std::string>("subjectName"), "数学");
    EXPECT_EQ(list->arguments().get<std::string>("examId"), "E3");
    EXPECT_EQ(list->arguments().get<std::string>("paperId"), "P-E3-数学");
    EXPECT_EQ(analyticsEvents().back(), Screen::questionEvent);
    // The rank tools are opened from the report, so the question list has to be left first.
    driver_.tapBack();
    driver_.pass(1);

    ASSERT_TRUE(driver_.tapText("X档案"));
    driver_.pass(0.5);
    auto rank = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->name(), "ZBRankOtherViewController");
    // The very exam object of the screen is handed over, not a copy or an id.
    EXPECT_EQ(rank->arguments().get<std::shared_ptr<ZBExamModel>>("exam"), screen->examModel());

    // The report's page ended when the rank tools covered it.
    const auto marks = AnalyticsClient::sharedInstance().pageMarks();
    // True for a begin and false for an end. Going to the question list and back may add marks of
    // its own, so just the last one is checked.
    std::vector<bool> reportMarks;
    for (const auto& mark : marks)
        if (mark.page == Screen::pageName) reportMarks.push_back(mark.begin);
    ASSERT_FALSE(reportMarks.empty());
    EXPECT_FALSE(reportMarks.back());
}

// ---- A store that refuses the report ----

// The account's file refuses every write (a read-only container): the reports still show what arrived, and
// the refusal is told with the storage text once while the screen stays (the whole exam's report and its
// configuration, then a subject's rows), again in the next visit, after the question list covered it.
TEST_F(AnalyticReportTest, AReportTheStoreRefusesIsShownAndToldOncePerVisit) {
    storeExams();
    auto storageToasts = [&] { return driver_.countVisibleText("存储空间不足或不可写，请检查后重试"); };
    // Made after storeExams, since the rows the report is drawn from must be written before writes
    // are refused.
    UnwritableStore store(ZBSubjectScoreModel::cls());
    auto screen = openReport();
    EXPECT_EQ(screen->allReportView()->subjectInfoView()->dataSource().size(), 6u);
    EXPECT_EQ(storageToasts(), 1);
    // Two refusals, the report and its configuration, but a single toast.
    EXPECT_EQ(store.reasonsLogged(), 2);
    driver_.pass(3);  // the toast has gone
    ASSERT_EQ(storageToasts(), 0);

    tapSegment(*screen, 2);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 2); }));
    EXPECT_FALSE(screen->singleReportView()->getAndLostPointView()->dataSource().empty());
    // The subject's rows are the third refusal. It is logged like the others, but the visit has
    // had its toast.
    EXPECT_EQ(store.reasonsLogged(), 3);
    EXPECT_EQ(storageToasts(), 0);

    ASSERT_TRUE(driver_.scrollToText("查看试题解析"));
    ASSERT_TRUE(driver_.tapText("查看试题解析"));
    driver_.pass(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController()));
    ASSERT_TRUE(driver_.tapBack());
    // Long enough for anything told on the way back to disappear, so the count below starts from
    // zero.
    driver_.pass(3);
    ASSERT_EQ(storageToasts(), 0);
    // Another subject on purpose: 数学 is already loaded, so showing it again would fetch nothing
    // and there would be no write to refuse.
    tapSegment(*screen, 3);
    ASSERT_TRUE(settleUntil([&] { return loaded(*screen, 3); }));
    EXPECT_EQ(store.reasonsLogged(), 4);
    // Coming back from the question list began a new visit, so the fourth refusal is told again.
    EXPECT_EQ(storageToasts(), 1);
}

// A jump opening whose refresh answers code 1 empties the stored exams; a store that refuses that is told
// with the storage text, and the stored exams stay.
TEST_F(AnalyticReportTest, AJumpOpeningTellsAnEmptyingTheStoreRefuses) {
    storeExams();
    DemoServer::Fault fault;
    fault.envelopeCode = 1;
    demo().setFault(ZBScoreRankService::fullScorePath, fault);
    // Refuses writes from here on, after the exams have been stored, so there is something the
    // code 1 answer fails to remove.
    UnwritableStore store(ZBExamModel::cls());
    auto screen = push(std::make_shared<Screen>(initForJump));
    // The answer arrives some time after the push, so each round of the wait lets the screen
    // settle before looking for the text.
    EXPECT_TRUE(waitFor([&] {
        settle();
        return driver_.findViewWithText(ZBNetWorkError::storageFailureText) != nullptr;
    }));
    EXPECT_EQ(store.reasonsLogged(), 1);
    // The screen goes by the answer and shows no exam, although the refused emptying has left the
    // rows in the table.
    EXPECT_EQ(screen->selectionModelArr().size(), 0u);
    EXPECT_GT(ZBExamModel::count(), 0);
}

}  // namespace

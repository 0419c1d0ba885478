// The tutor list against the demo service: rows by day with their actions, each action opening its
// screen after the right requests, failures toasting, a preview without a stored score, the stored list
// with its rotating texts when the service answers code 1, the banner's sample report and a jump opening
// that refreshes the scores.
#include <gtest/gtest.h>

#include "DemoPracticeRoutes.h"
#include "ImproveTestSupport.h"
#include "ScreenStandIn.h"
#include "ScreenStandIns.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UnwritableStore.h"
#include "ZBNotice.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBPracticeViewModel.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBTutorListViewController.h"
#include "ZBTutorListViewModel.h"
#include "ZBTutorModel.h"
#include "ZBTutorViewCell.h"

namespace {

using Demo = DemoPracticeRoutes;

class TutorListScreenTest : public ImproveScreenFixture {
protected:
    // The practice feature's answering screen, opened by name.
    ScreenStandIns standIns_{{"ZBPracticeViewController"}};

    void SetUp() override {
        ImproveScreenFixture::SetUp();
        // The practice reports feature installs the report; here a stand-in that keeps the practice.
        ZBPracticeScreenLinks::report() = [](const std::shared_ptr<ZBPracticeViewModel>& model) {
            return std::make_shared<ScreenStandIn>("report", ZBScreenArguments().set("viewModel", model));
        };
    }
    void TearDown() override {
        ZBPracticeScreenLinks::report() = nullptr;
        ZBPracticeScreenLinks::preview() = nullptr;
        ImproveScreenFixture::TearDown();
    }
    std::shared_ptr<ZBTutorListViewController> openList(
        std::shared_ptr<ZBTutorListViewController> screen = nullptr) {
        auto list = push(screen ? screen : std::make_shared<ZBTutorListViewController>());
        waitUntilNothingInFlight();
        settle();
        return list;
    }
    std::shared_ptr<ZBTutorViewCell> rowWithAction(const std::string& action) {
        for (const auto& cell : driver_.findViewsOfClass<ZBTutorViewCell>())
            if (cell->redButton()->currentTitle() == action) return cell;
        return nullptr;
    }
    // Waits for the screen an action opens after its answers: an answer goes on through the request
    // framework's queues (its cache among them) after its transfer has ended, so neither the demo's
    // request log nor the count of transfers in flight says when the screen has been pushed.
    template <class Screen>
    bool settleUntilOnTop() {
        const bool shown = waitFor([&] {
            settle();
            return std::dynamic_pointer_cast<Screen>(driver_.topViewController()) != nullptr;
        });
        waitUntilNothingInFlight();
        settle();
        return shown;
    }
    std::size_t requestsWithin(const std::string& id, const std::string& suffix) {
        return requestsTo(std::string(ZBPracticeService::tutorPrefix) + id + suffix);
    }
};

TEST_F(TutorListScreenTest, RowsByDayAndTheirActions) {
    auto list = openList();
    EXPECT_EQ(driver_.topTitle(), "老师辅导");
    ASSERT_TRUE(list->viewModel());
    EXPECT_EQ(list->viewModel()->dateArr(), (std::vector<std::string>{"2017-03-06", "2017-01-26"}));
    EXPECT_FALSE(list->viewModel()->isShowBanner());  // one practice is marked
    auto start = rowWithAction("立即练习");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->titleLabel()->text(), "赵老师  数学");
    EXPECT_EQ(start->deadLineLabel()->text().rfind("截止时间：", 0), 0u);
    EXPECT_EQ(start->watchButton()->alpha(), 1);
    auto report = rowWithAction("查看报告");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->deadLineLabel()->text(), "已完成");
    EXPECT_EQ(report->watchButton()->alpha(), 0);
    // Each row shows its teacher's picture from the service, not the placeholder kept while it loads.
    const auto placeholder = UIImage::imageNamed("default_avatar");
    for (const auto& cell : {start, report}) {
        EXPECT_TRUE(waitFor([&] {
            settle();
            const auto shown = cell->avatarButton()->imageForState(UIControlStateNormal);
            return shown && shown != placeholder;
        })) << cell->titleLabel()->text();
    }
}

TEST_F(TutorListScreenTest, StartingOpensTheAnsweringScreenAfterTheQuestions) {
    openList();
    ASSERT_TRUE(driver_.tap(rowWithAction("立即练习")->redButton()));
    ASSERT_TRUE(settleUntilOnTop<ScreenStandIn>());
    auto practice = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(practice);
    EXPECT_EQ(practice->name(), "ZBPracticeViewController");
    auto model = practice->arguments().get<std::shared_ptr<ZBPracticeViewModel>>("viewModel");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->tutorModel()->tutorId(), Demo::newTutorId);
    EXPECT_EQ(events(), (std::vector<std::string>{"click_tt_start_exercises"}));
}

TEST_F(TutorListScreenTest, AMarkedPracticeOpensItsReportAfterQuestionsAndAnalyses) {
    openList();
    ASSERT_TRUE(driver_.tap(rowWithAction("查看报告")->redButton()));
    ASSERT_TRUE(settleUntilOnTop<ScreenStandIn>());
    auto report = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->name(), "report");
    auto model = report->arguments().get<std::shared_ptr<ZBPracticeViewModel>>("viewModel");
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->analysisArr().empty());
    EXPECT_EQ(requestsWithin(Demo::correctedTutorId, "/questions"), 1u);
    EXPECT_EQ(requestsWithin(Demo::correctedTutorId, "/analyses"), 1u);
    EXPECT_EQ(events(), (std::vector<std::string>{"click_tt_read_report"}));
}

TEST_F(TutorListScreenTest, APreviewWithoutAStoredScoreStillOpens) {
    std::shared_ptr<ZBPracticeViewModel> previewed;
    std::optional<std::string> title;
    ZBPracticeScreenLinks::preview() = [&](const std::shared_ptr<ZBPracticeViewModel>& model,
                                           const std::optional<std::string>& practiceTitle) {
        previewed = model;
        title = practiceTitle;
        return std::static_pointer_cast<UIViewController>(std::make_shared<ZBViewController>());
    };
    openList();
    ASSERT_TRUE(driver_.tap(rowWithAction("立即练习")->watchButton()));
    ASSERT_TRUE(waitFor([&] { return previewed != nullptr; }));
    EXPECT_EQ(title, "立即练习");
    EXPECT_EQ(previewed->simpleLostPoint(), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"click_tt_exercises_preview"}));
}

TEST_F(TutorListScreenTest, CodeOneShowsTheStoredListWithItsTextsAndTheBanner) {
    const char* subjects[] = {"数学", "语文", "英语", "物理"};
    for (int i = 0; i < 4; ++i) {
        auto tutor = std::make_shared<ZBTutorModel>();
        tutor->setTutorId("stored-" + std::to_string(i));
        tutor->setTime(1488787200000LL - i * 1000LL);
        tutor->setSubject(std::string(subjects[i]));
        tutor->insertOrReplace();
    }
    failEnvelope(ZBPracticeService::tutorListPath, 1);
    auto list = openList();
    ASSERT_TRUE(list->viewModel());
    ASSERT_EQ(list->viewModel()->tableviewItemArr().size(), 1u);
    const auto& items = list->viewModel()->tableviewItemArr()[0];
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->detailText(), "老师给你布置数学练习啦，是专门针对你的知识点掌握情况量身定制的哦。");
    EXPECT_NE(items[1]->detailText().find("同学，老师为针对你最近学习掌握情况精心布置了练习哦。"),
              std::string::npos);
    EXPECT_TRUE(list->viewModel()->isShowBanner());

    ASSERT_TRUE(driver_.tap(list->tutorView()->bannerImageView()));
    settle();
    auto sample = std::dynamic_pointer_cast<ScreenStandIn>(driver_.topViewController());
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->name(), "report");
    EXPECT_EQ(events(), (std::vector<std::string>{"click_tt_report_sample"}));
}

TEST_F(TutorListScreenTest, AJumpOpeningRefreshesTheScores) {
    openList(std::make_shared<ZBTutorListViewController>(initForJump));
    EXPECT_EQ(requestsTo(ZBScoreRankService::fullScorePath), 1u);
    openList();
    EXPECT_EQ(requestsTo(ZBScoreRankService::fullScorePath), 1u);
}

// Toasts on the manual clock: one stays until time is passed, however slow the machine.
class TutorListToastTest : public TutorListScreenTest {
protected:
    TutorListToastTest() { needs_.manualClock = true; }
};

// A failure of the service (a report's analyses, a practice's questions, the list when the person comes
// back to it) toasts the app's failure text once and opens nothing; the failed list keeps its rows.
TEST_F(TutorListToastTest, FailuresToastAndOpenNothing) {
    auto list = openList();
    auto failureToasts = [&] { return driver_.countVisibleText(ZBNetWorkError::serverBusyText); };
    struct Case {
        const char* what;
        std::string failing;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the report's analyses",
         std::string(ZBPracticeService::tutorPrefix) + Demo::correctedTutorId + "/analyses",
         [&] { ASSERT_TRUE(driver_.tap(rowWithAction("查看报告")->redButton())); }},
        {"the practice's questions",
         std::string(ZBPracticeService::tutorPrefix) + Demo::newTutorId + "/questions",
         [&] { ASSERT_TRUE(driver_.tap(rowWithAction("立即练习")->redButton())); }},
        {"the list, coming back to it", ZBPracticeService::tutorListPath,
         [&] {
             navigation_->pushViewController(std::make_shared<ZBViewController>(), false);
             settle();
             navigation_->popViewControllerAnimated(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failHTTP(c.failing);
        c.act();
        waitUntilNothingInFlight();
        settle();
        EXPECT_EQ(failureToasts(), 1);
        EXPECT_EQ(driver_.countVisibleText(ZBNetWorkError::storageFailureText), 0);
        EXPECT_EQ(driver_.topViewController(), list);
        EXPECT_TRUE(rowWithAction("查看报告"));
        passTime(3);  // the toast goes
        EXPECT_EQ(failureToasts(), 0);
    }
}

// A store that refuses the list hides none of it: the answered practices show by day, with the storage
// toast once (not the failure text too), and nothing is stored.
TEST_F(TutorListToastTest, AListTheStoreRefusedIsShownAsAnswered) {
    UnwritableStore refusing(ZBTutorModel::cls());
    auto list = openList();
    EXPECT_EQ(driver_.countVisibleText(ZBNetWorkError::storageFailureText), 1);
    EXPECT_EQ(ZBTutorModel::count(), 0);
    ASSERT_TRUE(list->viewModel());
    EXPECT_EQ(list->viewModel()->dateArr(), (std::vector<std::string>{"2017-03-06", "2017-01-26"}));
    auto start = rowWithAction("立即练习");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->titleLabel()->text(), "赵老师  数学");
    EXPECT_TRUE(rowWithAction("查看报告"));
}

// Opening the list marks the tutoring notices read; a store that refuses the marks is told with the
// storage text once a visit (the list itself answered code 1, so it writes nothing), and the notice stays
// unread. The next visit tells it again.
TEST_F(TutorListToastTest, RefusedReadMarksOfTheTutoringNoticesAreToldOnceAVisit) {
    auto notice = std::make_shared<ZBNotice>();
    notice->setNoticeId("tutoring-1");
    notice->setMode("5");
    notice->setIsRead(false);
    ASSERT_TRUE(notice->insertOrReplace());
    auto storageToasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    failEnvelope(ZBPracticeService::tutorListPath, 1);
    {
        UnwritableStore refusing(ZBNotice::cls());
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE(visit);
            openList();
            EXPECT_EQ(storageToasts(), 1);
            navigation_->popViewControllerAnimated(false);
            passTime(3);  // the toast goes
            EXPECT_EQ(storageToasts(), 0);
        }
    }
    auto rows = ZBNotice::findObjectsByProperty("noticeId", Value("tutoring-1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows.front()->isRead());
}

// A jump opening refreshes the scores; a store that refuses their rewrite is told with the storage text
// (the list itself answered code 1, so it writes nothing), and the stored exams stay.
TEST_F(TutorListToastTest, AJumpOpeningTellsAScoreRewriteTheStoreRefuses) {
    failEnvelope(ZBPracticeService::tutorListPath, 1);
    UnwritableStore refusing(ZBExamModel::cls());
    openList(std::make_shared<ZBTutorListViewController>(initForJump));
    EXPECT_TRUE(waitFor([&] {
        settle();
        return driver_.findViewWithText(ZBNetWorkError::storageFailureText) != nullptr;
    }));
    EXPECT_EQ(refusing.reasonsLogged(), 1);
    EXPECT_EQ(ZBExamModel::count(), 0);
}

}  // namespace

// The score query list and the exam score detail: rows, comment marks, the dot cleared by the detail,
// binding on codes 10 and 11, the empty states, the card's rows and averages, the jump, the promotion
// alert once per account and the shared picture.
#include <gtest/gtest.h>

#include <map>

#include "../../shared/tests/ScoreTestSupport.h"
#include "NSNotificationCenter.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBScorePublishFlowViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreQueryListHeaderCell.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreScreenLinks.h"
#include "ZBShellNotifications.h"
#include "ZBSubjectScoreModel.h"

namespace {

class ScoreQueryScreensTest : public ScoreScreenFixture {
protected:
    std::shared_ptr<ZBScoreQueryViewController> openList() {
        auto list = push(std::make_shared<ZBScoreQueryViewController>());
        settleUntil([&] { return list->dataArray().size() == 3; });
        return list;
    }
    // The header cell of the exam whose header text begins with `date`'s row.
    std::shared_ptr<ZBScoreQueryListHeaderCell> headerOf(const std::string& text) {
        for (const auto& cell : driver_.findViewsOfClass<ZBScoreQueryListHeaderCell>()) {
            // Cells off screen are passed over, so a header that the table still holds but does
            // not show cannot be returned. Null means no visible header contains the text.
            if (!driver_.isVisible(*cell)) continue;
            auto title = cell->contentLabel()->attributedText();
            if (title && title->string().find(text) != std::string::npos) return cell;
        }
        return nullptr;
    }
};

TEST_F(ScoreQueryScreensTest, ListShowsPairsMarksAndTheDotUntilTheDetail) {
    auto list = openList();
    ASSERT_EQ(list->dataArray().size(), 3u);
    // The newest exam is the last element of dataArray. The header text ends in two spaces.
    EXPECT_EQ(ZBScoreQueryViewController::headerText(*list->dataArray().back()), "期末考试 2016-07-05  ");
    for (const char* text :
         {"总分  602.5", "语文  118", "数学  142", "英语  128", "物理  112.5", "化学  102"})
        EXPECT_TRUE(driver_.findViewWithText(text)) << text;
    // Total and five subjects: three pair rows; the newest exam's 数学 has comments.
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 4);
    EXPECT_TRUE(driver_.findViewWithText("已评论"));
    auto header = headerOf("2016-07-05");
    ASSERT_TRUE(header);
    // The dot is shown and hidden through alpha, 1 for an exam with comments not yet seen and 0
    // otherwise.
    EXPECT_EQ(header->noticeImageView()->alpha(), 1);
    EXPECT_EQ(headerOf("2016-06-10")->noticeImageView()->alpha(), 0);

    // The refresh told the score tab.
    int told = 0;
    // The block writes to the local `told` by reference, so the observer has to be removed before
    // the test ends.
    NSNotificationCenter::defaultCenter().addObserver(this, ZBScoreQueryFetchedNotification,
                                                      [&](const NSNotification&) { ++told; });
    list->getRemoteData();
    settleUntil([&] { return told > 0; });
    EXPECT_EQ(told, 1);
    NSNotificationCenter::defaultCenter().removeObserver(this);

    ASSERT_TRUE(driver_.tapText("总分  602.5"));
    driver_.pass(0.5);
    auto detail = std::dynamic_pointer_cast<ZBScoreQueryDetailViewController>(driver_.topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->examId(), DemoScoreRoutes::newestExamId);
    driver_.tapBack();
    // After the pop the header may not be visible yet, so each look checks for null before reading
    // the dot. The detail set the exam's notice flag to 0, which the list now shows.
    settleUntil(
        [&] { return headerOf("2016-07-05") && headerOf("2016-07-05")->noticeImageView()->alpha() == 0; });
    EXPECT_EQ(headerOf("2016-07-05")->noticeImageView()->alpha(), 0);
}

TEST_F(ScoreQueryScreensTest, TheHelpButtonOpensThePublishFlow) {
    auto list = openList();
    ASSERT_TRUE(driver_.tap(list->rightBarButton()));
    driver_.pass(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBScorePublishFlowViewController>(driver_.topViewController()));
    ASSERT_FALSE(analyticsEvents().empty());
    EXPECT_EQ(analyticsEvents().back(), "click_query_score_faq");
}

TEST_F(ScoreQueryScreensTest, NoStudentOpensBindingAndRefreshesOnceAfterIt) {
    signInAs(DemoAccounts::unboundStudent);
    auto list = push(std::make_shared<ZBScoreQueryViewController>());
    // The missing list title tells that another screen has covered the list, which the request
    // count alone would not.
    settleUntil([&] {
        return requestsTo(ZBScoreRankService::fullScorePath) >= 1 && !driver_.findViewWithText("成绩查询");
    });
    driver_.pass(0.5);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZBMineRegisterBindingStudentViewController>(driver_.topViewController()));
    driver_.tapBack();
    driver_.pass(0.5);
    list->getRemoteData();  // a second failure: still one observation
    settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) >= 2; });
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    driver_.pass(0.5);
    driver_.tapBack();
    driver_.pass(0.5);
    // The baseline is taken after both failures have settled. An observer added per failure would
    // make two requests from the one notification, and before + 1 would not hold.
    const std::size_t before = requestsTo(ZBScoreRankService::fullScorePath);
    NSNotificationCenter::defaultCenter().post(ZBBindingFinishedReloadNotification);
    settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) > before; });
    // Waiting on after the first new request gives a second one time to show up before the count
    // is compared.
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    driver_.pass(0.5);
    EXPECT_EQ(requestsTo(ZBScoreRankService::fullScorePath), before + 1);
}

TEST_F(ScoreQueryScreensTest, EmptyStates) {
    struct Case {
        long networkState;
        const char* title;
    };
    // Both rounds get the same empty answer, so networkState alone picks the text: 0 asks to check
    // the network, 2 says that no scores are published.
    for (const auto& c : {Case{0, "请检查网络"}, Case{2, "还没有发布成绩哦！"}}) {
        serveFullScore(DemoAccounts::student, "[]");
        AuthorizationCenter::defaultCenter().setNetworkState(c.networkState);
        auto list = push(std::make_shared<ZBScoreQueryViewController>());
        settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) > 0; });
        waitUntilNothingInFlight();  // the demo logs a request before it answers
        driver_.pass(0.3);
        EXPECT_TRUE(driver_.findViewContainingText(c.title)) << c.title;
    }
}

TEST_F(ScoreQueryScreensTest, DetailCardRowsAndClearedFlag) {
    ASSERT_EQ(refreshAsync().successes, 1);
    // The account's own picture, served by the demo, replaces the placeholder avatar.
    AuthorizationCenter::defaultCenter().account()->setAvatar(demo().baseURL() + "/pic/sys/event_icon.png");
    // The refresh raised this flag for the comments on E3's 数学; constructing and pushing the
    // detail is what lowers it, as the next check shows without any wait.
    ASSERT_EQ(AuthorizationCenter::defaultCenter().accountPerferenceSetting()->examShowNotice()["E3"],
              Value(1));
    auto detail = push(std::make_shared<ZBScoreQueryDetailViewController>(
        ZBScoreRankService::fetchExamInfoWithExamId(DemoScoreRoutes::newestExamId)));
    EXPECT_EQ(AuthorizationCenter::defaultCenter().accountPerferenceSetting()->examShowNotice()["E3"],
              Value(0));
    EXPECT_EQ(driver_.topTitle(), "期末考试  2016-07-05");
    ASSERT_EQ(detail->dataArray().size(), 6u);
    EXPECT_EQ(ZBScoreQueryDetailViewController::leftLabelText(*detail->dataArray()[0]), "总分\n602.5");
    // Averages show at most one decimal, and none for a whole number. By the refresh tests the
    // class average is 602.5 − 38.25 = 564.25, shown as 564.3, and the grade average 602.5 − 69.5
    // = 533.
    EXPECT_EQ(ZBScoreQueryDetailViewController::rightLabelText(*detail->dataArray()[0]),
              "班级平均分   564.3\n年级平均分   533");
    EXPECT_EQ(ZBScoreQueryDetailViewController::rightLabelText(*detail->dataArray()[2]),
              "班级平均分   118\n年级平均分   101.5");
    EXPECT_EQ(detail->scoreTableView()->frame().size.height, 6 * 64 + 30);
    auto avatar = std::dynamic_pointer_cast<UIImageView>(
        driver_.findViewWithAccessibilityIdentifier("scoreDetailAvatar"));
    ASSERT_TRUE(avatar);
    // The served picture is 68 pixels wide; the placeholder 120.
    EXPECT_TRUE(settleUntil(
        [&] { return avatar->image() && avatar->image()->size().width * avatar->image()->scale() == 68; }));

    // The share picture goes to the share sheet.
    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("scoreDetailShare")));
    driver_.pass(0.5);
    EXPECT_TRUE(detail->shareUtil()->shareImage());
}

// The card draws the medal the refresh stored, the one the medal wall shows and counts, also where a share
// sits exactly on a band's limit (in single precision a little above the double limit).
TEST_F(ScoreQueryScreensTest, TheDetailsReportButtonOpensTheReportOfItsExam) {
    ASSERT_EQ(refreshAsync().successes, 1);
    // The report screen is a later feature's: a stand-in that records which exam it was opened for.
    std::vector<std::string> opened;
    // The hook is shared by the whole program and captures the local `opened` by reference, so it
    // must not stay set after this test.
    ZBScoreScreenLinks::analyticReport() = [&opened](const std::shared_ptr<ZBExamModel>& exam) {
        opened.push_back(exam ? exam->examId().value_or("") : "");
        return std::make_shared<ZBViewController>();
    };
    push(std::make_shared<ZBScoreQueryDetailViewController>(
        ZBScoreRankService::fetchExamInfoWithExamId("E2")));
    // The result is kept instead of asserted at once: a failing ASSERT returns from the test and
    // would skip resetting the hook below. The && leaves out the tap when the text cannot be
    // scrolled to.
    const bool tapped = driver_.scrollToText("分析报告") && driver_.tapText("分析报告");
    ZBScoreScreenLinks::analyticReport() = nullptr;
    ASSERT_TRUE(tapped);
    EXPECT_EQ(opened, (std::vector<std::string>{"E2"}));
}

TEST_F(ScoreQueryScreensTest, CardMedalIsTheStoredMedalAtEveryBandLimit) {
    struct Case {
        int gradeRank;  // of 100
        long long medal;
        const char* image;
    };
    // The medal limits are 0.05, 0.15, 0.30 and 0.50 of the grade. In single precision 5, 15 and
    // 30 of 100 lie just above their limits and fall into the next band, medals 2, 3 and 4; 0.50
    // is exact in binary, so rank 50 still gets medal 4 and 51 gets none.
    const std::vector<Case> cases = {
        {1, 1, "shen_big_icon"},   {5, 2, "ba_big_icon"},     {6, 2, "ba_big_icon"},
        {15, 3, "you_big_icon"},   {16, 3, "you_big_icon"},   {30, 4, "liang_big_icon"},
        {31, 4, "liang_big_icon"}, {50, 4, "liang_big_icon"}, {51, 0, nullptr},
    };
    std::string subjects;
    // Builds subjects S1 to S9, one per case and in the same order, so the index leads from a case
    // to its subject below.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (i) subjects += ",";
        subjects += R"({"subject":"S)" + std::to_string(i + 1) + R"(","paperId":"p)" + std::to_string(i + 1) +
                    R"(","realScore":90,"gradeNum":100,"gradeRank":)" + std::to_string(cases[i].gradeRank) +
                    "}";
    }
    serveFullScore(
        DemoAccounts::student,
        R"([{"examId":"B","type":3,"time":"2016-09-01 08:00:00","realScore":500,"gradeStudentNum":100,)"
        R"("gradeRank":15,"detailList":[)" +
            subjects + "]}]");
    ASSERT_EQ(refreshAsync().successes, 1);
    auto detail = push(
        std::make_shared<ZBScoreQueryDetailViewController>(ZBScoreRankService::fetchExamInfoWithExamId("B")));

    // Each row's score medal picture by the row's name (the first line of its left label); the card is
    // taller than the screen, so the rows are asked of the card's table.
    std::map<std::string, std::shared_ptr<UIImage>> shown;
    const auto rows = detail->numberOfRowsInSection(*detail->scoreTableView(), 0);
    for (long row = 0; row < rows; ++row) {
        auto cell =
            detail->cellForRowAtIndexPath(*detail->scoreTableView(), NSIndexPath::indexPathForRow(row, 0));
        std::shared_ptr<UIImage> medal;
        std::string name;
        // The medal picture is known by its identifier and the row's name by the first label met,
        // cut at the line break: the total's left label gives "总分" without its score. A label
        // without a break gives its whole text, as substr takes npos as the rest.
        for (const auto& view : cell->contentView()->subviews()) {
            if (view->accessibilityIdentifier() == "scoreMedal")
                medal = std::static_pointer_cast<UIImageView>(view)->image();
            else if (auto label = std::dynamic_pointer_cast<UILabel>(view); label && name.empty())
                name = label->text().substr(0, label->text().find('\n'));
        }
        shown[name] = medal;
    }
    // Nine subjects and the total row. Two rows with one name would share a map entry and make the
    // count too small.
    ASSERT_EQ(shown.size(), cases.size() + 1);
    EXPECT_EQ(shown["总分"], UIImage::imageNamed("you_big_icon"));  // 15 of 100 as well
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string name = "S" + std::to_string(i + 1);
        SCOPED_TRACE(name + ": rank " + std::to_string(c.gradeRank) + " of 100");
        auto stored = ZBSubjectScoreModel::excuteQueryWithCriteria("where examId = ? and subject = ?",
                                                                   {Value("B"), Value(name)});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front()->scoreMedal(), c.medal);
        // Images compare by pointer, so this relies on imageNamed giving one object per name. A
        // case without a picture expects a null image in its row.
        EXPECT_EQ(shown[name], c.image ? UIImage::imageNamed(c.image) : nullptr);
    }
}

TEST_F(ScoreQueryScreensTest, DetailJumpShowsTheNewestExamOrNothing) {
    auto detail = push(std::make_shared<ZBScoreQueryDetailViewController>(initForJump));
    // The screen starts without an exam; model() stays null until its own fetch has brought one.
    ASSERT_TRUE(settleUntil([&] { return detail->model() != nullptr; }));
    driver_.pass(0.2);
    EXPECT_EQ(driver_.topTitle(), "期末考试  2016-07-05");
    EXPECT_EQ(detail->dataArray().size(), 6u);

    serveFullScore(DemoAccounts::student, R"({"code":1,"msg":"没有成绩"})");
    // The server's refusal and the emptied table together leave no exam to show; those stored by
    // the first jump would otherwise remain.
    ZBExamModel::removeAll();
    auto empty = push(std::make_shared<ZBScoreQueryDetailViewController>(initForJump));
    // The first jump made request one, so the second belongs to this screen.
    settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) >= 2; });
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    driver_.pass(0.3);
    EXPECT_FALSE(empty->model());
    EXPECT_TRUE(empty->dataArray().empty());
    driver_.tapText("X档案");
    driver_.pass(0.5);
    EXPECT_EQ(driver_.topViewController(), empty);  // inert without an exam
}

TEST_F(ScoreQueryScreensTest, PromotionAlertOncePerAccount) {
    ASSERT_EQ(refreshAsync().successes, 1);
    AuthorizationCenter::defaultCenter().setProductConfigURL(
        ZBScoreQueryDetailViewController::promotionURL());
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId(DemoScoreRoutes::newestExamId);
    auto first = push(std::make_shared<ZBScoreQueryDetailViewController>(exam));
    // The first opening shows the alert and notes it under promotionKey at once; the button stays
    // hidden until a later opening finds that note.
    EXPECT_TRUE(first->daoliuButton()->isHidden());
    EXPECT_EQ(AuthorizationCenter::defaultCenter()
                  .accountPerferenceSetting()
                  ->userKeyValue()[ZBScoreQueryDetailViewController::promotionKey],
              Value("YES"));
    // Hides any other window, such as one the first opening put up, without tapping anything in
    // it, so the second detail is shown in the test's own window.
    for (auto& window : UIWindow::visibleWindows())
        if (window != window_) window->setHidden(true);
    auto second = push(std::make_shared<ZBScoreQueryDetailViewController>(exam));
    EXPECT_FALSE(second->daoliuButton()->isHidden());

    AuthorizationCenter::defaultCenter().setProductConfigURL("https://elsewhere.example.com/#/customTeacher");
    // The note from the first opening is wiped, so finding the key again would mean that the alert
    // ran although the configured address is another one.
    AuthorizationCenter::defaultCenter().accountPerferenceSetting()->setUserKeyValue(
        Value::emptyDictionary());
    auto other = push(std::make_shared<ZBScoreQueryDetailViewController>(exam));
    EXPECT_TRUE(other->daoliuButton()->isHidden());
    EXPECT_FALSE(AuthorizationCenter::defaultCenter().accountPerferenceSetting()->userKeyValue().contains(
        ZBScoreQueryDetailViewController::promotionKey));
}

}  // namespace

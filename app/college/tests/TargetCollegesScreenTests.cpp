// The target colleges screen against the demo service: the goal header over the stored exams, the goal
// check and the forecast it opens, the rows from the server or the stored list, and the region choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "CollegeTestSupport.h"
#include "DemoCollegeRoutes.h"
#include "DemoDatabase.h"
#include "NSHTTPCookieStorage.h"
#include "UIActionSheet.h"
#include "UITextField.h"
#include "UnwritableStore.h"
#include "ZBCollegeListViewController.h"
#include "ZBEnvManager.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeForecastWebViewController.h"
#include "ZBMineCollegeService.h"
#include "ZBMineCollegeTableViewCell.h"
#include "ZBMineCollegeViewController.h"
#include "ZBNavigationController.h"
#include "ZBUtility.h"

namespace {

// One exam as a test writes it down; storeExams() turns it into a model. A score of 0 stands for a
// newest exam that can't be shown.
struct StoredExam {
    double score;
    int rank;
    const char* time;
};

class TargetCollegesScreenTest : public CollegeFixture {
protected:
    // Stores the exams as the score service does: the newest first. `exams` runs oldest first.
    static void storeExams(const std::vector<StoredExam>& exams) {
        // Starts from an empty store, so a test that stores several lists in turn never mixes
        // them.
        ZBExamModel::removeAll();
        ZBExamModel::List newestFirst;
        for (auto it = exams.rbegin(); it != exams.rend(); ++it) {
            auto exam = ZBExamModel::object();
            // The time doubles as the id, so the exams of one list need different times to have
            // different ids.
            exam->setExamId(std::string(it->time));
            exam->setRealScore(Value(it->score));
            exam->setGradeRank(Value(it->rank));
            exam->setTime(std::string(it->time));
            // The same type is passed to getExamTypeString when the header's exam line is checked.
            exam->setType(1);
            newestFirst.push_back(exam);
        }
        ZBExamModel::saveModelObjectsInArray(newestFirst);
    }

    // Builds a new screen and navigation stack on each call and replaces the window's root, so a
    // test can open the screen again after changing the account, the faults or the store. The
    // helpers below read screen_ and need this call first.
    std::shared_ptr<ZBMineCollegeViewController> show() {
        screen_ = std::make_shared<ZBMineCollegeViewController>();
        navigation_ = ZBNavigationController::create(screen_);
        window_->setRootViewController(navigation_);
        driver_.settle();
        waitForTargets();
        return screen_;
    }
    void waitForTargets() {
        waitFor([&] { return !requestLog(ZBMineCollegeService::targetPath).empty(); });
        // The answer reaches the main queue shortly after the request is logged.
        driver_.pass(0.3);
        driver_.settle();
    }
    std::string score() { return screen_->goalHeaderView()->scoreLabel()->text(); }
    bool leftEnabled() { return screen_->goalHeaderView()->leftShiftButton()->isEnabled(); }
    bool rightEnabled() { return screen_->goalHeaderView()->rightShiftButton()->isEnabled(); }
    // Left goes to the older exam and right to the newer one. The arrow is tapped even when
    // disabled, which lets a test check that nothing moves.
    void step(bool left) {
        auto header = screen_->goalHeaderView();
        driver_.tap(left ? header->leftShiftButton() : header->rightShiftButton());
        driver_.settle();
    }
    // Gives null if another screen is on top, so callers assert the result before reading its
    // address. The second of waiting lets the push finish.
    std::shared_ptr<ZBMineCollegeForecastWebViewController> forecastOnTop() {
        driver_.pass(1);
        return std::dynamic_pointer_cast<ZBMineCollegeForecastWebViewController>(
            navigation_->topViewController());
    }
    // Types a goal into a new goal alert and confirms it.
    void confirmGoal(const std::string& text) {
        // The leading space belongs to the button's title and is needed to find it.
        ASSERT_TRUE(driver_.tapText(" 测分"));
        driver_.pass(0.5);
        auto alert = screen_->goalAlertView();
        ASSERT_TRUE(alert);
        alert->textField()->setText(text);
        ASSERT_TRUE(driver_.tapText("开始预测"));
        driver_.settle();
    }
    // A college row gives its name and an add row its prompt, so one list shows how both kinds are
    // mixed. A cell with neither label is left out.
    std::vector<std::string> rowTexts() {
        std::vector<std::string> rows;
        for (const auto& cell : driver_.findViewsOfClass<ZBMineCollegeTableViewCell>()) {
            if (cell->infoLabel())
                rows.push_back(cell->infoLabel()->text());
            else if (cell->defaultLabel())
                rows.push_back(cell->defaultLabel()->text());
        }
        return rows;
    }
    // The path runs goal, type, rank, region; the region is fixed to the demo student's 001011.
    // The goal goes in as given, so a caller must pass it already percent-encoded.
    std::string forecastURL(const std::string& goal, const std::string& type, const std::string& rank) {
        return ZBEnvManager::sharedInstance().feBaseURL() + "/#/university/forecast/" + goal + "/" + type +
               "/" + rank + "/001011";
    }

    std::shared_ptr<ZBMineCollegeViewController> screen_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

TEST_F(TargetCollegesScreenTest, HeaderShowsTheNewestExamAndStepsThroughTheOthers) {
    ASSERT_TRUE(signInToDemo());
    storeExams(
        {{580, 40, "2016-11-02 08:00"}, {595.5, 31, "2017-01-10 08:00"}, {612.5, 20, "2017-03-20 08:00"}});
    show();
    EXPECT_EQ(score(), "612.5");
    // The exam line shows only the date: "2017-03-20 08:00" is cut to "2017-03-20".
    EXPECT_EQ(screen_->goalHeaderView()->examInfoLabel()->text(),
              ZBUtility::getExamTypeString(1) + "2017-03-20");
    EXPECT_EQ(screen_->goalHeaderView()->forecastButton()->isEnabled(), true);
    // The newest exam is one end of the list, so only the way to older ones is open. Two steps
    // lead from 612.5 over 595.5 to 580, the other end, where the arrows are reversed.
    EXPECT_TRUE(leftEnabled());
    EXPECT_FALSE(rightEnabled());
    step(true);
    step(true);
    EXPECT_EQ(score(), "580");
    EXPECT_FALSE(leftEnabled());
    EXPECT_TRUE(rightEnabled());
    step(true);  // nothing older
    EXPECT_EQ(score(), "580");

    // The forecast goes out with the shown exam's score and rank.
    ASSERT_TRUE(driver_.tapText("高考预测"));
    auto forecast = forecastOnTop();
    ASSERT_TRUE(forecast);
    // Type "2" goes with a stored exam's score, "1" with a typed goal. Rank 40 belongs to the 580
    // exam; a 20 here would mean that the newest exam's rank was sent with an older score.
    EXPECT_EQ(forecast->pageURL(), forecastURL("580", "2", "40"));

    // Back again, the newest shows.
    ASSERT_TRUE(driver_.tapBack());
    // Coming back fetches the targets again and resets the header, so the position stepped to is
    // not kept.
    waitForTargets();
    EXPECT_EQ(score(), "612.5");
    EXPECT_TRUE(leftEnabled());
    EXPECT_FALSE(rightEnabled());
}

// With two exams each step lands on an end, so a single tap must switch both arrows at once; there
// is no middle exam where both are enabled.
TEST_F(TargetCollegesScreenTest, TwoExamsStepBothWays) {
    ASSERT_TRUE(signInToDemo());
    storeExams({{500, 70, "2016-11-02"}, {520, 60, "2017-01-10"}});
    show();
    step(true);
    EXPECT_EQ(score(), "500");
    EXPECT_FALSE(leftEnabled());
    EXPECT_TRUE(rightEnabled());
    step(false);
    EXPECT_EQ(score(), "520");
    EXPECT_TRUE(leftEnabled());
    EXPECT_FALSE(rightEnabled());
}

TEST_F(TargetCollegesScreenTest, WithoutAScoredNewestExamTheHeaderIsDisabled) {
    struct Case {
        const char* name;
        // In the second case an older exam has 600 points, but the newest alone decides: the
        // header doesn't fall back to the older score.
        std::vector<StoredExam> exams;
    } cases[] = {{"no exam", {}}, {"newest scored 0", {{600, 10, "2016-11-02"}, {0, 0, "2017-01-10"}}}};
    ASSERT_TRUE(signInToDemo());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeExams(c.exams);
        show();
        EXPECT_EQ(score(), ZBMineCollegeGoalHeaderView::promptText);
        EXPECT_FALSE(screen_->goalHeaderView()->forecastButton()->isEnabled());
        // The arrows are hidden through their alpha, so they still exist as views and can be asked
        // for it.
        EXPECT_EQ(screen_->goalHeaderView()->leftShiftButton()->alpha(), 0);
        EXPECT_EQ(screen_->scoreType(), "1");
        // A typed goal still opens the forecast, without a rank.
        confirmGoal("600");
        auto forecast = forecastOnTop();
        ASSERT_TRUE(forecast);
        // A typed goal has no exam behind it, which gives type "1" and rank "0".
        EXPECT_EQ(forecast->pageURL(), forecastURL("600", "1", "0"));
    }
}

// The check is static and works on the text alone, so it needs no window, service or account.
TEST(GoalCheck, LeadingIntegerFromOneTo749IsAccepted) {
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"", false},    {"0", false},           {"1", true},          {"749", true},
                 {"750", false}, {"751", false},         {"0600", true},       {"600分", true},
                 {"abc", false}, {"-", false},           {"-5", false},        {"+5", true},
                 {" 12", true},  {"99999999999", false}, {"4294967896", false}};
    // Text after the digits is ignored, so "600分" counts as 600, and a leading space or plus is
    // allowed. The last case guards the range: 4294967896 is 2^32 + 600, so a value cut to 32 bits
    // would come out as 600 and be accepted.
    for (const auto& c : cases)
        EXPECT_EQ(ZBMineCollegeViewController::isAcceptedGoal(c.text), c.accepted) << '"' << c.text << '"';
}

TEST_F(TargetCollegesScreenTest, GoalAlertRefusesOrOpensTheForecastWithTheTextAsTyped) {
    ASSERT_TRUE(signInToDemo());
    // Without exams the header holds no score, so the addresses below end in type "1" and rank
    // "0".
    storeExams({});
    show();
    const std::string refused = ZBMineCollegeViewController::goalRefusedToast;
    for (const char* text : {"", "0", "750", "abc"}) {
        SCOPED_TRACE(text);
        // Also drops the close event of the round before, which is sent after that round's count
        // was checked.
        AnalyticsClient::sharedInstance().reset();
        confirmGoal(text);
        EXPECT_TRUE(driver_.findViewWithText(refused));
        EXPECT_EQ(navigation_->topViewController(), screen_);
        auto events = AnalyticsClient::sharedInstance().events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "click_university_changescore");
        // An empty text reports the "unchangescore" value, any other refused text the
        // "changescore" one. The key is a lower-case "type" here.
        EXPECT_EQ(events[0].attributes.at("type"), *text ? "click_university_changescore_dialog_confirm"
                                                         : "click_university_unchangescore_dialog_confirm");
        // Lets the toast go, so that the next round can't find the old one and pass by mistake.
        driver_.pass(1.5);
        // A refused goal leaves the alert open. It has to be closed before confirmGoal() can open
        // a new one.
        ASSERT_TRUE(driver_.tapText("关闭"));
        driver_.pass(0.5);
    }
    // Closing sends its own event, with a capital "Type".
    auto events = AnalyticsClient::sharedInstance().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().attributes.at("Type"), "click_university_changescore_dialog_close");

    struct Opens {
        const char* text;
        const char* segment;
    } opens[] = {{"1", "1"}, {"749", "749"}, {"0600", "0600"}, {"600 ", "600%20"}};
    for (const auto& c : opens) {
        SCOPED_TRACE(c.text);
        AnalyticsClient::sharedInstance().reset();
        confirmGoal(c.text);
        auto forecast = forecastOnTop();
        ASSERT_TRUE(forecast);
        // The number is used only for the check and the text itself goes into the address: "0600"
        // keeps its zero, and the space after "600 " becomes %20.
        EXPECT_EQ(forecast->pageURL(), forecastURL(c.segment, "1", "0"));
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        // The order matters: the confirmed goal is reported before the forecast.
        EXPECT_EQ(names,
                  (std::vector<std::string>{"click_university_changescore", "click_university_forecast"}));
        ASSERT_TRUE(driver_.tapBack());
        waitForTargets();
    }
}

TEST_F(TargetCollegesScreenTest, RowsComeFromTheServerOrTheStoredListWithAToastWhenNone) {
    const std::string toast = ZBMineCollegeViewController::noCollegeToast;
    // Five targets: three rows.
    ASSERT_TRUE(signInToDemo(DemoAccounts::freeChoiceStudent));
    show();
    EXPECT_EQ(screen_->targetCollegeArr().size(), 5u);
    // The list holds five colleges but the table shows three, so the count of rows says nothing
    // about the count of targets.
    EXPECT_EQ(driver_.findViewsOfClass<ZBMineCollegeTableViewCell>().size(), 3u);
    for (const auto& row : rowTexts()) EXPECT_NE(row, "添加目标大学");
    EXPECT_FALSE(driver_.findViewWithText(toast));

    // Offline: the stored list stands in, without a toast.
    ASSERT_TRUE(signInToDemo());
    demo().setFault(ZBMineCollegeService::targetPath, httpStatusFault(500));
    show();  // nothing stored yet for this account
    EXPECT_TRUE(driver_.findViewWithText(toast));
    // Rows without a college are filled with the add prompt up to three: no target gives three
    // prompts, two targets give one, and five give none.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>(3, "添加目标大学")));
    demo().clearFaults();
    show();
    // This answered fetch is what fills the stored list; the failing one further down depends on
    // it.
    ASSERT_EQ(screen_->targetCollegeArr().size(), 2u);
    demo().setFault(ZBMineCollegeService::targetPath, httpStatusFault(500));
    // Lets the toast of the first failed attempt go, since the check below expects none.
    driver_.pass(2);
    show();
    EXPECT_EQ(screen_->targetCollegeArr().size(), 2u);
    EXPECT_FALSE(driver_.findViewWithText(toast));
    // Taken from the stored list: two colleges and one add row. The percent in the next check
    // shows that it was stored along with the name.
    auto rows = rowTexts();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "添加目标大学"), 1);
    EXPECT_TRUE(
        driver_.findViewWithText("目标全省" + std::string(DemoCollegeRoutes::studentTargetPercent) + "%"));

    // A college row opens its page; the all-colleges row the list, with its event.
    ASSERT_TRUE(driver_.tapText(screen_->targetCollegeArr()[0]->name().value_or("")));
    driver_.pass(1);
    auto page = std::dynamic_pointer_cast<ZBMineCollegeDetailCollegeWebViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(page);
    // The first row is the college that has a percent, and the page gets the id of the tapped row.
    EXPECT_EQ(page->collegeId, DemoCollegeRoutes::studentTargetWithPercent);
    ASSERT_TRUE(driver_.tapBack());
    // Clears what the visit to the college page may have reported, so that only the event of the
    // all-colleges row is counted.
    AnalyticsClient::sharedInstance().reset();
    ASSERT_TRUE(driver_.tapText("全国著名高校"));
    driver_.pass(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBCollegeListViewController>(navigation_->topViewController()));
    ASSERT_EQ(AnalyticsClient::sharedInstance().events().size(), 1u);
    EXPECT_EQ(AnalyticsClient::sharedInstance().events()[0].name, "click_university_all");
}

// A store that refuses the targets hides none of them: the answered colleges show, with the storage toast,
// and nothing is stored.
TEST_F(TargetCollegesScreenTest, TargetsTheStoreRefusedAreShownAsAnswered) {
    ASSERT_TRUE(signInToDemo(DemoAccounts::freeChoiceStudent));
    // A named local lives until the test ends, so it covers both the fetch in show() and the last
    // look at the store. A temporary would be gone before the screen opened.
    UnwritableStore refusing(ZBMineCollegeTargetCollege::cls());
    show();
    EXPECT_EQ(screen_->targetCollegeArr().size(), 5u);
    EXPECT_EQ(driver_.findViewsOfClass<ZBMineCollegeTableViewCell>().size(), 3u);
    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError::storageFailureText));
    EXPECT_FALSE(driver_.findViewWithText(ZBMineCollegeViewController::noCollegeToast));
    // With nothing in the store, the five colleges above can only have come from the answer
    // itself.
    EXPECT_TRUE(ZBMineCollegeService::fetchTargetCollegeFromDB().empty());
}

TEST_F(TargetCollegesScreenTest, RegionChoiceUpdatesTheProfileAndOnSuccessTheAccountAndCookie) {
    ASSERT_TRUE(signInToDemo());
    show();
    auto account = AuthorizationCenter::defaultCenter().account();
    // Cancel changes nothing.
    const std::string label = screen_->regionLabel()->text();
    ASSERT_TRUE(driver_.tap(screen_->regionButton()));
    driver_.settle();
    ASSERT_TRUE(driver_.answerAlert("取消"));
    driver_.settle();
    EXPECT_EQ(screen_->regionLabel()->text(), label);
    // Checked after the sheet has closed, so cancelling is shown to send no update and not just to
    // keep the label.
    EXPECT_TRUE(requestLog("/v1/user-center/study-info").empty());

    // A failed update keeps the account's region.
    demo().setFault("/v1/user-center/study-info", envelopeFault(1));
    ASSERT_TRUE(driver_.tap(screen_->regionButton()));
    driver_.settle();
    ASSERT_TRUE(driver_.answerAlert("四川"));
    // The label changes as soon as a region is picked, without waiting for the service, so it
    // doesn't tell whether the update was accepted. The account does.
    EXPECT_EQ(screen_->regionLabel()->text(), "地域:四川");
    waitFor([&] { return requestLog("/v1/user-center/study-info").size() == 1; });
    driver_.pass(0.5);
    EXPECT_EQ(account->regionCode(), "001011");
    demo().clearFaults();
    driver_.pass(1.5);  // the error toast goes

    // Drops the refused update and the earlier target fetches, so that the counts and the first
    // fetch below belong to the choice of 上海.
    demo().clearRequests();
    ASSERT_TRUE(driver_.tap(screen_->regionButton()));
    driver_.settle();
    ASSERT_TRUE(driver_.answerAlert("上海"));
    EXPECT_EQ(screen_->regionLabel()->text(), "地域:上海");
    // Waits for the account and not for the request log, because the account changes only once the
    // accepted answer has been handled.
    ASSERT_TRUE(waitFor([&] { return account->regionCode() == "001031"; }));
    EXPECT_EQ(account->regionName(), "上海");
    auto updates = requestLog("/v1/user-center/study-info");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].method, "PATCH");
    // Reads the service's own table, which shows that the update was stored there and not merely
    // sent.
    auto stored = demo().database().queryOne("SELECT exam_province FROM account WHERE id = '10001'");
    ASSERT_TRUE(stored);
    EXPECT_EQ(DemoDatabase::text(*stored, "exam_province"), "001031");
    // The refetch went out at once, with the region held then.
    auto fetches = requestLog(ZBMineCollegeService::targetPath);
    ASSERT_FALSE(fetches.empty());
    // The account still held 001011 when the fetch left, though 001031 had been picked; the new
    // code reaches the account only with the answer.
    EXPECT_EQ(fetches[0].query, "region=001011");
    std::string region;
    // Only cookies that would go to the demo service are looked at. If none is named "region", the
    // string stays empty and the check fails.
    for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(demo().baseURL()))
        if (cookie.name() == "region") region = cookie.value();
    EXPECT_EQ(region, "001031");
}

}  // namespace

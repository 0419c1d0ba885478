// The rank tools: the input rules, the own class first, the simulated rows with their markers, the help
// shown once, the simulation and class-crossing answers on screen, and the jump without an exam in hand.
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "ZBAccountScreenSupport.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreScreens.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

namespace {

std::shared_ptr<ZBOtherClassIndexModel> classRow(const std::string& name) {
    auto row = std::make_shared<ZBOtherClassIndexModel>();
    row->setClassName(name);
    return row;
}

std::vector<std::string> namesOf(const ZBOtherClassIndexModel::List& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row->className().value_or(""));
    return names;
}

TEST(RankToolsRules, InputIsPlainDigitsAboveZero) {
    struct Case {
        std::string text;
        bool accepted;
        long long value;
    };
    // Leading zeros are dropped and four digits are no ceiling. Full-width digits, a sign, a space
    // or a decimal point make the text refused even where a number could be read from it. The
    // 24-digit text is far beyond a long long, which ends at 19 digits, and comes back as
    // maximumValue instead of overflowing.
    const std::vector<Case> cases = {
        {"650", true, 650},
        {"0650", true, 650},
        {"9999", true, 9999},
        {"10000", true, 10000},
        {"0", false, 0},
        {"", false, 0},
        {"6a0", false, 0},
        {"65.5", false, 0},
        {"-5", false, 0},
        {" 65", false, 0},
        {"６５０", false, 0},
        {"+650", false, 0},
        {"123456789012345678901234", true, ZBRankOtherViewController::maximumValue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZBRankOtherViewController::isAcceptedInput(c.text), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(ZBRankOtherViewController::inputValue(c.text), c.value) << c.text;
        }
    }
}

TEST(RankToolsRules, OwnClassComesFirst) {
    struct Case {
        std::vector<std::string> stored;
        std::string currentClassName;
        std::vector<std::string> shown;
    };
    // A stored name counts as the own class when the current class name contains it, as "2" in
    // "2班". In the second case moving "1" up changes nothing, then moving "11" up gives 11, 1, 2.
    // With no match the order stays, and an empty list stays empty.
    const std::vector<Case> cases = {
        {{"1", "2", "3"}, "2班", {"2", "1", "3"}},
        {{"1", "2", "11"}, "11班", {"11", "1", "2"}},  // "1" is inside "11班" too; the later one ends on top
        {{"3", "4"}, "9班", {"3", "4"}},
        {{}, "2班", {}},
    };
    for (const auto& c : cases) {
        ZBOtherClassIndexModel::List rows;
        for (const auto& name : c.stored) rows.push_back(classRow(name));
        EXPECT_EQ(namesOf(ZBRankOtherViewController::ownClassFirst(rows, c.currentClassName)), c.shown)
            << c.currentClassName;
    }
    EXPECT_EQ(ZBClassRankTableView::classTitle("3", "高一3班"), "3班（我的班级）");
    EXPECT_EQ(ZBClassRankTableView::classTitle("5", "高一3班"), "5班");
}

TEST(RankToolsRules, SimulatedRowsAgainstTheExam) {
    using Marker = ZBSimulationTableView::Marker;
    ZBExamModel exam;
    exam.setRealScore(Value(612.4));
    exam.setClassRank(Value(12));
    exam.setGradeRank(Value());
    struct Case {
        long row;
        Value simulated;
        std::string title, value;
        Marker marker;
    };
    // The value is the distance to the exam without a sign, rounded to a whole number: 650 − 612.4
    // = 37.6 shows as 38 and 612.4 − 600 = 12.4 as 12. A higher score is Up, but for ranks a
    // smaller number is better, so 5 against 12 is Up by 7 and 20 is Down by 8.
    const std::vector<Case> cases = {
        {1, Value(650), "模拟分数  650", "38", Marker::Up},
        {1, Value(600), "模拟分数  600", "12", Marker::Down},
        {1, Value(612.4), "模拟分数  612.4", "0", Marker::None},
        {2, Value(5), "班级排名  5", "7", Marker::Up},
        {2, Value(20), "班级排名  20", "8", Marker::Down},
        {3, Value(41), "年级排名  41", "41", Marker::Down},  // a missing exam rank counts as 0
    };
    for (const auto& c : cases) {
        ZBScoreSimulation simulation;
        // The same number goes into all three fields, so the row number alone decides which one is
        // compared: 1 the total, 2 the class rank, 3 the grade rank.
        simulation.setRealScore(c.simulated);
        simulation.setClassRank(c.simulated);
        simulation.setGradeRank(c.simulated);
        auto row = ZBSimulationTableView::simulatedRow(c.row, &exam, &simulation);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.value, c.value) << c.title;
        EXPECT_EQ(row.marker, c.marker) << c.title;
    }
    // A null simulation is the state before an answer. The total row then asks for a score, while
    // the class rank row shows "--".
    auto empty = ZBSimulationTableView::simulatedRow(1, &exam, nullptr);
    EXPECT_EQ(empty.title, "模拟分数");
    EXPECT_EQ(empty.value, "请输入分数");
    EXPECT_TRUE(empty.asksForInput);
    EXPECT_EQ(ZBSimulationTableView::simulatedRow(2, &exam, nullptr).value, "--");
}

class RankToolsScreenTest : public ScoreScreenFixture {
protected:
    std::shared_ptr<ZBRankOtherViewController> openNewestExam() {
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot stand in a
        // function that returns a screen. The refresh comes first so that the lookup by exam id
        // below finds a stored exam.
        EXPECT_EQ(refreshAsync().successes, 1);
        auto screen = push(std::make_shared<ZBRankOtherViewController>(
            ZBScoreRankService::fetchExamInfoWithExamId(DemoScoreRoutes::newestExamId)));
        // Waits for the rank request and for its nine classes. The outcome is not checked here, so
        // a wait that runs out shows up in the caller's expectations.
        settleUntil([&] {
            return requestsTo(ZBScoreRankService::rankPath) > 0 &&
                   screen->classRankTableView()->dataArray().size() == 9;
        });
        return screen;
    }
};

TEST_F(RankToolsScreenTest, HelpOnceThenClassesOwnClassFirst) {
    auto screen = openNewestExam();
    EXPECT_TRUE(driver_.findViewWithText("X档案使用提示"));
    EXPECT_TRUE(driver_.tapText("我知道了"));
    driver_.pass(0.5);
    EXPECT_EQ(AuthorizationCenter::defaultCenter().accountPerferenceSetting()->userKeyValue()["X-First-In"],
              Value("YES"));
    EXPECT_EQ(screen->classRankTableView()->dataArray().front()->className(), "2");

    // Page 1 by its title, then back by the first title.
    driver_.tapText("班级穿越");
    driver_.pass(0.5);
    EXPECT_TRUE(driver_.findViewWithText("2班（我的班级）"));
    EXPECT_TRUE(driver_.findViewWithText("3"));
    driver_.tapText("模拟成绩");
    driver_.pass(0.5);
    // A copy, so that begin and end belong to one list. The two events are looked for at any
    // position, since others may have been recorded around them.
    auto events = analyticsEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "click_classcross_rank"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "click_assume_rank"), events.end());

    // A second opening shows no help.
    driver_.tapBack();
    push(std::make_shared<ZBRankOtherViewController>(initForJump));
    EXPECT_FALSE(driver_.findViewWithText("X档案使用提示"));
}

TEST_F(RankToolsScreenTest, TheHelpButtonShowsTheHelpAtAnyTime) {
    auto screen = openNewestExam();
    ASSERT_TRUE(driver_.tapText("我知道了"));  // the first opening's own help
    driver_.pass(0.5);
    // Without this check the help found at the end could be the one from the first opening.
    ASSERT_FALSE(driver_.findViewWithText("X档案使用提示"));
    ASSERT_TRUE(driver_.tap(screen->rightBarButton()));
    driver_.pass(0.5);
    EXPECT_TRUE(driver_.findViewWithText("X档案使用提示"));
}

TEST_F(RankToolsScreenTest, SimulationOfATypedTotal) {
    auto screen = openNewestExam();
    driver_.tapText("我知道了");
    driver_.pass(0.5);
    ASSERT_TRUE(driver_.tapText(" 输入分数，模拟成绩"));
    driver_.pass(0.4);
    // The field is a number pad, which types digits only; a text that reaches it otherwise (set from
    // code) is still checked.
    auto field = screen->simulationAlertView()->textField();
    driver_.typeText("6a");
    EXPECT_EQ(field->text(), "6");
    field->setText("");
    for (const char* refused : {"0", "6a"}) {
        // Setting the text bypasses the number pad, so the check behind 确定 is what refuses it: 0
        // is not above zero and "6a" is not all digits.
        field->setText(refused);
        driver_.tapText("确定");
        driver_.pass(0.4);
        EXPECT_TRUE(driver_.findViewWithText("关闭")) << refused;  // still open
        field->setText("");
    }
    // Counted before the valid entry, so the single request expected at the end can come from 620
    // alone.
    EXPECT_EQ(requestsTo(ZBScoreRankService::simulationPath), 0u);
    driver_.typeText("620");
    driver_.tapText("确定");
    ASSERT_TRUE(settleUntil([&] { return screen->simulationTableView()->simulation() != nullptr; }));
    EXPECT_TRUE(driver_.findViewWithText("模拟分数  620"));
    // The difference of 17.5 is shown rounded up as 18.
    EXPECT_TRUE(driver_.findViewContainingText("18"));  // 620 − 602.5, up

    EXPECT_EQ(requestsTo(ZBScoreRankService::simulationPath), 1u);
}

TEST_F(RankToolsScreenTest, JumpTakesTheNewestExamOfTheRefresh) {
    auto screen = push(std::make_shared<ZBRankOtherViewController>(initForJump));
    // No refresh ran before the push: the screen fetches the exams itself, picks the newest and
    // then loads its nine classes.
    ASSERT_TRUE(settleUntil([&] { return screen->classRankTableView()->dataArray().size() == 9; }));
    EXPECT_EQ(screen->model()->examId(), DemoScoreRoutes::newestExamId);
    EXPECT_TRUE(driver_.findViewWithText("602.5"));
}

TEST_F(RankToolsScreenTest, JumpWithoutAnyExamSendsNothing) {
    // The empty answer has to be in place before the push, because the screen starts its request
    // on its own.
    serveFullScore(DemoAccounts::student, "[]");
    auto screen = push(std::make_shared<ZBRankOtherViewController>(initForJump));
    ASSERT_TRUE(settleUntil([&] { return requestsTo(ZBScoreRankService::fullScorePath) > 0; }));
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    driver_.pass(0.5);
    EXPECT_FALSE(screen->model());
    EXPECT_EQ(requestsTo(ZBScoreRankService::rankPath), 0u);
    EXPECT_TRUE(screen->classRankTableView()->dataArray().empty());
}

TEST_F(RankToolsScreenTest, OtherFeaturesOpenTheExamsScreensByName) {
    ASSERT_EQ(refreshAsync().successes, 1);
    ZBScoreScreens::registerScreens();
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId("E2");
    ASSERT_TRUE(exam);
    struct Case {
        const char* name;
        // Each entry casts to its own screen class; a screen of another class yields null, which
        // cannot equal the asserted exam.
        std::function<std::shared_ptr<ZBExamModel>(const std::shared_ptr<UIViewController>&)> examOf;
    };
    const Case cases[] = {
        {"ZBRankOtherViewController",
         [](const auto& screen) {
             auto rank = std::dynamic_pointer_cast<ZBRankOtherViewController>(screen);
             return rank ? rank->model() : nullptr;
         }},
        {"ZBScoreQueryDetailViewController",
         [](const auto& screen) {
             auto detail = std::dynamic_pointer_cast<ZBScoreQueryDetailViewController>(screen);
             return detail ? detail->model() : nullptr;
         }},
    };
    for (const auto& c : cases) {
        auto screen = ZBScreenRegistry::make(c.name, ZBScreenArguments().set("exam", exam));
        ASSERT_TRUE(screen) << c.name;
        // Shared pointers compare by address: the screen must hold the very exam it was given, not
        // a copy of it.
        EXPECT_EQ(c.examOf(screen), exam) << c.name;
    }
    // The registry and the link outlast this test, so what registerScreens set is taken back here,
    // including the medal wall's entry that the table does not use.
    for (const auto& c : cases) ZBScreenRegistry::unregisterScreen(c.name);
    ZBScreenRegistry::unregisterScreen("ZBMedalViewController");
    ZBAccountScreenLinks::isScoreTabRoot = nullptr;
}

}  // namespace

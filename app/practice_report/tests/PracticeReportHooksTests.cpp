// Where the rest of the app reaches the practice reports: the screen links, the me tab's 练习记录 row and
// the debug menu's 练习报告, 知识点报表 and 答案解析 rows.
#include <gtest/gtest.h>

#include "PracticeReportFixtures.h"
#include "PracticeReportScreenTestSupport.h"
#include "ZBApplicationContext.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeHistoryViewController.h"
#include "ZBPracticeInfoViewController.h"
#include "ZBPracticeReportScreens.h"
#include "ZBPracticeReportViewController.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBScreenRegistry.h"

using Demo = DemoPracticeRoutes;

namespace {

// Every test starts with a signed-in student, from the base fixture, and with this feature's
// screens registered. The tests then go in by the app's own entry points: the link makers, the
// registry by name, or the debug menu's rows.
class PracticeReportHooksTest : public PracticeReportScreenTest {
protected:
    void SetUp() override {
        PracticeReportScreenTest::SetUp();
        ZBPracticeReportScreens::registerScreens();
    }
    // The shell's debug menu, reached as the features reach it.
    std::shared_ptr<UIViewController> showDebugMenu() {
        // ADD_FAILURE only records the failure, so the null return must follow it. The fatal
        // ASSERT macros cannot stand in here because they return void.
        const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
        if (!shell) {
            ADD_FAILURE() << "no shell navigator installed";
            return nullptr;
        }
        auto debug = shell->makeDebugScreen();
        // With a single screen the menu is both root and top of the new navigation stack, so a row
        // that opens nothing leaves top() equal to the returned pointer.
        show({debug});
        return debug;
    }
    std::size_t requestsFor(const std::string& tail) {
        std::size_t count = 0;
        // The comparison adds 0 or 1 per request and matches the whole "METHOD /tail" line, so a
        // longer tail is not counted.
        for (const auto& line : practiceRequests(Demo::samplePracticeId)) count += line == tail;
        return count;
    }
};

}  // namespace

TEST_F(PracticeReportHooksTest, LinksAndNamesMakeThisFeaturesScreens) {
    using namespace PracticeReportFixtures;
    auto viewModel = practice({{}});
    auto preview = std::dynamic_pointer_cast<ZBPracticeInfoViewController>(
        ZBPracticeScreenLinks::makePreview(viewModel, std::string("继续练习")));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->practiceTitle(), "继续练习");
    auto report = std::dynamic_pointer_cast<ZBPracticeReportViewController>(
        ZBPracticeScreenLinks::makeReport(viewModel));
    ASSERT_TRUE(report);
    // Pointer equality: the report must hold the very view model it was given, not an equal one.
    EXPECT_EQ(report->viewModel(), viewModel);
    auto analysis = std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(
        ZBPracticeScreenLinks::makeAnalysis(viewModel, true));
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->showAsSelfEvaluate());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeHistoryViewController>(
        ZBScreenRegistry::make("ZBPracticeHistoryViewController")));
}

TEST_F(PracticeReportHooksTest, DebugReportRowOpensAnEmptyReport) {
    showDebugMenu();
    ASSERT_TRUE(driver_.tapText("练习报告"));
    advance(0.5);
    auto report = std::dynamic_pointer_cast<ZBPracticeReportViewController>(top());
    ASSERT_TRUE(report);
    // The row passes no practice, so the report has to lay out and show its title with a null view
    // model.
    EXPECT_FALSE(report->viewModel());
    EXPECT_EQ(report->titleLabel()->text(), "练习报告");
}

TEST_F(PracticeReportHooksTest, DebugKnowledgeRowFetchesTheSamplePracticeAndPreviewsIt) {
    showDebugMenu();
    // Cleared after the menu is up, so the counts below cover only what the tap sends.
    demo().clearRequests();
    ASSERT_TRUE(driver_.tapText("知识点报表"));
    // The requests and their blocks must be done before the clock is advanced, as the preview is
    // opened from their results.
    finish();
    advance(0.5);
    EXPECT_EQ(requestsFor("GET /analyses"), 1u);
    EXPECT_EQ(requestsFor("GET /questions"), 1u);
    auto preview = std::dynamic_pointer_cast<ZBPracticeInfoViewController>(top());
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->infoViewModel()->problemArr().empty());
}

TEST_F(PracticeReportHooksTest, DebugAnalysisRowFetchesTheAnalysesOnlyAndFailuresToast) {
    auto debug = showDebugMenu();
    demo().clearRequests();
    ASSERT_TRUE(driver_.tapText("答案解析"));
    finish();
    advance(0.5);
    // Comparing the full list also proves that no questions were asked for, which a count of the
    // analyses alone would not.
    EXPECT_EQ(practiceRequests(Demo::samplePracticeId), std::vector<std::string>{"GET /analyses"});
    EXPECT_EQ(top(), debug);

    failEnvelope(std::string(ZBPracticeService::practicePrefix) + Demo::samplePracticeId + "/analyses",
                 20001);
    // Both rows depend on the analyses. Once those fail, the knowledge row must not go on to the
    // questions, and neither row may leave the menu.
    for (const char* row : {"答案解析", "知识点报表"}) {
        demo().clearRequests();
        ASSERT_TRUE(driver_.tapText(row));
        finish();
        advance(0.3);
        EXPECT_EQ(requestsFor("GET /questions"), 0u) << row;
        EXPECT_EQ(top(), debug) << row;
        EXPECT_GT(driver_.visibleTexts().size(), 0u);
        // Moves the manual clock on between the two rows, so the first row's toast does not linger
        // into the second pass.
        advance(1.5);
    }
}

// The practice records by month and the record screen: what becomes a record, month sections and subtitles
// in a set time zone, no duplicates on a second visit, the stored records when both lists fail, opening a
// record and its failure, and the record screen's ways into the analysis.
#include <gtest/gtest.h>

#include "NSTimeZone.h"
#include "PracticeReportFixtures.h"
#include "PracticeReportScreenTestSupport.h"
#include "UnwritableStore.h"
#include "ZBCorrectResultView.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeHistoryCell.h"
#include "ZBPracticeHistoryNavViewController.h"
#include "ZBPracticeHistoryService.h"
#include "ZBPracticeHistoryViewController.h"
#include "ZBProblemCollectionView.h"

using Demo = DemoPracticeRoutes;

namespace {

class PracticeHistoryScreenTest : public PracticeReportScreenTest {
protected:
    void SetUp() override {
        PracticeReportScreenTest::SetUp();
        NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600));
    }
    void TearDown() override {
        NSTimeZone::resetDefaultTimeZone();
        PracticeReportScreenTest::TearDown();
    }
    std::shared_ptr<ZBPracticeHistoryViewController> openRecords() {
        auto records = push(std::make_shared<ZBPracticeHistoryViewController>());
        finish();
        return records;
    }
    // Per section: the month, then "kind|subtitle" per row, as the cells show them.
    std::vector<std::string> shown(ZBPracticeHistoryViewController& records) {
        std::vector<std::string> lines;
        auto& table = *records.tableView();
        for (long section = 0; section < records.numberOfSectionsInTableView(table); ++section) {
            auto header = std::dynamic_pointer_cast<UILabel>(records.viewForHeaderInSection(table, section));
            lines.push_back(header ? header->text() : "?");
            for (long row = 0; row < records.numberOfRowsInSection(table, section); ++row) {
                auto cell = std::dynamic_pointer_cast<ZBPracticeHistoryCell>(
                    records.cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(row, section)));
                lines.push_back(cell->titleLabel()->text() + "|" + cell->subtitleLabel()->text());
            }
        }
        return lines;
    }
};

ZBPracticeModel practiceAt(long long time, int submitted) {
    ZBPracticeModel practice;
    practice.setPracticeId(std::string("x") + std::to_string(time));
    practice.setTime(time);
    practice.setSubject(std::string("数学"));
    practice.setSubmitStatus(Value(submitted));
    practice.setTotalCount(Value(10));
    practice.setRightCount(Value(7));
    return practice;
}

}  // namespace

TEST_F(PracticeHistoryScreenTest, ListsSubmittedPracticesAndCorrectedTutoringsByMonth) {
    auto records = openRecords();
    EXPECT_EQ(records->titleLabel()->text(), "练习记录");
    const std::vector<std::string> expected{"2月", "自主练习|物理，2017-02-20，共", "1月",
                                            "老师辅导|化学，2017-01-26，共"};
    const auto lines = shown(*records);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    // The open practice (not submitted) and the new tutoring (not corrected) have no record.
    EXPECT_EQ(ZBPracticeHistoryModel::count(), 2);

    auto again = openRecords();
    EXPECT_EQ(ZBPracticeHistoryModel::count(), 2);
    EXPECT_EQ(shown(*again), lines);
}

TEST_F(PracticeHistoryScreenTest, RecordsOfTheSameMonthInTwoYearsShareASectionNewestFirst) {
    const long long march2016 = 1457164800000;  // 2016-03-05 16:00 +08:00
    const long long march2017 = 1488700800000;  // 2017-03-05 16:00 +08:00
    for (long long time : {march2016, march2017})
        ZBPracticeHistoryService::recordOfPractice(practiceAt(time, 1))->insertOrReplace();
    EXPECT_FALSE(ZBPracticeHistoryService::recordOfPractice(practiceAt(march2017, 0)));
    const auto months = ZBPracticeHistoryService::storedMonths();
    ASSERT_EQ(months.size(), 1u);
    ASSERT_EQ(months[0].size(), 2u);
    EXPECT_EQ(months[0][0]->month(), "3月");
    EXPECT_EQ(months[0][0]->timeString(), "2017-03-05");
    EXPECT_EQ(ZBPracticeHistoryCell::subtitleOf(*months[0][0]), "数学，2017-03-05，共10道，对7道");
    EXPECT_EQ(months[0][1]->timeString(), "2016-03-05");
    // Missing counts and subject still give a record.
    ZBPracticeModel bare;
    bare.setSubmitStatus(Value(1));
    auto record = ZBPracticeHistoryService::recordOfPractice(bare);
    ASSERT_TRUE(record);
    EXPECT_EQ(ZBPracticeHistoryCell::subtitleOf(*record), "，1970-01-01，共道，对道");
}

TEST_F(PracticeHistoryScreenTest, BothListsFailingShowTheStoredRecordsOrTheEmptyState) {
    failHTTP(ZBPracticeService::practiceListPath);
    failHTTP(ZBPracticeService::tutorListPath);
    auto empty = openRecords();
    EXPECT_EQ(empty->numberOfSectionsInTableView(*empty->tableView()), 0);
    EXPECT_TRUE(empty->tableView()->emptyDataSet().isVisible());
    // A list that cannot be fetched goes untold.
    EXPECT_FALSE(driver_.findViewContainingText(ZBNetWorkError::storageFailureText));

    ZBPracticeHistoryService::recordOfPractice(practiceAt(1488700800000, 1))->insertOrReplace();
    auto stored = openRecords();
    EXPECT_EQ(shown(*stored), (std::vector<std::string>{"3月", "自主练习|数学，2017-03-05，共10道，对7道"}));
}

// A store that refuses the lists and the records hides none of them: the records of the answered lists
// show by month, beside a stored record of another practice, and nothing new is stored; the storage text
// says why, once.
TEST_F(PracticeHistoryScreenTest, RecordsTheStoreRefusedAreShownWithTheStoredOnesAndTold) {
    ZBPracticeHistoryService::recordOfPractice(practiceAt(1488700800000, 1))->insertOrReplace();
    UnwritableStore refusing(ZBPracticeHistoryModel::cls());
    auto records = openRecords();
    const std::vector<std::string> expected{"3月", "自主练习|数学，2017-03-05，共10道，对7道",
                                            "2月", "自主练习|物理，2017-02-20，共",
                                            "1月", "老师辅导|化学，2017-01-26，共"};
    const auto lines = shown(*records);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    EXPECT_EQ(ZBPracticeHistoryModel::count(), 1);
    long toasts = 0;
    for (const auto& text : driver_.visibleTexts()) toasts += text.text == ZBNetWorkError::storageFailureText;
    EXPECT_EQ(toasts, 1);
}

// A practice list whose own rows the store refuses, while the records go in: the records show as usual
// and the storage text says the list was not kept, once.
TEST_F(PracticeHistoryScreenTest, APracticeListTheStoreRefusedIsToldOnce) {
    ASSERT_TRUE(
        ZBPracticeModel::excuteUpdateWithSql("CREATE TRIGGER refuse_practices BEFORE INSERT ON "
                                             "ZBPracticeModel BEGIN SELECT RAISE(ABORT, 'refused'); "
                                             "END"));
    auto records = openRecords();
    const std::vector<std::string> expected{"2月", "自主练习|物理，2017-02-20，共", "1月",
                                            "老师辅导|化学，2017-01-26，共"};
    const auto lines = shown(*records);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    EXPECT_EQ(ZBPracticeModel::count(), 0);
    EXPECT_EQ(ZBPracticeHistoryModel::count(), 2);
    EXPECT_EQ(driver_.countVisibleText(ZBNetWorkError::storageFailureText), 1);
}

TEST_F(PracticeHistoryScreenTest, OpeningARecordShowsItsCorrectionCardAndItsAnalyses) {
    auto records = openRecords();
    records->didSelectRowAtIndexPath(*records->tableView(), NSIndexPath::indexPathForRow(0, 0));
    finish();
    advance(0.5);
    auto record = std::dynamic_pointer_cast<ZBPracticeHistoryNavViewController>(top());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->titleLabel()->text(), "练习记录－物理");
    EXPECT_EQ(record->correctResultView()->titleLabel()->text(), "自主练习:2017-02-20");
    EXPECT_TRUE(record->correctResultView()->icon()->isHidden());
    const auto& grid = *record->correctResultView()->selectNavView();
    ASSERT_FALSE(grid.dataArr().empty());

    // A grid number opens the analysis at that problem, each time the record screen is visible again.
    for (long index : {0L, 1L}) {
        NSNotificationCenter::defaultCenter().post(ZBProblemCollectionView::cellSelectKey,
                                                   std::make_shared<long>(index));
        advance(0.5);
        auto analysis = std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top());
        ASSERT_TRUE(analysis);
        EXPECT_EQ(analysis->itemIndex(), index);
        driver_.tapBack();
        advance(0.5);
        EXPECT_EQ(top(), record);
    }
    ASSERT_TRUE(driver_.tapText("全部解析"));
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(top()));
}

TEST_F(PracticeHistoryScreenTest, ARecordWhoseProblemsOrAnalysesFailOpensNothing) {
    auto records = openRecords();
    for (const char* tail : {"/questions", "/analyses"}) {
        demo().clearFaults();
        failHTTP(std::string(ZBPracticeService::practicePrefix) + Demo::gradedPracticeId + tail);
        records->didSelectRowAtIndexPath(*records->tableView(), NSIndexPath::indexPathForRow(0, 0));
        finish();
        EXPECT_EQ(top(), records) << tail;
        EXPECT_FALSE(driver_.visibleTexts().empty());
        advance(1.5);
    }
}

TEST_F(PracticeHistoryScreenTest, RecordScreenToastsWhenNothingIsWrong) {
    using namespace PracticeReportFixtures;
    auto screen = std::make_shared<ZBPracticeHistoryNavViewController>();
    screen->setViewModel(practice({{}}, {{.chosen = "A"}}));
    push(screen);
    ASSERT_TRUE(driver_.tapText("错题解析"));
    advance(0.3);
    EXPECT_TRUE(driver_.findViewWithText("没有错题"));
    EXPECT_EQ(top(), screen);
}

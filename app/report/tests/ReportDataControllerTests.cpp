// The report data controller against the demo service: view models from the stored score rows, the
// statistics and deep report stored and read back, the fall-backs when a fetch fails, and a store that
// refuses what arrived.
#include <gtest/gtest.h>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoReportRoutes.h"
#include "UnwritableStore.h"
#include "ZBAnalysisReportService.h"
#include "ZBAnalyticReportDataController.h"
#include "ZBExamModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQASingleReportDetailModel.h"
#include "ZBQASingleReportStatusModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBSubjectScoreModel.h"

namespace {

using Controller = ZBAnalyticReportDataController;

class ReportDataControllerTest : public AnalysisFixture {
protected:
    void SetUp() override {
        AnalysisFixture::SetUp();
        // 王小明's exams as the score refresh stores them: newest first, so the older exam has the next Id.
        struct Exam {
            const char* id;
            const char* time;
            double total, share;
            double shares[3];
        } exams[] = {{"E3", "2016-07-05 09:00:00", 586.5, 0.9, {0.7, 0.99, 0.85}},
                     {"E2", "2016-06-10 09:00:00", 510, 0.78, {0.73, 0.65, 0.6}},
                     {"E1", "2016-04-20 09:00:00", 480, 0.63, {0.8, 0.5, 0.58}}};
        static const char* const subjects[] = {"语文", "数学", "英语"};
        ZBExamModel::List examRows;
        ZBSubjectScoreModel::List subjectRows;
        for (const auto& e : exams) {
            auto exam = ZBExamModel::object();
            exam->setExamId(e.id);
            exam->setName(std::string(e.id) + "考试");
            exam->setTime(e.time);
            exam->setRealScore(e.total);
            exam->setClassAvg(500);
            exam->setGradeDefeatPercent(e.share);
            exam->setClassDefeatPercent(e.share);
            examRows.push_back(exam);
            for (int s = 0; s < 3; ++s) {
                auto row = ZBSubjectScoreModel::object();
                row->setExamId(e.id);
                row->setSubject(subjects[s]);
                row->setPaperId("P-" + std::string(e.id) + "-" + subjects[s]);
                row->setTime(e.time);
                row->setScore(150);
                row->setRealScore(120);
                row->setClassAvg(110);
                row->setGradeDefeatPercent(e.shares[s]);
                subjectRows.push_back(row);
            }
        }
        // A subject row of an exam that is no longer served stays in its table.
        auto stale = ZBSubjectScoreModel::object();
        stale->setExamId("E0");
        stale->setSubject("数学");
        stale->setPaperId("P-E0-数学");
        stale->setTime("2015-01-01 09:00:00");
        subjectRows.push_back(stale);
        ZBExamModel::saveModelObjectsInArray(examRows);
        ZBSubjectScoreModel::saveModelObjectsInArray(subjectRows);
    }

    std::shared_ptr<ZBQASingleReportViewModel> single(const std::string& examId = "E3") {
        auto v = ZBQASingleReportViewModel::viewModelWithPaperId("P-" + examId + "-数学", "数学");
        return Controller::updateViewModel(v, examId);
    }
    int addStatistics(const std::shared_ptr<ZBQASingleReportViewModel>& v) {
        int calls = 0;
        Controller::addModelToSingleViewModel(v, [&](const auto& got) {
            EXPECT_EQ(got, v);
            ++calls;
        });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }));
        RunLoop::main().runUntilIdle();
        return calls;
    }
    int addDeepReport(const std::shared_ptr<ZBQAAllReportViewModel>& v) {
        int calls = 0;
        Controller::addModelToAllViewModel(v, [&](const auto& got) {
            EXPECT_EQ(got, v);
            ++calls;
        });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }));
        RunLoop::main().runUntilIdle();
        return calls;
    }
};

TEST_F(ReportDataControllerTest, SingleReportFromStoredRowsHasTheHistoryOfStoredExamsOldestFirst) {
    auto v = single();
    ASSERT_TRUE(v->subjectScoreModel());
    ASSERT_TRUE(v->examModel());
    EXPECT_EQ(v->examModel()->examId(), "E3");
    EXPECT_EQ(v->name(), "E3考试数学成绩分析");
    EXPECT_EQ(v->subjectHistoryTime(), (std::vector<std::string>{"2016-04-20", "2016-06-10", "2016-07-05"}));
    ASSERT_EQ(v->subjectHistoryCompetence().size(), 3u);
    EXPECT_EQ(v->subjectHistoryCompetence().back(), "0.99%");
    // 0.5, 0.65, 0.99: the highest, a rise of more than 0.15 and two rises in a row.
    ASSERT_TRUE(v->competenceJudge());
    EXPECT_EQ(v->competenceJudge()->rfind("这是你历次最高的成绩", 0), 0u);

    auto missing = ZBQASingleReportViewModel::viewModelWithPaperId("P-X", "物理");
    Controller::updateViewModel(missing, "E3");
    EXPECT_FALSE(missing->subjectScoreModel());
    EXPECT_TRUE(missing->subjectHistoryTime().empty());
}

TEST_F(ReportDataControllerTest, StatisticsAreStoredOnceAndServeAFailedFetch) {
    auto fetched = single();
    ASSERT_EQ(addStatistics(fetched), 1);
    ASSERT_EQ(fetched->questionNames().size(), 15u);
    EXPECT_EQ(fetched->questionNames().front(), "第15题");  // the last served question first
    EXPECT_EQ(fetched->allQuestionQuestionAndLostPointDic(), (ZBQAPointTexts{"150分", "142分", "8分"}));
    ASSERT_TRUE(fetched->model());
    const long details = ZBQASingleReportDetailModel::count(),
               statuses = ZBQASingleReportStatusModel::count();
    EXPECT_EQ(details, 3);
    EXPECT_EQ(statuses, 15);
    auto stored = ZBQASingleReportModel::excuteQueryWithCriteria("where paperId = ?", {Value("P-E3-数学")});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->lostPointAnalyticJudge(), fetched->model()->lostPointAnalyticJudge());

    // A second fetch adds nothing: the first fetch's rows stay.
    ASSERT_EQ(addStatistics(single()), 1);
    EXPECT_EQ(ZBQASingleReportDetailModel::count(), details);
    EXPECT_EQ(ZBQASingleReportStatusModel::count(), statuses);
    EXPECT_EQ(ZBQASingleReportModel::count(), 1);

    // Network down: the same table and lost points, the questions in the opposite order.
    failHTTP(ZBAnalysisReportService::questionStatPath);
    auto offline = single();
    ASSERT_EQ(addStatistics(offline), 1);
    ASSERT_TRUE(offline->model());
    EXPECT_EQ(offline->questionGetAndLostPointDic(), fetched->questionGetAndLostPointDic());
    EXPECT_EQ(offline->model()->simpleLostPoint(), fetched->model()->simpleLostPoint());
    EXPECT_EQ(offline->model()->hardLostPoint(), fetched->model()->hardLostPoint());
    ASSERT_EQ(offline->questionNames().size(), 15u);
    EXPECT_EQ(offline->questionNames().front(), "第1题");
    failMalformed(ZBAnalysisReportService::questionStatPath);
    ASSERT_EQ(addStatistics(single()), 1);
    EXPECT_EQ(ZBQASingleReportStatusModel::count(), statuses);
}

TEST_F(ReportDataControllerTest, NothingStoredAndNoNetworkStillCallsBackOnce) {
    failHTTP(ZBAnalysisReportService::questionStatPath);
    auto v = single("E2");
    ASSERT_EQ(addStatistics(v), 1);
    EXPECT_TRUE(v->questionGetAndLostPointDic().empty());
    EXPECT_EQ(v->allQuestionQuestionAndLostPointDic(), (ZBQAPointTexts{"0分", "0分", "0分"}));
    ASSERT_TRUE(v->model());
    EXPECT_FALSE(v->model()->lostPointAnalyticJudge());
    EXPECT_EQ(ZBQASingleReportDetailModel::count(), 0);
}

TEST_F(ReportDataControllerTest, AllReportFromStoredExams) {
    EXPECT_FALSE(Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("nope")));
    auto v = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E3"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name(), "E3考试成绩分析");
    ASSERT_TRUE(v->previousExamModel());
    EXPECT_EQ(v->previousExamModel()->examId(), "E2");
    EXPECT_EQ(v->subjects(), (std::vector<std::string>{"语文", "数学", "英语"}));
    EXPECT_EQ(v->previousGradeDefeatPercent(), (ValueArray{0.73, 0.65, 0.6}));
    auto oldest = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E1"));
    ASSERT_TRUE(oldest);
    EXPECT_FALSE(oldest->previousExamModel());
}

TEST_F(ReportDataControllerTest, DeepReportAndSchoolFlagsAreStoredAndServeAFailedFetch) {
    ASSERT_TRUE(DemoReportRoutes::setSchoolConfig(demo(), R"({"userId":"10001","classRank":false})"));
    auto v = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E3"));
    ASSERT_EQ(addDeepReport(v), 1);
    ASSERT_TRUE(v->model());
    const auto& record = *v->model();
    EXPECT_EQ(record.examId(), "E3");
    EXPECT_TRUE(record.groupsStudentNumStr());
    EXPECT_EQ(record.isShowClassAvg(), Value(true));
    EXPECT_EQ(record.isShowClassRank(), Value(false));
    EXPECT_EQ(ZBQAAllReportModel::count(), 1);

    // A later visit with the deep report failing shows the stored record, flags and texts.
    failHTTP(ZBAnalysisReportService::deepReportPath);
    auto later = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E3"));
    ASSERT_EQ(addDeepReport(later), 1);
    ASSERT_TRUE(later->model());
    EXPECT_EQ(later->model()->examJudge(), record.examJudge());
    EXPECT_EQ(later->model()->isShowClassRank(), Value(false));

    // No stored record: every value shown.
    auto other = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E2"));
    ASSERT_EQ(addDeepReport(other), 1);
    ASSERT_TRUE(other->model());
    EXPECT_EQ(other->model()->isShowGradeRank(), Value(1));
    EXPECT_FALSE(other->model()->groupsStudentNumStr());
    EXPECT_EQ(ZBQAAllReportModel::count(), 1);

    // The configuration failing after a good deep report: the record is saved with empty flags.
    demo().clearFaults();
    failHTTP(ZBAnalysisReportService::schoolConfigPath);
    auto unconfigured = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E2"));
    ASSERT_EQ(addDeepReport(unconfigured), 1);
    ASSERT_TRUE(unconfigured->model());
    EXPECT_TRUE(unconfigured->model()->isShowClassAvg().isNull());
    auto saved = ZBQAAllReportModel::excuteQueryWithCriteria("where examId = ?", {Value("E2")});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.front()->isShowClassAvg().isNull());
    EXPECT_TRUE(saved.front()->totalScoreLevel());
}

// A store that refuses what a fetch brought (a read-only container): the stored rows stay, each refused
// write is logged once with the database's reason, and the report still shows what arrived.
TEST_F(ReportDataControllerTest, AStoreRefusingTheFetchedRowsKeepsItsRowsAndSaysWhy) {
    const std::vector<std::string> tables = {
        ZBQASingleReportDetailModel::tableName(), ZBQASingleReportStatusModel::tableName(),
        ZBQASingleReportModel::tableName(), ZBQAAllReportModel::tableName()};
    ASSERT_EQ(addStatistics(single("E2")), 1);  // a paper stored before, which a refusal must not touch
    const auto before = UnwritableStore::rowsOf(ZBQASingleReportDetailModel::cls(), tables);
    {
        UnwritableStore store(ZBQASingleReportDetailModel::cls());
        auto v = single();
        ASSERT_EQ(addStatistics(v), 1);
        EXPECT_EQ(v->questionNames().size(), 15u);
        EXPECT_EQ(store.reasonsLogged(), 1);
    }
    {
        // The deep report and the school flags are written one after the other: two refusals.
        UnwritableStore store(ZBQAAllReportModel::cls());
        auto v = Controller::updateViewModel(ZBQAAllReportViewModel::viewModelWithExamId("E3"));
        ASSERT_EQ(addDeepReport(v), 1);
        ASSERT_TRUE(v->model());
        EXPECT_TRUE(v->model()->groupsStudentNumStr());
        EXPECT_EQ(store.reasonsLogged(), 2);
    }
    EXPECT_TRUE(UnwritableStore::rowsOf(ZBQASingleReportDetailModel::cls(), tables) == before);
    // Written once the store takes writes again.
    ASSERT_EQ(addStatistics(single()), 1);
    EXPECT_EQ(
        ZBQASingleReportModel::excuteQueryWithCriteria("where paperId = ?", {Value("P-E3-数学")}).size(), 1u);
}

}  // namespace

// The demo student's screens tell one story, read from the screens and services against the demo: the
// improve tab's weak-point count and entrance-exam points are the sums of the improve plan's subject rows,
// each row agrees with its subject's knowledge list, the newest exam's wrong questions in the question
// analysis examine exactly that subject's weak points, and the points they lost are what the report's
// lost-point figures and the score tab say the paper lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../improve/tests/ImproveTestSupport.h"
#include "UILabel.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBExamModel.h"
#include "ZBImportantCell.h"
#include "ZBImproveImportantCell.h"
#include "ZBImproveImportantViewController.h"
#include "ZBImproveViewController.h"
#include "ZBQAExamInfoModel.h"
#include "ZBQAQuestionModel.h"
#include "ZBQASubjectsModel.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBReportScreens.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableItem.h"
#include "ZBWeakKnowledgeViewController.h"

namespace {

// The first number written in a text ("中/高考占：27分" → 27, "35.5%" → 35.5); NaN without one.
double numberIn(const std::string& text) {
    const auto start = text.find_first_of("0123456789");
    if (start == std::string::npos) return std::nan("");
    return std::stod(text.substr(start));
}

// "函数与导数；数列；" → {"函数与导数", "数列"}.
std::set<std::string> namesIn(const std::string& text) {
    std::set<std::string> names;
    const std::string separator = "；";
    for (std::size_t from = 0; from < text.size();) {
        const auto end = text.find(separator, from);
        names.insert(text.substr(from, end - from));
        if (end == std::string::npos) break;
        from = end + separator.size();
    }
    return names;
}

struct SubjectRow {
    std::string subject;
    long count = 0;
    double score = 0;
    std::set<std::string> names;
};

class DemoStoryTest : public ImproveScreenFixture {
protected:
    void SetUp() override {
        ImproveScreenFixture::SetUp();
        // The plan opens the report feature's weak-point list by name, as after launch.
        ZBReportScreens::registerScreens();
        // The first-use guide over the improve tab would take the taps.
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        ASSERT_TRUE(setting);
        setting->setUserKeyValue(Value::dictionary({{ZBImproveViewController::guideKey, Value(1)}}));
    }
    void TearDown() override {
        for (const char* name : {"ZBAnalyticReportViewController", "ZBAnalyticAllExampleViewController",
                                 "ZBAnalyticSingleExampleViewController", "ZBWeakKnowledgeViewController"})
            ZBScreenRegistry::unregisterScreen(name);
        ZBScoreScreenLinks::analyticReport() = nullptr;
        ImproveScreenFixture::TearDown();
    }
    // The improve tab as the root screen, its first refresh of the weak points done.
    void openTab() {
        const std::size_t before = requestsTo(ZBPracticeService::weakKnowledgesPath);
        push(std::make_shared<ZBImproveViewController>(), true);
        ASSERT_TRUE(waitFor([&] { return requestsTo(ZBPracticeService::weakKnowledgesPath) > before; }));
        waitUntilNothingInFlight();
        settle();
    }
    std::vector<std::shared_ptr<ZBImproveImportantCell>> planRows() {
        auto cells = driver_.findViewsOfClass<ZBImproveImportantCell>();
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a->convertPointToScreen(CGPointZero).y < b->convertPointToScreen(CGPointZero).y;
        });
        return cells;
    }
    // The newest exam's wrong questions of a subject, as the question analysis stores them.
    ZBQuestionAnalysisService::QuestionList wrongQuestions(const std::string& subject,
                                                           const std::string& examId) {
        Outcome outcome;
        run(outcome, [&](Outcome& o) {
            ZBQuestionAnalysisService::getQuestionListWithSubject(subject, examId, o.success(), o.failure());
        });
        EXPECT_EQ(outcome.successes, 1) << subject;
        auto wrong =
            ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName(subject, examId, false);
        return wrong ? *wrong : ZBQuestionAnalysisService::QuestionList{};
    }
    // The single-subject report's lost points by difficulty, added up.
    double reportedLoss(const std::string& paperId) {
        std::optional<Value> summary;
        bool failed = false;
        ZBQuestionAnalysisService::getQuestionStatWithPaperId(
            paperId, [&](const Value& v) { summary = v; }, [&](const ZBNetWorkError&) { failed = true; });
        EXPECT_TRUE(waitFor([&] { return summary || failed; }));
        if (!summary) return std::nan("");
        return (*summary)["simpleLostScore"].doubleValue() + (*summary)["middleLostScore"].doubleValue() +
               (*summary)["hardLostScore"].doubleValue();
    }
};

TEST_F(DemoStoryTest, TheScreensAgreeOnTheWeakPointsAndTheLostPoints) {
    fetchExamsAndWeakPoints();

    // The improve tab's key figures.
    openTab();
    auto figures = driver_.findViewsOfClass<ZBImportantCell>();
    ASSERT_EQ(figures.size(), 1u);
    const double tabCount = numberIn(figures[0]->leftTitleLabel()->text());
    const double tabScore = numberIn(figures[0]->leftContentLabel()->text());
    ASSERT_GT(tabCount, 0) << figures[0]->leftTitleLabel()->text();

    // The improve plan: its subject rows add up to the tab's figures, and each subject's knowledge list
    // shows the same points and the same entrance-exam points.
    navigation_->pushViewController(std::make_shared<ZBImproveImportantViewController>(), false);
    settle();
    std::vector<SubjectRow> rows;
    double countSum = 0, scoreSum = 0;
    const std::size_t rowCount = planRows().size();
    ASSERT_GT(rowCount, 0u);
    for (std::size_t i = 0; i < rowCount; ++i) {
        auto cell = planRows().at(i);
        SubjectRow row;
        const std::string title = cell->subjectLabel()->text();
        row.subject = title.substr(0, title.find("："));
        row.count = static_cast<long>(numberIn(title.substr(row.subject.size())));
        row.score = numberIn(cell->scoreLabel()->text());
        row.names = namesIn(cell->contentLabel()->text());
        SCOPED_TRACE(title);
        EXPECT_EQ(row.names.size(), static_cast<std::size_t>(row.count));
        countSum += row.count;
        scoreSum += row.score;

        ASSERT_TRUE(driver_.tap(cell));
        auto list = std::dynamic_pointer_cast<ZBWeakKnowledgeViewController>(driver_.topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), row.subject + "薄弱知识点");
        EXPECT_EQ(list->headerLeftLabel()->text(), "薄弱知识点(" + std::to_string(row.count) + ")个");
        std::set<std::string> listed;
        double listedScore = 0;  // chance × the points shown: what the point carries
        for (const auto& item : list->dataSource()) {
            listed.insert(item->text());
            listedScore += std::round(numberIn(item->detailText()) / 100 * numberIn(item->additionTextOne()));
        }
        EXPECT_EQ(listed, row.names);
        EXPECT_EQ(listedScore, row.score);
        navigation_->popViewControllerAnimated(false);
        settle();
        rows.push_back(row);
    }
    EXPECT_EQ(countSum, tabCount);
    EXPECT_EQ(scoreSum, tabScore);

    // The newest exam in the question analysis: the wrong questions of each paper examine exactly its
    // subject's weak points, and the points they lost are the report's and the score tab's.
    const auto stored = ZBScoreRankService::fetchTotalScoreInfos();
    ASSERT_FALSE(stored.empty());
    const std::string examId = stored.back()->examId().value_or("");
    auto newest = ZBScoreRankService::fetchExamInfoWithExamId(examId);
    ASSERT_TRUE(newest);
    std::map<std::string, std::shared_ptr<ZBSubjectScoreModel>> scores;
    for (const auto& paper : newest->subjectScoreModels()) scores[paper->subject().value_or("")] = paper;
    Outcome listed;
    run(listed,
        [](Outcome& o) { ZBQuestionAnalysisService::getAnalysisListSuccess(o.success(), o.failure()); });
    ASSERT_EQ(listed.successes, 1);
    auto exams = ZBQuestionAnalysisService::fetchExamInfosFromDB();
    ASSERT_TRUE(exams);
    auto exam =
        std::find_if(exams->begin(), exams->end(), [&](const auto& e) { return e->examId() == examId; });
    ASSERT_NE(exam, exams->end());
    std::size_t subjectsWithWrongQuestions = 0;
    for (const auto& paper : (*exam)->subjectsArray()) {
        const std::string subject = paper->subjectName().value_or("");
        SCOPED_TRACE(subject);
        const auto wrong = wrongQuestions(subject, examId);
        std::set<std::string> examined;
        double lost = 0;
        for (const auto& q : wrong) {
            EXPECT_TRUE(q->isWrong());
            examined.insert(q->knowledge().value_or(""));
            lost += q->score().doubleValue() - q->realScore().doubleValue();
        }
        auto row =
            std::find_if(rows.begin(), rows.end(), [&](const SubjectRow& r) { return r.subject == subject; });
        EXPECT_EQ(examined, row == rows.end() ? std::set<std::string>{} : row->names);
        EXPECT_GE(wrong.size(), examined.size());
        subjectsWithWrongQuestions += !wrong.empty();

        ASSERT_TRUE(scores.count(subject));
        const auto& score = scores[subject];
        EXPECT_DOUBLE_EQ(lost, score->score().doubleValue() - score->realScore().doubleValue());
        EXPECT_DOUBLE_EQ(reportedLoss(paper->paperId().value_or("")), lost);
    }
    EXPECT_EQ(subjectsWithWrongQuestions, rows.size());
}

}  // namespace

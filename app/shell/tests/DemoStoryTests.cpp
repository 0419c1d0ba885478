// The demo student's screens tell one story, read from the screens and services against the demo: the
// improve tab's weak-point count and entrance-exam points are the sums of the improve plan's subject rows,
// each row agrees with its subject's knowledge list, the newest exam's wrong questions in the question
// analysis examine exactly that subject's weak points, and the points they lost are what the report's
// lost-point figures and the score tab say the paper lost. The exams add up (totals and averages are the
// sums of the papers, ranks follow scores, each total sits in the report's band its rank puts it in),
// every subject practised or tutored was examined, and the strong and weak subject of the score service,
// the improve plan and the report are the same ones, the strong one never among the report's falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../improve/tests/ImproveTestSupport.h"
#include "UILabel.h"
#include "UITableView.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBAnalyticReportDataController.h"
#include "ZBExamModel.h"
#include "ZBImportantCell.h"
#include "ZBImproveImportantCell.h"
#include "ZBImproveImportantHeaderView.h"
#include "ZBImproveImportantViewController.h"
#include "ZBImproveViewController.h"
#include "ZBQAAllReportModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAExamInfoModel.h"
#include "ZBQAQuestionModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBQASubjectsModel.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBReportScreens.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableItem.h"
#include "ZBTutorModel.h"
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

// "语文、数学" → 语文, 数学.
std::set<std::string> namesOf(const std::string& list) {
    std::set<std::string> names;
    const std::string separator = "、";
    for (std::size_t at = 0; at <= list.size();) {
        const auto next = std::min(list.find(separator, at), list.size());
        names.insert(list.substr(at, next - at));
        at = next + separator.size();
    }
    return names;
}

// The names a report sentence lists between `before` and `after` ("你的语文、数学更突出" → 语文, 数学); none
// when the text has no such sentence.
std::set<std::string> namesBetween(const std::string& text, const std::string& before,
                                   const std::string& after) {
    const auto start = text.find(before);
    if (start == std::string::npos) return {};
    const auto from = start + before.size();
    const auto end = text.find(after, from);
    if (end == std::string::npos) return {};
    return namesOf(text.substr(from, end - from));
}

// The subjects named before each `marker` in a list on a line of its own, whose items are joined by "，"
// and name one or more subjects ("语文、数学科目与你…" with the marker "科目与你" → 语文, 数学;
// "\n其中语文科目提升了13.3%，数学科目提升了8.8%" with "科目提升了" and the lead "其中" → 语文, 数学).
std::set<std::string> subjectsBefore(const std::string& text, const std::string& marker,
                                     const std::string& lead = "") {
    std::set<std::string> names;
    const std::string comma = "，";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + marker.size())) {
        const auto newline = text.rfind('\n', at);
        std::size_t from = newline == std::string::npos ? 0 : newline + 1;
        if (const auto after = text.rfind(comma, at);
            after != std::string::npos && after + comma.size() > from)
            from = after + comma.size();
        if (!lead.empty() && text.compare(from, lead.size(), lead) == 0) from += lead.size();
        names.merge(namesOf(text.substr(from, at - from)));
    }
    return names;
}

// A strong or weak subject as the set of names a report list should hold ("-": none).
std::set<std::string> named(const std::string& subject) {
    return subject.empty() || subject == "-" ? std::set<std::string>{} : std::set<std::string>{subject};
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
    // Row `i` of the improve plan's subject rows, scrolled into view (the plan is longer than the screen).
    std::shared_ptr<ZBImproveImportantCell> planRow(ZBImproveImportantViewController& plan, std::size_t i) {
        const auto& table = plan.improveImportantView()->tableView();
        const auto row = NSIndexPath::indexPathForRow(static_cast<long>(i), 0);
        table->scrollToRowAtIndexPath(row, UITableViewScrollPosition::Middle, false);
        settle();
        return std::dynamic_pointer_cast<ZBImproveImportantCell>(table->cellForRowAtIndexPath(row));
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
    // The stored exams, oldest first, each with its papers.
    std::vector<std::shared_ptr<ZBExamModel>> storedExams() {
        std::vector<std::shared_ptr<ZBExamModel>> exams;
        for (const auto& stored : ZBScoreRankService::fetchTotalScoreInfos()) {
            auto exam = ZBScoreRankService::fetchExamInfoWithExamId(stored->examId().value_or(""));
            EXPECT_TRUE(exam) << stored->examId().value_or("");
            if (exam) exams.push_back(exam);
        }
        return exams;
    }
    // The all-subject report of an exam with its deep report fetched, as the report screen fills it.
    std::shared_ptr<ZBQAAllReportViewModel> allReport(const std::string& examId) {
        auto report = ZBAnalyticReportDataController::updateViewModel(
            ZBQAAllReportViewModel::viewModelWithExamId(examId));
        if (!report) return nullptr;
        bool done = false;
        ZBAnalyticReportDataController::addModelToAllViewModel(report, [&](const auto&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        RunLoop::main().runUntilIdle();
        return report->model() ? report : nullptr;
    }
    // The single-subject report's judgement of a paper over the stored exams.
    std::string competenceJudge(const std::string& paperId, const std::string& subject,
                                const std::string& examId) {
        auto report = ZBAnalyticReportDataController::updateViewModel(
            ZBQASingleReportViewModel::viewModelWithPaperId(paperId, subject), examId);
        return report && report->competenceJudge() ? *report->competenceJudge() : std::string();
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
    auto plan = std::make_shared<ZBImproveImportantViewController>();
    navigation_->pushViewController(plan, false);
    settle();
    std::vector<SubjectRow> rows;
    double countSum = 0, scoreSum = 0;
    const std::size_t rowCount = plan->improveImportantView()->dataSource().size();
    ASSERT_GT(rowCount, 0u);
    for (std::size_t i = 0; i < rowCount; ++i) {
        auto cell = planRow(*plan, i);
        ASSERT_TRUE(cell) << i;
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

TEST_F(DemoStoryTest, TheExamsAddUpAndTheirRanksFollowTheScores) {
    fetchExamsAndWeakPoints();
    const auto exams = storedExams();
    ASSERT_GE(exams.size(), 3u);
    // Per subject ("" for the total): the score over the grade average and the grade rank, of each exam.
    std::map<std::string, std::vector<std::pair<double, double>>> standings;
    for (const auto& exam : exams) {
        const std::string examId = exam->examId().value_or("");
        SCOPED_TRACE(examId);
        ASSERT_FALSE(exam->subjectScoreModels().empty());
        double total = 0, classAvg = 0, gradeAvg = 0;
        for (const auto& paper : exam->subjectScoreModels()) {
            const std::string subject = paper->subject().value_or("");
            total += paper->realScore().doubleValue();
            classAvg += paper->classAvg().doubleValue();
            gradeAvg += paper->gradeAvg().doubleValue();
            EXPECT_LE(paper->classRank().doubleValue(), paper->gradeRank().doubleValue()) << subject;
            standings[subject].emplace_back(
                paper->realScore().doubleValue() - paper->gradeAvg().doubleValue(),
                paper->gradeRank().doubleValue());
        }
        EXPECT_DOUBLE_EQ(exam->realScore().doubleValue(), total);
        EXPECT_DOUBLE_EQ(exam->classAvg().doubleValue(), classAvg);
        EXPECT_DOUBLE_EQ(exam->gradeAvg().doubleValue(), gradeAvg);
        const double rank = exam->gradeRank().doubleValue();
        EXPECT_LE(exam->classRank().doubleValue(), rank);
        standings[""].emplace_back(total - gradeAvg, rank);

        // The report's grade bands: fewer students above the total's band than its rank, and with those of
        // its own band enough to reach it.
        auto report = allReport(examId);
        ASSERT_TRUE(report);
        const auto counts = report->model()->groupsStudentNum();
        ASSERT_TRUE(counts);
        const auto band = static_cast<std::size_t>(report->model()->groupIndex().longLongValue());
        ASSERT_LT(band, counts->size());
        double above = 0;
        for (std::size_t g = band + 1; g < counts->size(); ++g) above += std::stod((*counts)[g]);
        EXPECT_LT(above, rank);
        EXPECT_GE(above + std::stod((*counts)[band]), rank);
    }
    // In each subject and in the total, the exam with the larger lead over the grade average ranks higher.
    for (auto& [subject, list] : standings) {
        SCOPED_TRACE(subject.empty() ? "总分" : subject);
        EXPECT_EQ(list.size(), exams.size());
        std::sort(list.begin(), list.end());
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i].second, list[i - 1].second);
    }
}

TEST_F(DemoStoryTest, EverySubjectPractisedOrTutoredWasExamined) {
    fetchExamsAndWeakPoints();
    const auto exams = storedExams();
    ASSERT_FALSE(exams.empty());
    std::set<std::string> examined;
    for (const auto& paper : exams.back()->subjectScoreModels())
        examined.insert(paper->subject().value_or(""));

    std::optional<ZBPracticeService::PracticeList> practices;
    std::optional<ZBPracticeService::TutorList> tutors;
    ZBPracticeService::getPracticeListWithSuccess(
        [&](const ZBPracticeService::PracticeList& list) { practices = list; },
        [](const ValueArray&, const ZBNetWorkError& error) {
            ADD_FAILURE() << error.localizedDescription();
        });
    ZBPracticeService::getTutorListWithSuccess(
        [&](const ZBPracticeService::TutorList& list) { tutors = list; },
        [](const ZBNetWorkError& error) { ADD_FAILURE() << error.localizedDescription(); });
    ASSERT_TRUE(waitFor([&] { return practices && tutors; }));

    std::vector<std::pair<std::string, std::string>> practised;  // what, subject
    for (const auto& package : practices->subjectPackage.array())
        practised.emplace_back("package", ZBTutorModel::subjectNameOfCode(package["subject"]));
    for (const auto& practice : practices->practices)
        practised.emplace_back("practice", practice->subject().value_or(""));
    for (const auto& tutor : tutors->tutors)
        practised.emplace_back("tutoring", tutor->subject().value_or(""));
    ASSERT_FALSE(practices->practices.empty());
    ASSERT_FALSE(tutors->tutors.empty());
    for (const auto& [what, subject] : practised)
        EXPECT_TRUE(examined.count(subject))
            << what << " in " << subject << " with no paper in the newest exam";
}

TEST_F(DemoStoryTest, TheStrongAndWeakSubjectsAgreeAndTheStrongOneNeverFalls) {
    fetchExamsAndWeakPoints();
    const auto exams = storedExams();
    ASSERT_GE(exams.size(), 2u);

    // The improve plan shows the newest exam's weak and strong subject, one of each.
    const auto& newest = exams.back();
    const std::string strong = newest->advantageSubject().value_or("-");
    const std::string weak = newest->disAdvantageSubject().value_or("-");
    EXPECT_NE(strong, "-");
    EXPECT_NE(weak, "-");
    EXPECT_NE(strong, weak);
    push(std::make_shared<ZBImproveImportantViewController>());
    auto headers = driver_.findViewsOfClass<ZBImproveImportantHeaderView>();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]->leftContentLabel()->text(), weak);
    EXPECT_EQ(headers[0]->rightContentLabel()->text(), strong);

    for (std::size_t i = 0; i < exams.size(); ++i) {
        const auto& exam = exams[i];
        const std::string examId = exam->examId().value_or("");
        SCOPED_TRACE(examId);
        const auto strongOnes = named(exam->advantageSubject().value_or("-"));
        const auto weakOnes = named(exam->disAdvantageSubject().value_or("-"));
        auto report = allReport(examId);
        ASSERT_TRUE(report);
        const auto& record = *report->model();

        // Against the student's own total: the subjects pulling it up and down.
        const std::string me = record.subjectsCompareMeJudge().value_or("");
        EXPECT_EQ(subjectsBefore(me, "科目与你自己的总成绩相比，属于拉高分数的科目"), strongOnes) << me;
        EXPECT_EQ(subjectsBefore(me, "科目与你自己的总成绩相比，属于拖后腿的科目"), weakOnes) << me;

        // Against the students of the same band, in the exam comment's words for each tier.
        const std::string judge = record.examJudge().value_or("");
        std::set<std::string> above, below;
        for (const auto& [before, after] :
             std::vector<std::pair<std::string, std::string>>{{"相对同分数段的学生来说，你的", "更突出"},
                                                              {"对于优势科目", "，建议"},
                                                              {"你的相对优势科目", "，保持"}})
            above.merge(namesBetween(judge, before, after));
        for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
                 {"你的相对劣势科目", "，需要"}, {"对于劣势科目", "，需要"}})
            below.merge(namesBetween(judge, before, after));
        EXPECT_EQ(above, strongOnes) << judge;
        EXPECT_EQ(below, weakOnes) << judge;

        if (i == 0) continue;
        // The falls since the exam before: the same in the report's progress comment and in each paper's own
        // report; a fallen paper earns no progress medal, and the strong subject is never among them.
        const std::string progress = report->progressJudge();
        const auto fallen = subjectsBefore(progress, "科目下降了");
        const auto risen = subjectsBefore(progress, "科目提升了", "其中");
        for (const auto& paper : exam->subjectScoreModels()) {
            const std::string subject = paper->subject().value_or("");
            SCOPED_TRACE(subject);
            const std::string own = competenceJudge(paper->paperId().value_or(""), subject, examId);
            EXPECT_EQ(fallen.count(subject) == 1, own.find("退步，要汲取经验教训") != std::string::npos)
                << own;
            EXPECT_EQ(risen.count(subject) == 1,
                      own.find("进步，希望你继续保持这种劲头") != std::string::npos)
                << own;
            if (fallen.count(subject)) {
                EXPECT_EQ(paper->progressMedal(), 0);
            }
        }
        for (const auto& subject : strongOnes) EXPECT_FALSE(fallen.count(subject)) << progress;
    }
}

}  // namespace

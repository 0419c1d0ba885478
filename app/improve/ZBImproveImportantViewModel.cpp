/*
 * Gathers the plan's data in two passes. storedViewModel() picks the last two stored exams and
 * passes them to viewModelWithExamModel(), which fills the exam texts and the per-subject shares;
 * it then collects the weak subjects and hands them to setUpKnowledgeSubjects(), which derives the
 * score and name lines. Several members are parallel lists joined by index, so an entry skipped in
 * one has to be skipped in its partner as well.
 */
#include "ZBImproveImportantViewModel.h"

#include <algorithm>
#include <cmath>

#include "AuthorizationCenter.h"
#include "ZBAccount.h"
#include "ZBExamModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBReportNumbers.h"
#include "ZBScoreRankService.h"
#include "ZBSubjectScoreModel.h"

using N = ZBReportNumbers;

namespace {

// The whole points of a stored score: text read as its number, the fraction dropped toward zero, a
// missing or unreadable score 0.
long long wholePoints(const Value& score) {
    const double value = N::real(score);
    // Converting a double that is out of range for the integer type is undefined, so non-finite
    // and huge values become 0 first. Within the limit 59.9 gives 59 and -2.7 gives -2.
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return 0;
    return static_cast<long long>(value);
}

}  // namespace

std::string ZBImproveImportantViewModel::improveJudgeOfShare(double share) {
    if (share < 0.25) return lowJudge;
    if (share < 0.85) return middleJudge;
    return highJudge;
}

std::string ZBImproveImportantViewModel::progressJudge(const ZBExamModel& exam,
                                                       const ZBExamModel* previousExam) {
    // The same progress rules and texts as the all-subject report.
    return ZBQAAllReportViewModel::progressJudge(exam, previousExam);
}

std::shared_ptr<ZBImproveImportantViewModel> ZBImproveImportantViewModel::viewModelWithExamModel(
    const std::shared_ptr<ZBExamModel>& exam, const std::shared_ptr<ZBExamModel>& previousExam) {
    auto model = std::make_shared<ZBImproveImportantViewModel>();
    model->examModel_ = exam;
    model->previousExamModel_ = previousExam;
    // Without a latest exam the previous one isn't evaluated, and the subject and share lists stay
    // empty. An empty exam stands in to obtain the progress text.
    if (!exam) {
        model->advantageSubject_ = noneText;
        model->disadvantageSubject_ = noneText;
        model->improveJudge_ = firstUseJudge;
        model->progressJudge_ = ZBQAAllReportViewModel::progressJudge(ZBExamModel(), nullptr);
        model->progressJudge_ += std::string("\n") + promotionLine;
        return model;
    }
    model->advantageSubject_ = exam->advantageSubject().value_or("");
    model->disadvantageSubject_ = exam->disAdvantageSubject().value_or("");
    model->totalGradeDefeatPercent_ = exam->gradeDefeatPercent();
    model->improveJudge_ = improveJudgeOfShare(N::real(exam->gradeDefeatPercent()));
    for (const auto& subject : exam->subjectScoreModels()) {
        // Skipping a null entry before both pushes keeps names and shares at matching indexes.
        if (!subject) continue;
        model->subjects_.push_back(subject->subject().value_or(""));
        model->subjectsGradeDefeatPercent_.push_back(subject->gradeDefeatPercent());
    }
    if (previousExam) model->previousTotalGradeDefeatPercent_ = previousExam->gradeDefeatPercent();
    // Matches the previous exam by subject name, not by position, and adds exactly one share per
    // current subject. If the latest exam has 语文 and 数学 and the previous one only 数学 with 0.6, the
    // result is 0 and 0.6. The first match wins.
    for (const auto& name : model->subjects_) {
        Value share(0);
        if (previousExam) {
            for (const auto& old : previousExam->subjectScoreModels()) {
                if (old && old->subject().value_or("") == name) {
                    share = old->gradeDefeatPercent();
                    break;
                }
            }
        }
        model->previousGradeDefeatPercent_.push_back(share);
    }
    model->progressJudge_ = progressJudge(*exam, previousExam.get()) + "\n" + promotionLine;
    return model;
}

void ZBImproveImportantViewModel::setUpKnowledgeSubjects(std::vector<std::string> subjects,
                                                         KnowledgeLists knowledges) {
    knowledgeSubjects_ = std::move(subjects);
    knowledges_ = std::move(knowledges);
    // Cleared so that a repeated call replaces the derived lines instead of appending to them.
    knowledgeScore_.clear();
    knowledgeStr_.clear();
    // Yields one score line and one name line per point list, empty lists included, which keeps
    // both aligned with knowledges_.
    for (const auto& points : knowledges_) {
        long long sum = 0;
        std::string names;
        for (const auto& point : points) {
            if (!point) continue;
            // Each score is cut to whole points before adding, so 3.7 and 2.6 make 5, not 6. A
            // point without a name still counts here, though it adds nothing to the name line.
            sum += wholePoints(point->score());
            const std::string name = point->name().value_or("");
            // The separator follows each name, the last one too: 函数 and 数列 become "函数；数列；".
            if (!name.empty()) names += name + "；";
        }
        knowledgeScore_.push_back("中/高考占：" + std::to_string(sum) + "分");
        knowledgeStr_.push_back(std::move(names));
    }
}

std::shared_ptr<ZBImproveImportantViewModel> ZBImproveImportantViewModel::storedViewModel(
    const ZBKnowledgePointModel::List* unstoredPoints) {
    const auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    std::shared_ptr<ZBExamModel> latest, previous;
    // Relies on the list running from oldest to newest: of three exams, index 2 is the latest and
    // index 1 the previous. A null entry leaves that exam null; no older one is tried in its
    // place.
    if (!exams.empty() && exams.back())
        latest = ZBScoreRankService::fetchExamInfoWithExamId(exams.back()->examId().value_or(""));
    if (exams.size() >= 2 && exams[exams.size() - 2])
        previous =
            ZBScoreRankService::fetchExamInfoWithExamId(exams[exams.size() - 2]->examId().value_or(""));
    auto model = viewModelWithExamModel(latest, previous);
    std::vector<std::string> names;
    KnowledgeLists lists;
    // The pointer alone decides the source, so even an empty list keeps the account from being
    // consulted.
    if (unstoredPoints) {
        // The answer's subjects in the order they came, as the account would have kept them.
        for (const auto& point : ZBKnowledgePointModel::asStored(*unstoredPoints)) {
            const std::string subject = point->subject().value_or("");
            // Keeps the first appearance of each subject: 数学, 语文, 数学 gives 数学, 语文. The points of
            // the repeated subject aren't lost, since pointsOfSubject() is asked for the whole
            // subject.
            if (subject.empty() || std::find(names.begin(), names.end(), subject) != names.end()) continue;
            names.push_back(subject);
            lists.push_back(ZBKnowledgePointModel::pointsOfSubject(*unstoredPoints, subject));
        }
    } else if (auto account = AuthorizationCenter::defaultCenter().account()) {
        const Value& subjects = account->weakKnowledgePointSubjects();
        // Anything but an array counts as no weak subjects, as does a missing account.
        if (subjects.isArray()) {
            for (const Value& name : subjects.array()) {
                // Skips the name and its point list together, so the two lists stay paired.
                if (!name.isString()) continue;
                names.push_back(name.string());
                lists.push_back(ZBKnowledgePointModel::pointsOfSubject(name.string()));
            }
        }
    }
    // Called even when both lists are empty; the plan then simply has no subject rows.
    model->setUpKnowledgeSubjects(std::move(names), std::move(lists));
    return model;
}

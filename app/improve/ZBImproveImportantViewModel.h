#pragma once
// ZBImproveImportantViewModel: every text and number of the improve plan, built once from stored records
// (no network): the latest exam's weak and strong subject, the judgement by its grade defeat share, the
// grade defeat shares of the latest and the previous exam per subject, the progress text with the
// promotion line, and per weak subject its points, their summed entrance-exam score and their names.
// The progress card of the reports reads the six progress fields through ZBQAReportProgressSource.
//
// Shares are compared as the report texts compare them (ZBReportNumbers): the judgement against the
// share as a double, the progress differences in single precision.
//
// Threading: a plain object built and read on the main thread; immutable once the knowledge subjects
// are set.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBKnowledgePointModel.h"
#include "ZBQAReportProgressSource.h"

class ZBExamModel;

class ZBImproveImportantViewModel : public ZBQAReportProgressSource {
public:
    static constexpr const char* noneText = "暂无";
    static constexpr const char* promotionLine =
        "Veltrasco智能练习功能帮你精准定位薄弱知识点，提供针对性习题，效率加努力，才能更快进步。";
    static constexpr const char* firstUseJudge =
        "第一次使用需要等待考试后，Veltrasco知道了你的只是弱项后才能查看。";
    static constexpr const char* lowJudge =
        "你的成绩并不理想，成绩亟待提高，但是不要着急，你的提升空间很大。建议从简单的知识点着手，对症下药，"
        "在一步步的巩固和提高中建立自信，总结学习心得。";
    static constexpr const char* middleJudge =
        "你处于学生密集的分数段，提高成绩可以提升不少名次。需要有针对性的找出问题和突破点，多加练习，效率加努"
        "力，才能更快提分，提升整体成绩。";
    static constexpr const char* highJudge =
        "你的整体成绩非常优秀，是学霸一般的人物。对于你这种高分数段学生来说，提分已经非常困难，但仍要运用更高"
        "效的学习方法，找出提分重点，有的放矢，继续保持前列。";

    using KnowledgeLists = std::vector<ZBKnowledgePointModel::List>;

    // Everything but the four knowledge properties.
    static std::shared_ptr<ZBImproveImportantViewModel> viewModelWithExamModel(
        const std::shared_ptr<ZBExamModel>& exam, const std::shared_ptr<ZBExamModel>& previousExam);
    // The progress text without the promotion line (the welcome text without a previous exam).
    static std::string progressJudge(const ZBExamModel& exam, const ZBExamModel* previousExam);
    // The judgement for a grade defeat share (J1 below 0.25, J2 below 0.85, else J3).
    static std::string improveJudgeOfShare(double share);
    // Stores both lists (one list of points per subject name) and derives the score lines and names.
    void setUpKnowledgeSubjects(std::vector<std::string> subjects, KnowledgeLists knowledges);
    // The plan of the stored records: the newest exam, the one before it, the account's weak subjects.
    // With `unstoredPoints` (an answer the store refused) the subjects and their points are those instead.
    static std::shared_ptr<ZBImproveImportantViewModel> storedViewModel(
        const ZBKnowledgePointModel::List* unstoredPoints = nullptr);

    const std::shared_ptr<ZBExamModel>& examModel() const { return examModel_; }
    const std::shared_ptr<ZBExamModel>& previousExamModel() const { return previousExamModel_; }
    const std::string& advantageSubject() const { return advantageSubject_; }
    const std::string& disadvantageSubject() const { return disadvantageSubject_; }
    const std::string& improveJudge() const { return improveJudge_; }
    const std::vector<std::string>& knowledgeSubjects() const { return knowledgeSubjects_; }
    const KnowledgeLists& knowledges() const { return knowledges_; }
    const std::vector<std::string>& knowledgeScore() const { return knowledgeScore_; }
    const std::vector<std::string>& knowledgeStr() const { return knowledgeStr_; }

    const std::vector<std::string>& subjects() const override { return subjects_; }
    const ValueArray& subjectsGradeDefeatPercent() const override { return subjectsGradeDefeatPercent_; }
    const ValueArray& previousGradeDefeatPercent() const override { return previousGradeDefeatPercent_; }
    const Value& totalGradeDefeatPercent() const override { return totalGradeDefeatPercent_; }
    const Value& previousTotalGradeDefeatPercent() const override { return previousTotalGradeDefeatPercent_; }
    const std::string& progressJudge() const override { return progressJudge_; }

private:
    std::shared_ptr<ZBExamModel> examModel_;
    std::shared_ptr<ZBExamModel> previousExamModel_;
    std::string advantageSubject_;
    std::string disadvantageSubject_;
    std::string improveJudge_;
    std::vector<std::string> knowledgeSubjects_;
    KnowledgeLists knowledges_;
    std::vector<std::string> knowledgeScore_;
    std::vector<std::string> knowledgeStr_;
    std::vector<std::string> subjects_;
    ValueArray previousGradeDefeatPercent_;
    ValueArray subjectsGradeDefeatPercent_;
    Value totalGradeDefeatPercent_;
    Value previousTotalGradeDefeatPercent_ = Value(0);
    std::string progressJudge_;
};

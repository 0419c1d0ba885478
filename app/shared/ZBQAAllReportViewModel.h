#pragma once
// ZBQAAllReportViewModel: everything the all-subject report of one exam shows: the total against the
// class and grade, each subject's score, ranks and averages, the progress since the previous exam, the
// grade's score bands and the subjects against the student's own total and the same band. Filled in two
// steps: `setUpDataBaseContentWithViewModel` from the stored exam and the next older one,
// `setUpNetworkContentWithDic` from the deep report. The deep-report part, the school's show flags and
// the comment texts live in the record `model` (ZBQAAllReportModel), which is stored per exam. The
// comment rules (ZBQAAllReportViewModel+Judge.cpp) are class operations of the same class.
// `exampleViewModel` is the fixed sample. The progress card reads its six fields through
// ZBQAReportProgressSource.
//
// Threading: a plain object filled and read on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBQAAllReportModel.h"
#include "ZBQAReportProgressSource.h"

class ZBExamModel;
class ZBSubjectScoreModel;

// One row of the subject information table: the subject ("总分" for the total) and five number texts.
struct ZBQASubjectInfoRow {
    std::string subject, score, classAvg, classRank, gradeAvg, gradeRank;
    bool operator==(const ZBQASubjectInfoRow&) const = default;
};

class ZBQAAllReportViewModel : public ZBQAReportProgressSource {
public:
    using SubjectList = std::vector<std::shared_ptr<ZBSubjectScoreModel>>;

    static std::shared_ptr<ZBQAAllReportViewModel> viewModelWithExamId(const std::string& examId);
    static std::shared_ptr<ZBQAAllReportViewModel> exampleViewModel();
    // Database step: `examModel` (with its subjects) and, when there is one, `previousExamModel` are set.
    static void setUpDataBaseContentWithViewModel(ZBQAAllReportViewModel& viewModel);
    // Network step with the deep report's `data` (keys of another kind read as missing).
    static void setUpNetworkContentWithDic(const Value& deepReport, ZBQAAllReportViewModel& viewModel);

    // The comment rules.
    static std::string examJudge(const ZBQAAllReportViewModel& viewModel);
    static std::string subjectScoreInfoJudge(const ZBExamModel& exam, const SubjectList& subjects);
    static std::string progressJudge(const ZBExamModel& exam, const ZBExamModel* previousExam);
    static void subjectsCompareMeAndGroup(ZBQAAllReportViewModel& viewModel);

    const std::shared_ptr<ZBExamModel>& examModel() const { return examModel_; }
    void setExamModel(std::shared_ptr<ZBExamModel> value) { examModel_ = std::move(value); }
    const std::shared_ptr<ZBExamModel>& previousExamModel() const { return previousExamModel_; }
    void setPreviousExamModel(std::shared_ptr<ZBExamModel> value) { previousExamModel_ = std::move(value); }
    const std::string& examId() const { return examId_; }
    void setExamId(std::string value) { examId_ = std::move(value); }
    const Value& examTotalScore() const { return examTotalScore_; }
    void setExamTotalScore(Value value) { examTotalScore_ = std::move(value); }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::vector<ZBQASubjectInfoRow>& subjectsInfo() const { return subjectsInfo_; }
    void setSubjectsInfo(std::vector<ZBQASubjectInfoRow> value) { subjectsInfo_ = std::move(value); }
    const std::vector<std::string>& subjects() const override { return subjects_; }
    void setSubjects(std::vector<std::string> value) { subjects_ = std::move(value); }
    const ValueArray& previousGradeDefeatPercent() const override { return previousGradeDefeatPercent_; }
    void setPreviousGradeDefeatPercent(ValueArray value) { previousGradeDefeatPercent_ = std::move(value); }
    const ValueArray& subjectsGradeDefeatPercent() const override { return subjectsGradeDefeatPercent_; }
    void setSubjectsGradeDefeatPercent(ValueArray value) { subjectsGradeDefeatPercent_ = std::move(value); }
    const Value& totalGradeDefeatPercent() const override { return totalGradeDefeatPercent_; }
    void setTotalGradeDefeatPercent(Value value) { totalGradeDefeatPercent_ = std::move(value); }
    const Value& previousTotalGradeDefeatPercent() const override { return previousTotalGradeDefeatPercent_; }
    void setPreviousTotalGradeDefeatPercent(Value value) {
        previousTotalGradeDefeatPercent_ = std::move(value);
    }
    const ValueArray& subjectsScore() const { return subjectsScore_; }
    void setSubjectsScore(ValueArray value) { subjectsScore_ = std::move(value); }
    const std::shared_ptr<ZBQAAllReportModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ZBQAAllReportModel> value) { model_ = std::move(value); }
    const std::string& subjectScoreInfoJudge() const { return subjectScoreInfoJudge_; }
    void setSubjectScoreInfoJudge(std::string value) { subjectScoreInfoJudge_ = std::move(value); }
    const std::string& progressJudge() const override { return progressJudge_; }
    void setProgressJudge(std::string value) { progressJudge_ = std::move(value); }

private:
    std::shared_ptr<ZBExamModel> examModel_;
    std::shared_ptr<ZBExamModel> previousExamModel_;
    std::string examId_;
    Value examTotalScore_;
    std::string name_;
    std::vector<ZBQASubjectInfoRow> subjectsInfo_;
    std::vector<std::string> subjects_;
    ValueArray previousGradeDefeatPercent_;
    ValueArray subjectsGradeDefeatPercent_;
    Value totalGradeDefeatPercent_;
    Value previousTotalGradeDefeatPercent_;
    ValueArray subjectsScore_;
    std::shared_ptr<ZBQAAllReportModel> model_;
    std::string subjectScoreInfoJudge_;
    std::string progressJudge_;
};

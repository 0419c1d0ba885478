#pragma once
// ZBQASingleReportViewModel: everything the single-subject report of one subject paper shows: the title,
// the score against the class and grade, defeat shares and medals, the subject's grade defeat shares over
// its stored exams, the points got and lost per question type, the score rates per question, the points
// lost by difficulty and the three comment texts. The report data controller fills it in two steps:
// `setUpDataBaseContentWithDic` from the stored score rows, `setUpNetworkContentWithDic` from the
// question statistics (fetched, or stored earlier). `exampleViewModel` is the fixed sample report.
// The comment rules (ZBQASingleReportViewModel+Judge.cpp) are class operations of the same class.
//
// Threading: a plain object filled and read on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Value.h"
#include "ZBQASingleReportModel.h"

class ZBExamModel;
class ZBSubjectScoreModel;

// The points of one question type (or of the whole paper) as shown: full, got and lost, each with "分".
struct ZBQAPointTexts {
    std::string total, get, lost;
    bool operator==(const ZBQAPointTexts&) const = default;
};

// One stored exam of the subject, with the fields the history steps read (a missing text reads empty).
struct ZBQAHistoryEntry {
    std::string subject, paperId, time;
    Value gradeDefeatPercent;
};

class ZBQASingleReportViewModel {
public:
    using SubjectList = std::vector<std::shared_ptr<ZBSubjectScoreModel>>;
    using History = std::vector<ZBQAHistoryEntry>;
    // Question type → its points, in the served order of the types.
    using PointTable = std::vector<std::pair<std::string, ZBQAPointTexts>>;

    // Keys of the dictionaries of the two steps.
    static constexpr const char* historySubjectArrKey = "historySubjectArr";
    static constexpr const char* detailsArrKey = "detailsArr";
    static constexpr const char* statusArrKey = "statusArr";

    static std::shared_ptr<ZBQASingleReportViewModel> viewModelWithPaperId(const std::string& paperId,
                                                                           const std::string& subjectName);
    // Database step: `history` is the subject's stored rows, oldest exam first.
    static void setUpDataBaseContentWithDic(const SubjectList& history, ZBQASingleReportViewModel& viewModel);
    // The same step from the history's fields alone (what the data controller reads: a long history then
    // costs no record per exam).
    static void setUpDataBaseContentWithHistory(const History& history, ZBQASingleReportViewModel& viewModel);
    // The rows' history fields, skipping empty rows.
    static History historyOf(const SubjectList& rows);
    // Statistics step: `details` and `statuses` are arrays of dictionaries (served objects or stored rows);
    // anything that is not an array counts as empty, elements that are not dictionaries are skipped.
    static void setUpNetworkContentWithDic(const Value& details, const Value& statuses,
                                           ZBQASingleReportViewModel& viewModel);
    static std::shared_ptr<ZBQASingleReportViewModel> exampleViewModel();

    // The comment rules.
    static std::string getScoreAnalysisContrastJudge(const ZBSubjectScoreModel& subject);
    static std::string getLostPointAnalyticJudge(const ZBQASingleReportViewModel& viewModel);
    static std::optional<std::string> competenceJudge(const SubjectList& history, const std::string& paperId);
    static std::optional<std::string> competenceJudgeOfHistory(const History& history,
                                                               const std::string& paperId);
    // The change sentence for a fall of the share of at least 0.05 and below 0.10.
    static const std::string slightDeclineSentence;

    const std::shared_ptr<ZBExamModel>& examModel() const { return examModel_; }
    void setExamModel(std::shared_ptr<ZBExamModel> value) { examModel_ = std::move(value); }
    const std::shared_ptr<ZBSubjectScoreModel>& subjectScoreModel() const { return subjectScoreModel_; }
    void setSubjectScoreModel(std::shared_ptr<ZBSubjectScoreModel> value) {
        subjectScoreModel_ = std::move(value);
    }
    const std::string& paperId() const { return paperId_; }
    void setPaperId(std::string value) { paperId_ = std::move(value); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string value) { subject_ = std::move(value); }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& realScore() const { return realScore_; }
    void setRealScore(std::string value) { realScore_ = std::move(value); }
    const std::string& classMaxScore() const { return classMaxScore_; }
    void setClassMaxScore(std::string value) { classMaxScore_ = std::move(value); }
    const std::string& gradeMaxScore() const { return gradeMaxScore_; }
    void setGradeMaxScore(std::string value) { gradeMaxScore_ = std::move(value); }
    const std::string& classAvg() const { return classAvg_; }
    void setClassAvg(std::string value) { classAvg_ = std::move(value); }
    const std::string& gradeAvg() const { return gradeAvg_; }
    void setGradeAvg(std::string value) { gradeAvg_ = std::move(value); }
    const std::string& defeatClassRankPersent() const { return defeatClassRankPersent_; }
    void setDefeatClassRankPersent(std::string value) { defeatClassRankPersent_ = std::move(value); }
    const std::string& defeatGradeRankPersent() const { return defeatGradeRankPersent_; }
    void setDefeatGradeRankPersent(std::string value) { defeatGradeRankPersent_ = std::move(value); }
    long long scoreMedal() const { return scoreMedal_; }
    void setScoreMedal(long long value) { scoreMedal_ = value; }
    long long progressMedal() const { return progressMedal_; }
    void setProgressMedal(long long value) { progressMedal_ = value; }
    const std::vector<std::string>& subjectHistoryCompetence() const { return subjectHistoryCompetence_; }
    void setSubjectHistoryCompetence(std::vector<std::string> value) {
        subjectHistoryCompetence_ = std::move(value);
    }
    const std::vector<std::string>& subjectHistoryTime() const { return subjectHistoryTime_; }
    void setSubjectHistoryTime(std::vector<std::string> value) { subjectHistoryTime_ = std::move(value); }
    const std::optional<std::string>& competenceJudge() const { return competenceJudge_; }
    void setCompetenceJudge(std::optional<std::string> value) { competenceJudge_ = std::move(value); }
    const std::optional<std::string>& scoreAnalysisContrastJudge() const {
        return scoreAnalysisContrastJudge_;
    }
    void setScoreAnalysisContrastJudge(std::optional<std::string> value) {
        scoreAnalysisContrastJudge_ = std::move(value);
    }
    const PointTable& questionGetAndLostPointDic() const { return questionGetAndLostPointDic_; }
    void setQuestionGetAndLostPointDic(PointTable value) { questionGetAndLostPointDic_ = std::move(value); }
    const std::optional<ZBQAPointTexts>& allQuestionQuestionAndLostPointDic() const {
        return allQuestionQuestionAndLostPointDic_;
    }
    void setAllQuestionQuestionAndLostPointDic(std::optional<ZBQAPointTexts> value) {
        allQuestionQuestionAndLostPointDic_ = std::move(value);
    }
    const std::vector<std::string>& questionNames() const { return questionNames_; }
    void setQuestionNames(std::vector<std::string> value) { questionNames_ = std::move(value); }
    const ValueArray& mineScorePercent() const { return mineScorePercent_; }
    void setMineScorePercent(ValueArray value) { mineScorePercent_ = std::move(value); }
    const ValueArray& classScorePercent() const { return classScorePercent_; }
    void setClassScorePercent(ValueArray value) { classScorePercent_ = std::move(value); }
    const ValueArray& gradeScorePercent() const { return gradeScorePercent_; }
    void setGradeScorePercent(ValueArray value) { gradeScorePercent_ = std::move(value); }
    const std::shared_ptr<ZBQASingleReportModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ZBQASingleReportModel> value) { model_ = std::move(value); }

private:
    std::shared_ptr<ZBExamModel> examModel_;
    std::shared_ptr<ZBSubjectScoreModel> subjectScoreModel_;
    std::string paperId_;
    std::string subject_;
    std::string name_;
    std::string realScore_;
    std::string classMaxScore_;
    std::string gradeMaxScore_;
    std::string classAvg_;
    std::string gradeAvg_;
    std::string defeatClassRankPersent_;
    std::string defeatGradeRankPersent_;
    long long scoreMedal_ = 0;
    long long progressMedal_ = 0;
    std::vector<std::string> subjectHistoryCompetence_;
    std::vector<std::string> subjectHistoryTime_;
    std::optional<std::string> competenceJudge_;
    std::optional<std::string> scoreAnalysisContrastJudge_;
    PointTable questionGetAndLostPointDic_;
    std::optional<ZBQAPointTexts> allQuestionQuestionAndLostPointDic_;
    std::vector<std::string> questionNames_;
    ValueArray mineScorePercent_;
    ValueArray classScorePercent_;
    ValueArray gradeScorePercent_;
    std::shared_ptr<ZBQASingleReportModel> model_;
};

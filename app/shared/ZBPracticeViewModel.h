#pragma once
// ZBPracticeViewModel: one self practice (type 1) or teacher tutoring (type 0) while it is previewed,
// answered, evaluated and reported. Every screen of the practice is handed the same object and changes it
// in place. It holds the problems (problem view models), their analyses, one answer record per problem,
// and derives what the screens show: counts and indexes of choice and free-answer problems, problems per
// knowledge point and per difficulty, knowledge levels before and after, result codes and points per
// problem, the introduction and result sentences, and the "submissions" text of the answer post. It also
// uploads the answer photos still on the device.
//
// A problem whose difficulty is outside 1 to 5, or that has no knowledge name, is left out of the
// difficulty and knowledge figures only; analyses beyond the problems are ignored. The submission is
// written by the JSON writer, so typed text of any kind goes out as typed. The upload sends only photo-
// library references ("assets-library://asset/...") that came from this device's answering, never a value
// an analysis brought, and changes the answers only when every photo uploaded.
//
// `answerArr`, `wrongItemIndexArr`, `singleRank`, `practiceContent` and `resultContent` are worked out on
// first read and kept; the result and point lists are worked out on every read, after the choice check.
//
// Threading: main thread only; not synchronised. The upload calls back on the main queue.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBPracticeModel.h"
#include "ZBPracticeProblemAnalysisModel.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBTutorModel.h"

class ZBPracticeViewModel {
public:
    using ProblemList = std::vector<std::shared_ptr<ZBPracticeProblemViewModel>>;
    using AnswerList = std::vector<std::shared_ptr<ZBPracticeProblemAnswerModel>>;
    using IndexList = std::vector<long>;
    using NumberDict = std::map<std::string, float>;

    enum PracticeType : long long { PracticeTypeTutor = 0, PracticeTypeSelf = 1 };
    enum ResultCode : int { ResultRight = 1, ResultHalfRight = 2, ResultWrong = 3 };

    explicit ZBPracticeViewModel(long long practiceType);

    long long praticeType() const { return praticeType_; }
    const std::string& praticeTypeString() const { return praticeTypeString_; }

    const std::shared_ptr<ZBPracticeModel>& focusPracticeModel() const { return focusPracticeModel_; }
    void setFocusPracticeModel(std::shared_ptr<ZBPracticeModel> practice);
    const std::shared_ptr<ZBTutorModel>& tutorModel() const { return tutorModel_; }
    void setTutorModel(std::shared_ptr<ZBTutorModel> tutor);
    const ProblemList& problemArr() const { return problemArr_; }
    void setProblemArr(ProblemList problems);
    const ZBPracticeProblemAnalysisModel::List& analysisArr() const { return analysisArr_; }
    void setAnalysisArr(ZBPracticeProblemAnalysisModel::List analyses);

    float simpleLostPoint() const { return simpleLostPoint_; }
    void setSimpleLostPoint(float value) { simpleLostPoint_ = value; }
    float middleLostPoint() const { return middleLostPoint_; }
    void setMiddleLostPoint(float value) { middleLostPoint_ = value; }
    float hardLostPoint() const { return hardLostPoint_; }
    void setHardLostPoint(float value) { hardLostPoint_ = value; }

    // From the record setters.
    const std::string& beginTime() const { return beginTime_; }
    const std::string& deadlineString() const { return deadlineString_; }
    const std::string& subjectName() const { return subjectName_; }

    // From setProblemArr.
    int selectNumber() const { return selectNumber_; }
    int subjectiveNumber() const { return subjectiveNumber_; }
    const IndexList& selectIndexArr() const { return selectIndexArr_; }
    const IndexList& subjectiveIndexArr() const { return subjectiveIndexArr_; }
    const std::vector<std::string>& knowledgeNameArr() const { return knowledgeNameArr_; }
    const std::map<std::string, int>& knowledgePointDict() const { return knowledgePointDict_; }
    const NumberDict& levelBeforeDict() const { return levelBeforeDict_; }
    const std::vector<int>& difficultDegreeArr() const { return difficultDegreeArr_; }

    // Worked out on first read.
    const AnswerList& answerArr();
    const IndexList& wrongItemIndexArr();
    double singleRank();
    const std::string& practiceContent();
    const std::string& resultContent();

    // Worked out on every read.
    std::string practiceId() const;
    NumberDict levelAfterDict() const;
    std::vector<int> problemResultArr();
    std::vector<float> problemScoreArr();
    std::vector<int> difficultDegreeRightArr();
    std::string answerString();

    bool isRightAnswerWithIndex(long index);
    void autoCheckSelection();
    void uploadSubjectiveImagesWithSuccess(std::function<void()> success, std::function<void()> failure);

    // The pure rules.
    static int resultCodeOfScore(const Value& score);
    static float pointsOfScore(const Value& score, std::size_t index);
    // The leading decimal digits of an id as an integer; 0 without any.
    static long long integerId(const std::string& id);
    // The letters of a rendered right answer: every character of its plain text.
    static std::vector<std::string> rightLettersOfParts(const std::vector<ZBPracticeProblemItems>& parts);
    static std::string introductionText(long long practiceType, const std::string& teacherName,
                                        const std::vector<std::string>& knowledgeNames, double singleRank,
                                        float simple, float middle, float hard);
    // Whether an answer item is a photo of this device's library.
    static bool isLocalPhoto(const std::string& value);

private:
    // Valid difficulty index 0 to 4 of a problem, or -1.
    static int difficultyIndex(const ZBPracticeProblemViewModel& problem);
    const std::vector<std::string>& rightLetters(long index);

    long long praticeType_;
    std::string praticeTypeString_;
    std::shared_ptr<ZBPracticeModel> focusPracticeModel_;
    std::shared_ptr<ZBTutorModel> tutorModel_;
    ProblemList problemArr_;
    ZBPracticeProblemAnalysisModel::List analysisArr_;
    float simpleLostPoint_ = 0, middleLostPoint_ = 0, hardLostPoint_ = 0;
    std::string beginTime_, deadlineString_, subjectName_;
    int selectNumber_ = 0, subjectiveNumber_ = 0;
    IndexList selectIndexArr_, subjectiveIndexArr_;
    std::vector<std::string> knowledgeNameArr_;
    std::map<std::string, int> knowledgePointDict_;
    NumberDict levelBeforeDict_;
    std::vector<int> difficultDegreeArr_ = std::vector<int>(5, 0);
    std::optional<AnswerList> answerArr_;
    std::optional<IndexList> wrongItemIndexArr_;
    std::optional<double> singleRank_;
    std::optional<std::string> practiceContent_, resultContent_;
    // Per problem, the right letters once worked out (renewed with the analyses).
    std::vector<std::optional<std::vector<std::string>>> rightLetters_;
    // Answer items an analysis brought: never uploaded.
    std::set<std::shared_ptr<ZBPracticeProblemAnswerItem>> analysisItems_;
};

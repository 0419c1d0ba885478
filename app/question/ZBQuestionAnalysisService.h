#pragma once
// ZBQuestionAnalysisService: the question analysis's requests and its reads of the stored rows. It is
// the only writer of the exam, subject-paper and question tables: the exam list replaces the exams and
// papers, a question list replaces the questions of one subject of one exam, a question detail fills one
// stored question in place. Each refresh writes in one transaction; a write that fails leaves the old
// rows and reports a storage failure. An answer whose `data` has the wrong kind (or holds elements that are
// not objects) stores nothing and fails with the server-error text; a missing `data` changes nothing and
// succeeds. The statistics call stores nothing and answers the points lost by difficulty with a summary.
// Every value goes into the local statements bound; rows come back in the order they were written.
//
// Threading: start on the main thread; the blocks run on the main queue, after the writes. The reads
// block the caller on the account database's queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBNetWorkError.h"
#include "ZBQAExamInfoModel.h"
#include "ZBQAQuestionModel.h"

class ZBSubjectScoreModel;

class ZBQuestionAnalysisService {
public:
    using Done = std::function<void()>;
    using Failure = std::function<void(const ZBNetWorkError&)>;
    using ExamList = std::vector<std::shared_ptr<ZBQAExamInfoModel>>;
    using QuestionList = std::vector<std::shared_ptr<ZBQAQuestionModel>>;

    static constexpr const char* listPath = "/v1/analysis/list";
    static constexpr const char* itemsPath = "/mapi/v1/analysis/items";
    static constexpr const char* questionPath = "/v1/analysis/question";
    static constexpr const char* questionStatPath = "/v1/analysis/question-stat";

    static void getAnalysisListSuccess(Done success, Failure failure);
    // The stored exams, the last written first, each with its papers in served order; none when empty.
    static std::optional<ExamList> fetchExamInfosFromDB();
    static void getQuestionListWithSubject(const std::string& subject, const std::string& examId,
                                           Done success, Failure failure);
    // The stored questions of a subject of an exam in served order (only the wrong ones unless `all`).
    static std::optional<QuestionList> fetchQuestionListFromDBWithSubjectName(const std::string& subject,
                                                                              const std::string& examId,
                                                                              bool all);
    // [sum of realScore, sum of score] of the stored questions; empty when there are none.
    static ValueArray fetchScoreSummaryWithSubjectName(const std::string& subject, const std::string& examId);
    static void getQuestionDetailInfoWithPaperId(const std::string& paperId, const std::string& questionId,
                                                 Done success, Failure failure);
    // The stored question once its detail is there (`myAnswer` set); none otherwise.
    static std::shared_ptr<ZBQAQuestionModel> fetchQuestionDetailInfoFromDBWithPaperId(
        const std::string& paperId, const std::string& questionId);
    // Success gets {"questionDetails", "simpleLostScore", "middleLostScore", "hardLostScore", "judge"}.
    static void getQuestionStatWithPaperId(const std::string& paperId,
                                           std::function<void(const Value&)> success, Failure failure);

    // What the calls do with an answer's `data` (nullptr when missing): store it, or the error to report.
    static std::optional<ZBNetWorkError> storeExamList(const Value* data);
    static std::optional<ZBNetWorkError> storeQuestionList(const Value* data, const std::string& subject,
                                                           const std::string& examId);
    static std::optional<ZBNetWorkError> storeQuestionDetail(const Value* data, const std::string& paperId,
                                                             const std::string& questionId);
    static std::optional<ZBNetWorkError> questionStatSummary(const Value* data, const std::string& paperId,
                                                             Value& summary);

    // The summary of the statistics call from the three lost-point sums and the paper's stored subject
    // row (empty without one).
    static std::string statJudge(float simple, float middle, float hard,
                                 const ZBSubjectScoreModel* subjectRow);
};

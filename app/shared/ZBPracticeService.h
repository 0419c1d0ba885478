#pragma once
// ZBPracticeService: the practice side's requests and table writes. It talks to "/v1/practices" for self
// practices ("specifics") and teacher tutorings ("mentorings"): weak knowledge points, the two lists,
// starting a practice, problems (kept seven days in the request framework's freshness cache), analyses
// and answer posts. It keeps the stored practices and tutorings in step with the server's lists while
// keeping each row's local phase, works out the points lost in the subject's last exam by question
// difficulty, and reads the sample practice from the resources.
//
// The list merge matches stored and fresh rows by id: a fresh row that is not final (a practice not
// submitted, a tutoring neither submitted nor marked) takes the stored phase and leaves its row alone; a
// final one is written, keeping a stored phase that is already further on; an unmatched one is written
// with its fresh phase.
//
// Ids go into the paths as one percent-encoded segment and only as plain tokens (letters, digits, "-",
// "_", "."); any other id fails the call without sending it. An answer whose `data` has the wrong shape
// stores nothing and fails with the server-busy text. An answer the store refuses to write (a read-only or
// full file) keeps the stored rows, is logged with the database's reason and fails with the storage error;
// the lists, the weak points and the start of a practice hand that failure the answered records too, which
// a screen shows instead of the stored rows it would otherwise read back.
//
// Threading: start on the main thread; every block runs on the main queue, after the table writes, which
// run there synchronously.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNetWorkError.h"
#include "ZBPracticeModel.h"
#include "ZBPracticeProblemAnalysisModel.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeProblemModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBTutorModel.h"

class ZBPracticeService {
public:
    using Done = std::function<void()>;
    using Failure = std::function<void(const ZBNetWorkError&)>;
    // The failed response's parsed body (empty when there is none), and the error.
    using ProblemFailure = std::function<void(const ValueArray& body, const ZBNetWorkError&)>;
    // The subject packages (empty when the first request failed), and the error.
    using ListFailure = std::function<void(const ValueArray& packages, const ZBNetWorkError&)>;

    struct TutorList {
        ZBTutorModel::List tutors;
        std::vector<std::string> content;  // index-parallel to `tutors` ("" where none was sent)
    };
    struct PracticeList {
        Value subjectPackage;  // the packages as delivered
        ZBPracticeModel::List practices;
        std::vector<std::string> content;  // index-parallel to `practices`
    };
    // Failures that also hand over what the service answered: the records as the success would have had
    // them when the store refused to write them (the storage error), so that a screen can still show them;
    // empty for any other failure. The list's `subjectPackage` is the packages as for ListFailure.
    using WeakKnowledgeFailure =
        std::function<void(const ZBKnowledgePointModel::List& answered, const ZBNetWorkError&)>;
    using TutorListFailure = std::function<void(const TutorList& answered, const ZBNetWorkError&)>;
    using PracticeListFailure = std::function<void(const PracticeList& answered, const ZBNetWorkError&)>;
    struct StartedPractice {
        std::shared_ptr<ZBPracticeModel> practiceModel;
        ZBPracticeProblemModel::List problemModelArr;
    };
    // A start that failed; when the service made the practice but the store refused it (the storage
    // error), `answered` holds it as the success would have had it, so that a screen can still offer it.
    using StartFailure = std::function<void(const StartedPractice& answered, const ZBNetWorkError&)>;
    struct LostPoints {
        double simple = 0, middle = 0, hard = 0;
    };
    enum Kind { KindTutor, KindPractice };

    static constexpr const char* weakKnowledgesPath = "/v1/practices/weak-knowledges";
    static constexpr const char* tutorListPath = "/v1/practices/mentorings/list";
    static constexpr const char* tutorPrefix = "/v1/practices/mentorings/";
    static constexpr const char* packageStatusPath = "/v1/practices/package-status";
    static constexpr const char* practiceListPath = "/v1/practices/specifics/list";
    static constexpr const char* startPracticePath = "/v1/practices/specifics";
    static constexpr const char* practicePrefix = "/v1/practices/specifics/";
    static constexpr unsigned long problemFreshness = 604800;  // seven days
    // The message of the lost-points failure when no score of the subject is stored.
    static constexpr const char* noStoredScoreMessage = "自己定义的容错处理";

    static void getWeakKnowledgesWithSuccess(Done success, Failure failure);
    static void getWeakKnowledgesWithSuccess(Done success, WeakKnowledgeFailure failure);
    static void getTutorListWithSuccess(std::function<void(const TutorList&)> success, Failure failure);
    static void getTutorListWithSuccess(std::function<void(const TutorList&)> success,
                                        TutorListFailure failure);
    static void getTutorProblemWithTutorId(const std::string& tutorId,
                                           std::function<void(const ZBPracticeProblemModel::List&)> success,
                                           ProblemFailure failure);
    static void getTutorAnalysisWithTutorId(
        const std::string& tutorId, bool needAnalysis,
        std::function<void(const ZBPracticeProblemAnalysisModel::List&)> success, Failure failure);
    static void postTutorAnswerWithTutorId(const std::string& tutorId, const Value& parameters, Done success,
                                           Failure failure);
    static void getPracticeListWithSuccess(std::function<void(const PracticeList&)> success,
                                           ListFailure failure);
    static void getPracticeListWithSuccess(std::function<void(const PracticeList&)> success,
                                           PracticeListFailure failure);
    static void startPracticeProblemWithSubject(const std::string& subject,
                                                std::function<void(const StartedPractice&)> success,
                                                Failure failure);
    static void startPracticeProblemWithSubject(const std::string& subject,
                                                std::function<void(const StartedPractice&)> success,
                                                StartFailure failure);
    static void getPracticeProblemWithPracticeId(
        const std::string& practiceId, std::function<void(const ZBPracticeProblemModel::List&)> success,
        ProblemFailure failure);
    static void getPracticeAnalysisWithPracticeId(
        const std::string& practiceId, bool needAnalysis,
        std::function<void(const ZBPracticeProblemAnalysisModel::List&)> success, Failure failure);
    static void postPracticeAnswerWithPracticeId(const std::string& practiceId, const Value& parameters,
                                                 Done success, Failure failure);
    static void getReportLostPointWithSubject(const std::string& subject,
                                              std::function<void(const LostPoints&)> success,
                                              Failure failure);
    static std::vector<std::shared_ptr<ZBPracticeProblemViewModel>>
    getPracticeProblemViewModelsWithProblemModels(const ZBPracticeProblemModel::List& problemModels);
    static ZBPracticeProblemModel::List getExampleProblem();
    static ZBPracticeProblemAnalysisModel::List getExampleAnalysis();

    // Stored rows the list screens show offline and check before starting a practice.
    // The stored practices and tutorings, newest first.
    static ZBPracticeModel::List fetchStoredPractices();
    static ZBTutorModel::List fetchStoredTutors();
    // Whether a practice of the subject is stored and not yet submitted.
    static bool hasUnsubmittedPracticeWithSubject(const std::string& subject);
    // The number of stored knowledge points of the subject, and of all subjects.
    static long knowledgePointCountWithSubject(const std::string& subject);
    static long long knowledgePointCount();

    // The answering screen's rows: the stored answers of a practice (or tutoring) in row order, the write
    // of one answer (its row replaced), and the move of a practice or tutoring shown for the first time
    // from phase 1 to 2 (written; any other phase is left as it is), and the move of one whose answers the
    // service took to phase 3 (written). A write the store refuses is logged with the database's reason
    // and answers the storage error; a copy of the record as it was then stays kept and is written at the
    // next write to the account's file (the next answer, leaving the practice, a submission), or as the file
    // closes, so nothing answered is lost once there is room again. Until then the stored answers are read
    // with the kept ones in place of their problems' rows (those without a row after the rows), so that a
    // practice continued meanwhile shows, and writes back, what was answered last.
    static ZBPracticeProblemAnswerModel::List fetchStoredAnswersOfPractice(const std::string& practiceId);
    static std::optional<ZBNetWorkError> saveAnswer(
        const std::shared_ptr<ZBPracticeProblemAnswerModel>& answer);
    static std::optional<ZBNetWorkError> markStarted(ZBPracticeModel& practice);
    static std::optional<ZBNetWorkError> markStarted(ZBTutorModel& tutor);
    static std::optional<ZBNetWorkError> markSubmitted(ZBPracticeModel& practice);
    static std::optional<ZBNetWorkError> markSubmitted(ZBTutorModel& tutor);

    // The steps of the list answer: the practices of `data` mapped, phased and merged into `list`; the
    // error to report (nothing stored) when `data` is no array of objects.
    static std::optional<ZBNetWorkError> practiceListFromData(const Value* data, PracticeList& list);
    // The pure steps.
    // "<prefix><id><suffix>" with the id as one encoded segment; none for an id that is no plain token.
    static std::optional<std::string> pathWithId(const std::string& prefix, const std::string& id,
                                                 const std::string& suffix);
    // The fresh rows with their merged phases, written as the merge decides (see above), in one
    // transaction; a write the store refuses keeps the stored rows and answers the storage error.
    static std::optional<ZBNetWorkError> mergePractices(const ZBPracticeModel::List& fresh);
    static std::optional<ZBNetWorkError> mergeTutors(const ZBTutorModel::List& fresh);
    // The lost points of a question-stat answer's "questionStats".
    static LostPoints lostPointsOfQuestionStats(const Value& questionStats);
    // The last stored subject score whose subject contains the name (bound, "%" and "_" taken literally).
    static std::optional<std::string> lastPaperIdOfSubject(const std::string& subject);
    // The "data" array of a sample resource file; empty when unreadable.
    static Value exampleData(const std::string& resourceName);
};

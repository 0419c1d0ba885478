#pragma once
// ZBScoreRankService: the one door to the student's exam results. It fetches every exam with its subject
// papers (the full-score refresh, in two forms), reads the stored exams in the shapes the screens need,
// asks for the class-crossing rank (kept in its own table) and the score simulation, and counts the
// medals. Every table access binds its values.
//
// The two refresh forms:
// - asynchronous (score query list, score detail): the request starts from "zbdatabase_queue"; the answer
//   is parsed, derived and written in one transaction there, the teacher-comment flags are updated on the
//   main queue, then success runs.
// - synchronous (score tab, rank tools, reports): the exams are derived on the main queue and handed to
//   success at once, oldest first, with whether the newest exam changed; the rewrite then runs in one
//   transaction on "zbdatabase_queue". The stored comment counts are kept and the flags left alone.
// An answer whose `data` is missing or malformed is a failure in both forms: nothing is written. A rewrite
// the store refuses (a read-only or full file) keeps the stored tables and is logged with the database's
// reason; the asynchronous form then fails with the storage error instead of succeeding. Table
// rewrites all queue on "zbdatabase_queue", so refreshes never interleave.
//
// Threading: the refreshes and network calls start from the main thread and run their blocks on the main
// queue. The stored reads and `fetchAllMedal` run on the calling queue and wait for the database's queue.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBExamModel.h"
#include "ZBNetWorkError.h"
#include "ZBOtherClassIndexModel.h"
#include "ZBScoreSimulation.h"

class ZBScoreRankService {
public:
    using ExamList = std::vector<std::shared_ptr<ZBExamModel>>;
    using Failure = std::function<void(const ZBNetWorkError&)>;
    using SyncSuccess = std::function<void(const ExamList& examsOldestFirst, bool changed)>;
    // Medal kind key → counts as decimal texts (four score medals, three progress medals).
    using MedalCounts = std::map<std::string, std::vector<std::string>>;

    static constexpr const char* fullScorePath = "/mapi/v1/score/full-score";
    static constexpr const char* rankPath = "/v1/score/rank";
    static constexpr const char* simulationPath = "/v1/score/simulation";
    // Failure codes of the full-score request: no exams for the account (both tables are emptied), no
    // phone bound, no student bound.
    static constexpr long long noExamsCode = 1;
    static constexpr long long noPhoneCode = 10;
    static constexpr long long noStudentCode = 11;
    // Posted on the main queue (object nil) once a refresh or `removeAllExamInfos` has written the stored
    // exams: the screens that read them (and show nothing of the answer itself) read them again.
    static constexpr const char* examsStoredNotification = "考试成绩已写入本地";

    // ---- The full-score refresh.
    static void getExamInfosAsyncWithSuccess(std::function<void()> success, Failure failure);
    // The answer goes to `success` at once and the tables are rewritten behind it; a rewrite the store
    // refuses keeps the stored exams and reaches `refused` (on the main thread) with the storage error.
    static void getExamInfosSyncWithSuccess(SyncSuccess success, Failure failure, Failure refused = nullptr);
    // The asynchronous form's work on an answer's `data`, without the request: writes the tables and
    // updates the comment flags. False (nothing written) for a malformed `data` or a write the store
    // refused (logged). Runs on the caller's
    // thread; call it on the main thread (the flags live there).
    static bool storeExamInfos(const Value& data);
    // Empties the exam and subject tables, queued behind any rewrite on "zbdatabase_queue"; refused by the
    // store, the tables stay and `refused` hears it on the main thread.
    static void removeAllExamInfos(Failure refused = nullptr);

    // ---- The medal rules.
    static long long calculateScoreMedalWithGradeRankPersent(const Value& gradeRankPersent);
    static long long calculateProgressMedalWithClassRank(const Value& classRank,
                                                         const Value* previousClassRank);
    // The "classRank" of a served exam or subject object, or none.
    static const Value* calculatePreviousClassRank(const Value& object);

    // ---- Stored exams.
    // Oldest first, no subjects attached.
    static ExamList fetchTotalScoreInfos();
    // The newest stored exam, no subjects attached; nullptr when none is stored.
    static std::shared_ptr<ZBExamModel> fetchNewestExamInfo();
    // How many exams are stored.
    static long storedExamCount();
    // Newest first, each with its subjects in served order.
    static ExamList fetchAllExamInfo();
    // The exam with its subjects and the rank changes against the previous exam; nullptr when not stored.
    static std::shared_ptr<ZBExamModel> fetchExamInfoWithExamId(const std::string& examId);
    // As above, and each subject compared with the same subject of the previous exam.
    static std::shared_ptr<ZBExamModel> fetchExamAnalyticInfoWithExamId(const std::string& examId);

    // ---- Class-crossing rank and score simulation.
    // An answer without `data` keeps the table and succeeds; `data` that is not an array fails and keeps it.
    static void getRankOtherClassWithExamId(const std::string& examId, const Value& score,
                                            std::function<void()> success, Failure failure);
    // The rewrite of the class-crossing table from an answer's `data` (absent or null: kept, no error; not
    // an array: kept, the server-busy error; a write the store refuses: kept, the storage error).
    static std::optional<ZBNetWorkError> storeRankOtherClass(const std::string& examId, const Value* data);
    // A simulation from an answer's `data`; nullptr with fewer than three values.
    static std::shared_ptr<ZBScoreSimulation> simulationFromData(const Value& data);
    static ZBOtherClassIndexModel::List fetchRankOtherClassWithExamId(const std::string& examId);
    // An answer with fewer than three values fails; a null or non-numeric value stays missing.
    static void getScoreSimulationWithExamId(
        const std::string& examId, const std::string& paperId, long long value, int type,
        const std::string& className, std::function<void(const std::shared_ptr<ZBScoreSimulation>&)> success,
        Failure failure);

    // ---- Medal counts: "scoreMedal", "scoreProgressMedal", "subjectScoreMedal", "subjectProgressMedal".
    static MedalCounts fetchAllMedal();

    // "%-5.1f" of a score difference taken in single precision.
    static std::string scoreDifferenceText(const Value& score, const Value& previousScore);
};

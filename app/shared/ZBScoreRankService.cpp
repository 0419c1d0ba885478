/*
 * Fetches exam results, class-crossing ranks and score simulations over HTTP, rewrites the local
 * tables from the answers, and reads the stored rows back with subjects, rank changes and medal
 * counts attached. Parsing, deriving and storing exams is delegated to `ZBScoreRefresh`; this code
 * decides on which queue each step runs and which callback hears the result. Exam rows are kept
 * newest first, and the reads rely on it: the smallest Id is the newest exam and Id + 1 is the one
 * before it. Stored results are announced on the main queue through `examsStoredNotification`.
 */
#include "ZBScoreRankService.h"

#include <cstdio>

#include "Dispatch.h"
#include "NSNotificationCenter.h"
#include "SQLiteDatabase.h"
#include "ZBApplicationContext.h"
#include "ZBHttpUtility.h"
#include "ZBScoreRefresh.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableRefresh.h"

namespace {

std::shared_ptr<DispatchQueue> databaseQueue() {
    return ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
        "zbdatabase_queue");
}

// The failure of an answer that came with the envelope but without usable data.
ZBNetWorkError malformedAnswer() {
    return ZBNetWorkError::serverAnswerWithoutEnvelope(ZBNetWorkError::noAnswerError());
}

// Calling an empty `std::function` throws, so a missing failure callback is replaced by one that
// does nothing and the request code can call it unconditionally.
ZBScoreRankService::Failure orNothing(ZBScoreRankService::Failure failure) {
    if (failure) return failure;
    return [](const ZBNetWorkError&) {};
}

// A missing id is bound as null. In SQL `examId = NULL` matches no row, so the query finds nothing
// rather than failing.
Value idValue(const std::optional<std::string>& id) {
    return id ? Value(*id) : Value();
}

std::vector<std::shared_ptr<ZBSubjectScoreModel>> subjectsOf(const std::string& examId) {
    return ZBSubjectScoreModel::excuteQueryWithCriteria("where examId = ? order by id ", {Value(examId)});
}

std::shared_ptr<ZBExamModel> storedExam(const std::string& examId) {
    auto exams = ZBExamModel::excuteQueryWithCriteria("where examId = ? ", {Value(examId)});
    return exams.empty() ? nullptr : exams.front();
}

// Rank changes of `exam` against the exam stored after it (the previous one), which it answers.
std::shared_ptr<ZBExamModel> attachRankChanges(ZBExamModel& exam) {
    // Depends on the newest-first order and on consecutive Ids: for the exam in row 3 the previous
    // exam is row 4. A change to how Ids are assigned has to be carried over here.
    auto previous = ZBExamModel::objectWithId(exam.Id() + 1);
    // Previous minus current, so a positive change is a climb: from rank 12 to rank 8 gives 4. The
    // oldest stored exam has nothing to compare with and gets 0.
    exam.setClassRankChange(
        previous ? previous->classRank().longLongValue() - exam.classRank().longLongValue() : 0);
    exam.setGradeRankChange(
        previous ? previous->gradeRank().longLongValue() - exam.gradeRank().longLongValue() : 0);
    return previous;
}

// Tells, on the main queue, that the stored exams were written again.
void tellExamsStored() {
    DispatchQueue::main()->async(
        [] { NSNotificationCenter::defaultCenter().post(ZBScoreRankService::examsStoredNotification); });
}

// Fills `slots` from a grouped count query, where `column` must be the medal column the query
// selects. Slots without a matching row keep the text they came with.
void countMedals(const std::string& sql, const std::string& column, std::vector<std::string>& slots) {
    for (const auto& row : ZBExamModel::excuteQueryWithSql(sql)) {
        auto medal = row.find(column);
        auto count = row.find("count");
        // Rows without a medal form a group of their own under null, which belongs to no slot.
        if (medal == row.end() || medal->second.isNull() || count == row.end()) continue;
        const long long kind = medal->second.longLongValue();
        // Medal kinds start at 1 and slots at 0: a row with kind 2 and count 5 puts "5" into
        // slots[1]. Kind 0 and kinds past the last slot are skipped, which keeps the index inside
        // the vector.
        if (kind < 1 || kind > static_cast<long long>(slots.size())) continue;
        slots[kind - 1] = count->second.stringValue();
    }
}

}  // namespace

void ZBScoreRankService::getExamInfosAsyncWithSuccess(std::function<void()> success, Failure failure) {
    databaseQueue()->async([success, failure] {
        ZBHttpUtility::GET(
            fullScorePath, Value(),
            [success, failure](const Value& response) {
                auto exams = ZBScoreRefresh::examObjects(response["data"]);
                if (!exams) {
                    failure(malformedAnswer());
                    return;
                }
                // The answer is handled outside the database queue, so the write is queued there
                // again and the parsed exams move into the block.
                databaseQueue()->async([exams = std::move(*exams), success, failure] {
                    ZBScoreRefresh::CommentFacts facts;
                    auto stored = ZBScoreRefresh::storeServedExams(exams, facts);
                    // `stored` holds the error of a refused write, so a filled value means failure
                    // and an empty one success.
                    DispatchQueue::main()->async([facts, stored, success, failure] {
                        if (stored) {
                            failure(*stored);
                            return;
                        }
                        // The comment flags are updated and the notification is posted before
                        // `success` runs, so its code finds both done.
                        ZBScoreRefresh::applyCommentNotices(facts);
                        NSNotificationCenter::defaultCenter().post(examsStoredNotification);
                        success();
                    });
                });
            },
            failure);
    });
}

namespace {
// A refusal of a rewrite behind an answer, to the screen that asked for it on the main thread.
void tellRefusal(const std::optional<ZBNetWorkError>& refusal, const ZBScoreRankService::Failure& refused) {
    if (!refusal || !refused) return;
    // The error is copied into the block because the caller's `refusal` may be gone by the time
    // the main queue runs it.
    DispatchQueue::main()->async([error = *refusal, refused] { refused(error); });
}
}  // namespace

void ZBScoreRankService::getExamInfosSyncWithSuccess(SyncSuccess success, Failure failure, Failure refused) {
    ZBHttpUtility::GET(
        fullScorePath, Value(),
        [success, failure, refused](const Value& response) {
            auto exams = ZBScoreRefresh::examObjects(response["data"]);
            if (!exams) {
                failure(malformedAnswer());
                return;
            }
            auto newestFirst = ZBScoreRefresh::deriveExams(*exams);
            // Asked before the rewrite is queued; afterwards the stored newest exam could already
            // be the one from this answer. An empty list counts as changed, and testing it first
            // keeps `front()` off an empty vector.
            const bool changed =
                newestFirst.empty() || ZBScoreRefresh::newestExamChanged(*newestFirst.front());
            ExamList toWrite;
            // The write block gets its own copy of each exam, since the screens receive the
            // originals through `success` and may use them while the database queue is writing.
            for (const auto& exam : newestFirst) toWrite.push_back(std::make_shared<ZBExamModel>(*exam));
            // The screens show the answer itself; a rewrite the store refuses keeps the stored exams.
            databaseQueue()->async([exams = std::move(*exams), toWrite = std::move(toWrite), refused] {
                const auto refusal = ZBScoreRefresh::storeDerivedExams(exams, toWrite);
                if (!refusal) tellExamsStored();
                tellRefusal(refusal, refused);
            });
            // Reverse iterators turn the newest-first list into the oldest-first order the
            // callback expects. The call doesn't wait for the rewrite, so stored reads made inside
            // `success` may still see the earlier rows.
            success(ExamList(newestFirst.rbegin(), newestFirst.rend()), changed);
        },
        failure);
}

bool ZBScoreRankService::storeExamInfos(const Value& data) {
    auto exams = ZBScoreRefresh::examObjects(data);
    if (!exams) return false;
    ZBScoreRefresh::CommentFacts facts;
    // A returned error means the store refused the write; the comment notices are then skipped, so
    // the flags don't run ahead of the tables.
    if (ZBScoreRefresh::storeServedExams(*exams, facts)) return false;
    ZBScoreRefresh::applyCommentNotices(facts);
    return true;
}

void ZBScoreRankService::removeAllExamInfos(Failure refused) {
    databaseQueue()->async([refused] {
        // This exit is silent: neither the notification nor `refused` follows.
        if (!ModelObject::queueFor(ZBExamModel::cls())) return;  // signed out: nothing is stored
        ZBTableRefresh refresh(ZBExamModel::cls());
        // Both tables are emptied in one run, so exams and their subjects go together or stay
        // together.
        refresh.removeAll(ZBExamModel::cls()).removeAll(ZBSubjectScoreModel::cls());
        if (!refresh.run()) {
            tellRefusal(refresh.storageError(), refused);
            return;
        }
        tellExamsStored();
    });
}

long long ZBScoreRankService::calculateScoreMedalWithGradeRankPersent(const Value& gradeRankPersent) {
    return ZBScoreRefresh::scoreMedal(gradeRankPersent);
}

long long ZBScoreRankService::calculateProgressMedalWithClassRank(const Value& classRank,
                                                                  const Value* previousClassRank) {
    return ZBScoreRefresh::progressMedal(classRank, previousClassRank);
}

const Value* ZBScoreRankService::calculatePreviousClassRank(const Value& object) {
    return object.find("classRank");
}

ZBScoreRankService::ExamList ZBScoreRankService::fetchTotalScoreInfos() {
    // Descending Id is oldest first, because the newest exam has the smallest Id.
    return ZBExamModel::listAllObjectsDescOrderby("Id");
}

std::shared_ptr<ZBExamModel> ZBScoreRankService::fetchNewestExamInfo() {
    // Exams are stored newest first: the newest has the smallest Id.
    auto exams = ZBExamModel::excuteQueryWithCriteria("order by Id limit 1");
    return exams.empty() ? nullptr : exams.front();
}

long ZBScoreRankService::storedExamCount() {
    return ZBExamModel::count();
}

ZBScoreRankService::ExamList ZBScoreRankService::fetchAllExamInfo() {
    auto exams = ZBExamModel::listAllObjects();
    // Runs one subject query per exam, so the cost grows with the number of stored exams.
    for (const auto& exam : exams) exam->setSubjectScoreModels(subjectsOf(exam->examId().value_or("")));
    return exams;
}

std::shared_ptr<ZBExamModel> ZBScoreRankService::fetchExamInfoWithExamId(const std::string& examId) {
    auto exam = storedExam(examId);
    if (!exam) return nullptr;
    exam->setSubjectScoreModels(subjectsOf(examId));
    // Only the side effect on `exam` is wanted here; the previous exam it returns is used by
    // `fetchExamAnalyticInfoWithExamId`.
    attachRankChanges(*exam);
    return exam;
}

std::shared_ptr<ZBExamModel> ZBScoreRankService::fetchExamAnalyticInfoWithExamId(const std::string& examId) {
    auto exam = storedExam(examId);
    if (!exam) return nullptr;
    auto subjects = subjectsOf(examId);
    // Done before the check for subjects, so an exam without subject rows still comes back with
    // its own rank changes.
    auto previous = attachRankChanges(*exam);
    if (subjects.empty()) return exam;
    // The previous exam's rows by subject name. Rows without a name are left out, and if a name
    // repeats the last row read wins. Without a previous exam the map stays empty and each subject
    // takes the "--" branch below.
    std::map<std::string, std::shared_ptr<ZBSubjectScoreModel>> earlier;
    if (previous) {
        for (const auto& row : ZBSubjectScoreModel::excuteQueryWithCriteria("where examId = ? ",
                                                                            {idValue(previous->examId())})) {
            if (row->subject()) earlier[*row->subject()] = row;
        }
    }
    for (const auto& subject : subjects) {
        // A subject without a name is treated like one the previous exam didn't have: no score
        // comparison and a rank change of 0.
        auto found = subject->subject() ? earlier.find(*subject->subject()) : earlier.end();
        if (found == earlier.end()) {
            subject->setComparePreviousScore("--");
            subject->setClassRankChange(0);
            continue;
        }
        // The score is current minus previous while the rank below is previous minus current, so a
        // positive value means improvement in both. From 85.5 points and rank 10 to 92 points and
        // rank 7 gives 6.5 and 3.
        subject->setComparePreviousScore(
            scoreDifferenceText(subject->realScore(), found->second->realScore()));
        subject->setClassRankChange(found->second->classRank().longLongValue() -
                                    subject->classRank().longLongValue());
    }
    exam->setSubjectScoreModels(std::move(subjects));
    return exam;
}

void ZBScoreRankService::getRankOtherClassWithExamId(const std::string& examId, const Value& score,
                                                     std::function<void()> success, Failure failure) {
    auto failed = orNothing(std::move(failure));
    ZBHttpUtility::GET(
        rankPath, Value{{"examId", examId}, {"score", score}},
        [examId, success, failed](const Value& response) {
            // A returned error is the only failure; an answer without `data` comes back empty and
            // therefore reaches `success`.
            if (auto error = storeRankOtherClass(examId, response.find("data"))) {
                failed(*error);
                return;
            }
            if (success) success();
        },
        failed);
}

std::optional<ZBNetWorkError> ZBScoreRankService::storeRankOtherClass(const std::string& examId,
                                                                      const Value* data) {
    if (!data || data->isNull()) return std::nullopt;
    if (!data->isArray()) return malformedAnswer();
    ZBTableRefresh refresh(ZBOtherClassIndexModel::cls());
    // The whole table is cleared, not just this exam's rows, so after a rewrite it holds the ranks
    // of one exam and a fetch for another examId finds none. An empty array leaves the table
    // empty.
    refresh.removeAll(ZBOtherClassIndexModel::cls());
    for (const Value& element : data->array()) {
        // An element of the wrong shape is dropped by itself; the rest of the answer is still
        // stored.
        if (!element.isDictionary()) continue;
        auto row = std::make_shared<ZBOtherClassIndexModel>();
        ZBScoreRefresh::mapServedObject(*row, element);
        // Set after the mapping so that the requested examId wins over one in the served object,
        // since `fetchRankOtherClassWithExamId` looks rows up by it.
        row->setExamId(examId);
        refresh.write(row);
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

std::shared_ptr<ZBScoreSimulation> ZBScoreRankService::simulationFromData(const Value& data) {
    // The values are told apart by position alone: real score, class rank, grade rank. Further
    // elements are ignored.
    if (!data.isArray() || data.size() < 3) return nullptr;
    // Null and text that is no number stay missing.
    auto number = [](const Value& served) { return ZBScoreRefresh::readNumber(served).value_or(Value()); };
    auto simulation = std::make_shared<ZBScoreSimulation>();
    simulation->setRealScore(number(data[0]));
    simulation->setClassRank(number(data[1]));
    simulation->setGradeRank(number(data[2]));
    return simulation;
}

ZBOtherClassIndexModel::List ZBScoreRankService::fetchRankOtherClassWithExamId(const std::string& examId) {
    return ZBOtherClassIndexModel::excuteQueryWithCriteria("where examId = ? order by id", {Value(examId)});
}

void ZBScoreRankService::getScoreSimulationWithExamId(
    const std::string& examId, const std::string& paperId, long long value, int type,
    const std::string& className, std::function<void(const std::shared_ptr<ZBScoreSimulation>&)> success,
    Failure failure) {
    auto failed = orNothing(std::move(failure));
    Value params{{"examId", examId},
                 {"paperId", paperId},
                 {"value", Value(value)},
                 {"type", Value(type)},
                 {"className", className}};
    ZBHttpUtility::GET(
        simulationPath, params,
        [success, failed](const Value& response) {
            auto simulation = simulationFromData(response["data"]);
            if (!simulation) {
                failed(malformedAnswer());
                return;
            }
            if (success) success(simulation);
        },
        failed);
}

ZBScoreRankService::MedalCounts ZBScoreRankService::fetchAllMedal() {
    // Every slot starts at "0" because a grouped query returns no row for a medal nobody holds.
    // The vector sizes also set the highest kind `countMedals` accepts.
    MedalCounts counts{{"scoreMedal", std::vector<std::string>(4, "0")},
                       {"scoreProgressMedal", std::vector<std::string>(3, "0")},
                       {"subjectScoreMedal", std::vector<std::string>(4, "0")},
                       {"subjectProgressMedal", std::vector<std::string>(3, "0")}};
    countMedals("select scoreMedal,count(scoreMedal) count from ZBExamModel group by scoreMedal ",
                "scoreMedal", counts["scoreMedal"]);
    countMedals("select progressMedal,count(progressMedal) count from ZBExamModel group by progressMedal ",
                "progressMedal", counts["scoreProgressMedal"]);
    // Subjects use the same column names as exams, so the table in the query and the result key
    // are what separate the two sets of counts.
    countMedals("select scoreMedal,count(scoreMedal) count from ZBSubjectScoreModel group by scoreMedal ",
                "scoreMedal", counts["subjectScoreMedal"]);
    countMedals(
        "select progressMedal,count(progressMedal) count from ZBSubjectScoreModel group by progressMedal ",
        "progressMedal", counts["subjectProgressMedal"]);
    return counts;
}

std::string ZBScoreRankService::scoreDifferenceText(const Value& score, const Value& previousScore) {
    // Each score is narrowed to single precision before the subtraction, so the difference carries
    // single-precision rounding.
    const float difference =
        static_cast<float>(score.doubleValue()) - static_cast<float>(previousScore.doubleValue());
    char text[64];
    // Left-aligned and padded to five characters: 6.5 becomes "6.5" with two trailing spaces,
    // -12.5 fills the width. A gain gets no plus sign. The largest float has 39 digits before the
    // point, so 64 bytes are enough.
    std::snprintf(text, sizeof text, "%-5.1f", static_cast<double>(difference));
    return text;
}

#pragma once
// ZBScoreRefresh: the parse–derive–store step of the full-score refresh, apart from the request. It checks
// the answer's `data` (an array of exam objects, newest first), maps the served objects onto
// ZBExamModel and ZBSubjectScoreModel (numbers sent as text read as numbers, unreadable text as 0),
// derives the differences, rank and defeat shares, advantage and disadvantage subjects and medals, and
// rewrites the exam table (emptied, newest exam `Id` 1) and the subject rows (inserted or replaced, never
// deleted) in one transaction, so a reader sees the tables before or after a refresh, never between; a
// write the store refuses (a read-only or full file) keeps the tables as they were and fails as storage.
//
// The rules for bad numbers: a rank share over a size of 0 or none is 0; a defeat share with a size of 1
// or less, or without a rank, is 0, and a defeat share stays within [0, 1].
//
// Threading: the store functions block their caller until the transaction has run on the account
// database's queue (the service calls them on "zbdatabase_queue"); `applyCommentNotices` touches the
// account's preference record and runs on the main thread. The rules are pure.
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBExamModel.h"
#include "ZBNetWorkError.h"

class ModelObject;
class SQLiteDatabase;

class ZBScoreRefresh {
public:
    using ExamList = std::vector<std::shared_ptr<ZBExamModel>>;

    // What the comment flags need of one subject paper: the served comment count and the stored row's.
    struct SubjectComments {
        long long served = 0;
        bool stored = false;
        long long storedCount = 0;
    };
    struct ExamComments {
        std::string examId;
        std::vector<SubjectComments> subjects;
    };
    using CommentFacts = std::vector<ExamComments>;

    // The exam objects of `data`: none when it is not an array or holds a non-object. Exams without an
    // `examId` are left out; of a repeated `examId` the first is kept.
    static std::optional<ValueArray> examObjects(const Value& data);

    // The asynchronous form's step: rewrites both tables from the exam objects (subjects with the served
    // comment counts) and fills what the comment flags need. A write that fails keeps both tables, leaves
    // `facts` empty and answers the storage error.
    static std::optional<ZBNetWorkError> storeServedExams(const ValueArray& exams, CommentFacts& facts);
    // The flag rules on the signed-in account's `examShowNotice` (main thread).
    static void applyCommentNotices(const CommentFacts& facts);

    // The synchronous form: the exams with their derived values, newest first, no subjects attached.
    static ExamList deriveExams(const ValueArray& exams);
    // Its write step: the same rewrite, the subjects keeping the stored comment counts. Writes the
    // `derived` objects themselves (their `Id` changes): hand it copies of what a caller still holds. A
    // write that fails keeps both tables and answers the storage error.
    static std::optional<ZBNetWorkError> storeDerivedExams(const ValueArray& exams, const ExamList& derived);
    // Whether `newest` differs from its stored row; copies the row's `Id` into it (0 when none).
    static bool newestExamChanged(ZBExamModel& newest);

    // The rules.
    static Value rankShare(const Value& rank, const Value& size);
    static Value defeatShare(const Value& size, const Value& rank);
    static long long scoreMedal(const Value& gradeRankShare);
    // `previousClassRank` null or missing: no previous exam, medal 0.
    static long long progressMedal(const Value& classRank, const Value* previousClassRank);

    // Sets every property whose key the served object holds (numbers normalised by `servedNumber`).
    static void mapServedObject(ModelObject& record, const Value& object);
    // Writes the record by content ("insert or replace", so a row with the same unique key is replaced) on
    // a database the caller holds inside a transaction; sets its `Id` on success.
    static bool insertOrReplace(SQLiteDatabase& db, ModelObject& record);
    // A served number: numbers as they are, a text holding a number as that number, null as null, anything
    // else as 0.
    static Value servedNumber(const Value& value);
    // A number, or a text holding one, as a number; none for anything else.
    static std::optional<Value> readNumber(const Value& value);
};

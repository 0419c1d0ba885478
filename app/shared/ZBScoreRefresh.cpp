/*
 * Filters the served exams, derives their values and writes them with their subjects to the
 * account database. The list from examObjects takes one of two paths: storeServedExams derives and
 * writes in one pass and collects the counts that applyCommentNotices needs afterwards, while
 * deriveExams computes the exam values first and storeDerivedExams writes them later from the same
 * list. Both paths share the derive helpers and go through rewriteTables. The list has to stay
 * newest first, because progress is measured against the entry that follows.
 */
#include "ZBScoreRefresh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "AuthorizationCenter.h"
#include "ModelObject.h"
#include "SQLiteResultSet.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableRefresh.h"

namespace {

const std::string kBaseName = "ModelObject";

// Shares and differences are computed in single precision, and the limits in scoreMedal depend on
// that rounding, so widening this to double would change medals.
float single(const Value& value) {
    return static_cast<float>(value.doubleValue());
}

bool hasExamId(const Value& exam) {
    const Value* id = exam.find("examId");
    return id && !id->isNull() && !id->stringValue().empty();
}

// The advantage and disadvantage subjects: of the subjects at least 0.05 above (below) the total's defeat
// share, the first with the highest (lowest) share.
class SubjectPicker {
public:
    // With an exam share of 0.60, a subject at 0.70 is a candidate for advantage and one at 0.40
    // for disadvantage, while 0.62 is neither. The strict comparisons with best_ and worst_ keep
    // the earlier subject on a tie.
    void consider(float subjectShare, float examShare, const Value& subjectName) {
        const double above = static_cast<float>(subjectShare - examShare);
        const double below = static_cast<float>(examShare - subjectShare);
        if (above >= 0.05 && subjectShare > best_) {
            best_ = subjectShare;
            advantage_ = nameOf(subjectName);
        } else if (below >= 0.05 && subjectShare < worst_) {
            worst_ = subjectShare;
            disAdvantage_ = nameOf(subjectName);
        }
    }
    void applyTo(ZBExamModel& exam) const {
        // A side with no candidate shows "-", and so does one whose winning subject has a null or
        // empty name, because that subject still moves the limit.
        exam.setAdvantageSubject(advantage_.value_or("-"));
        exam.setDisAdvantageSubject(disAdvantage_.value_or("-"));
    }

private:
    static std::optional<std::string> nameOf(const Value& name) {
        if (name.isNull() || name.stringValue().empty()) return std::nullopt;
        return name.stringValue();
    }
    float best_ = FLT_MIN;
    float worst_ = FLT_MAX;
    std::optional<std::string> advantage_, disAdvantage_;
};

// The order matters at the end: scoreMedal reads the gradeRankPersent set a few lines earlier.
// `previous` is the raw object of the next older exam, or null for the oldest one, which then gets
// progress medal 0.
void deriveExamValues(ZBExamModel& exam, const Value* previous) {
    exam.setCompareClassAvg(Value(single(exam.realScore()) - single(exam.classAvg())));
    exam.setCompareGradeAvg(Value(single(exam.realScore()) - single(exam.gradeAvg())));
    exam.setGradeRankPersent(ZBScoreRefresh::rankShare(exam.gradeRank(), exam.gradeStudentNum()));
    exam.setGradeDefeatPercent(ZBScoreRefresh::defeatShare(exam.gradeStudentNum(), exam.gradeRank()));
    exam.setClassDefeatPercent(ZBScoreRefresh::defeatShare(exam.classStudentNum(), exam.classRank()));
    exam.setScoreMedal(ZBScoreRefresh::scoreMedal(exam.gradeRankPersent()));
    exam.setProgressMedal(
        previous ? ZBScoreRefresh::progressMedal(exam.classRank(), previous->find("classRank")) : 0);
}

// Needs an exam that is already mapped, since examId and time are copied from it into the subject
// row. The examId forms half of the key by which StoredSubjects finds the row at the next refresh.
void deriveSubjectValues(ZBSubjectScoreModel& subject, const ZBExamModel& exam, const Value* previous) {
    subject.setExamId(exam.examId());
    subject.setTime(exam.time());
    subject.setCompareGradeAvg(Value(single(subject.realScore()) - single(subject.gradeAvg())));
    subject.setCompareClassAvg(Value(single(subject.realScore()) - single(subject.classAvg())));
    subject.setClassRankPersent(ZBScoreRefresh::rankShare(subject.classRank(), subject.classNum()));
    subject.setGradeRankPersent(ZBScoreRefresh::rankShare(subject.gradeRank(), subject.gradeNum()));
    subject.setClassDefeatPercent(ZBScoreRefresh::defeatShare(subject.classNum(), subject.classRank()));
    subject.setGradeDefeatPercent(ZBScoreRefresh::defeatShare(subject.gradeNum(), subject.gradeRank()));
    subject.setScoreMedal(ZBScoreRefresh::scoreMedal(subject.gradeRankPersent()));
    // Zero is the result when there is no older exam or it has no subject of the same name.
    subject.setProgressMedal(0);
    if (!previous) return;
    // Subjects are matched by name and the loop does not stop at a hit, so if the older exam lists
    // a name twice the last entry decides the medal.
    for (const Value& earlier : (*previous)["detailList"].array()) {
        const Value& name = earlier["subject"];
        if (!name.isNull() && subject.subject() && name.stringValue() == *subject.subject()) {
            subject.setProgressMedal(
                ZBScoreRefresh::progressMedal(subject.classRank(), earlier.find("classRank")));
        }
    }
}

// With three exams, index 0 is compared with 1, index 1 with 2, and index 2 has no predecessor.
// The pointer refers into `exams`, so the array must not change while it is in use.
const Value* previousOf(const ValueArray& exams, std::size_t index) {
    return index + 1 < exams.size() ? &exams[index + 1] : nullptr;
}

std::shared_ptr<ZBExamModel> mappedExam(const Value& object) {
    auto exam = std::make_shared<ZBExamModel>();
    ZBScoreRefresh::mapServedObject(*exam, object);
    return exam;
}

// The stored subject rows by exam and paper, read once per rewrite (the first row of a key wins).
class StoredSubjects {
public:
    explicit StoredSubjects(SQLiteDatabase& db) {
        auto rows = db.executeQuery("select * from " + ModelObject::quoted(ZBSubjectScoreModel::tableName()) +
                                    " order by Id");
        // Ordering by Id and using emplace, which never overwrites, makes the row with the lowest
        // Id win. Without a result set the map stays empty and every subject counts as not stored.
        while (rows && rows->next()) {
            auto row = std::dynamic_pointer_cast<ZBSubjectScoreModel>(
                ModelObject::objectFromRow(ZBSubjectScoreModel::cls(), rows->resultDictionary()));
            if (row && row->examId() && row->paperId())
                rows_.emplace(std::pair{*row->examId(), *row->paperId()}, row);
        }
    }
    std::shared_ptr<ZBSubjectScoreModel> find(const ZBExamModel& exam,
                                              const ZBSubjectScoreModel& subject) const {
        // A subject without a paperId cannot be matched and is treated as new.
        if (!exam.examId() || !subject.paperId()) return nullptr;
        auto found = rows_.find({*exam.examId(), *subject.paperId()});
        return found == rows_.end() ? nullptr : found->second;
    }

private:
    std::map<std::pair<std::string, std::string>, std::shared_ptr<ZBSubjectScoreModel>> rows_;
};

// One rewrite of both tables in one transaction: the exam table emptied (the newest exam written next
// gets `Id` 1), then `writeExam` writes exam i's subjects and answers the exam row to write, or nullptr when
// a subject could not be written. A failed write keeps both tables as they were and answers the storage
// error, logged with the database's reason.
std::optional<ZBNetWorkError> rewriteTables(
    const std::function<std::shared_ptr<ZBExamModel>(SQLiteDatabase&, const StoredSubjects&, std::size_t)>&
        writeExam,
    std::size_t examCount) {
    ZBTableRefresh refresh(ZBExamModel::cls());
    refresh.removeAll(ZBExamModel::cls()).step([&](SQLiteDatabase& db) {
        // Read before the first subject is written, so the comment counts found here are those
        // from before this refresh, even for rows that are replaced later in the same step.
        const StoredSubjects stored(db);
        std::vector<std::shared_ptr<ZBExamModel>> exams;
        for (std::size_t i = 0; i < examCount; ++i) {
            auto exam = writeExam(db, stored, i);
            // Returning false fails the whole step, so one refused subject prevents the exam rows
            // from being written too.
            if (!exam) return false;
            exams.push_back(std::move(exam));
        }
        // Exam rows are written in list order, which gives the newest exam the lowest Id.
        for (const auto& exam : exams)
            if (!ZBScoreRefresh::insertOrReplace(db, *exam)) return false;
        return true;
    });
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

}  // namespace

// A single entry that is not a dictionary rejects the whole answer, whereas a missing or repeated
// examId only drops that exam. Ids 7, 7, 9 leave the first 7 and the 9, in served order.
std::optional<ValueArray> ZBScoreRefresh::examObjects(const Value& data) {
    if (!data.isArray()) return std::nullopt;
    ValueArray exams;
    std::set<std::string> seen;
    for (const Value& exam : data.array()) {
        if (!exam.isDictionary()) return std::nullopt;
        if (!hasExamId(exam) || !seen.insert(exam["examId"].stringValue()).second) continue;
        exams.push_back(exam);
    }
    return exams;
}

std::optional<ZBNetWorkError> ZBScoreRefresh::storeServedExams(const ValueArray& exams, CommentFacts& facts) {
    facts.clear();
    auto failed = rewriteTables(
        [&](SQLiteDatabase& db, const StoredSubjects& storedRows, std::size_t i) {
            auto exam = mappedExam(exams[i]);
            // Must run before the subject loop, since the picker compares each subject with the
            // exam's gradeDefeatPercent.
            deriveExamValues(*exam, previousOf(exams, i));
            ExamComments comments{exam->examId().value_or(""), {}};
            SubjectPicker picker;
            for (const Value& object : exams[i]["detailList"].array()) {
                if (!object.isDictionary()) continue;
                ZBSubjectScoreModel subject;
                mapServedObject(subject, object);
                auto stored = storedRows.find(*exam, subject);
                deriveSubjectValues(subject, *exam, previousOf(exams, i));
                picker.consider(single(subject.gradeDefeatPercent()), single(exam->gradeDefeatPercent()),
                                object["subject"]);
                // Applied inside the loop, so an exam without any subject object keeps the
                // advantage and disadvantage values that mapServedObject gave it.
                picker.applyTo(*exam);
                // Pairs the served count with the count from before the refresh. The insert below
                // replaces the stored count, so this is the last point at which a rise can be
                // seen.
                comments.subjects.push_back(
                    {subject.commentNum(), stored != nullptr, stored ? stored->commentNum() : 0});
                if (!insertOrReplace(db, subject)) return std::shared_ptr<ZBExamModel>();
            }
            facts.push_back(std::move(comments));
            return exam;
        },
        exams.size());
    // Drops the facts gathered before the failure, so that no notice is raised for counts that
    // were never stored.
    if (failed) facts.clear();
    return failed;
}

// Works on one flag per exam: 1 when there are comments to announce, 0 when there are none. An
// existing 0 rises to 1 if a subject has more comments than its stored row, say 3 against 2, or is
// new and has at least one. A flag with any other value is left as it is, and so are the entries
// of exams missing from `facts`.
void ZBScoreRefresh::applyCommentNotices(const CommentFacts& facts) {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return;
    Value flags =
        setting->examShowNotice().isDictionary() ? setting->examShowNotice() : Value::emptyDictionary();
    for (const ExamComments& exam : facts) {
        if (exam.subjects.empty()) continue;
        const Value* found = flags.find(exam.examId);
        std::optional<long long> flag;
        // A flag that is present but not a number becomes -1, which matches neither branch below
        // and so stays untouched.
        if (found && !found->isNull()) flag = found->isNumber() ? found->longLongValue() : -1;
        for (const SubjectComments& subject : exam.subjects) {
            if (!flag) {
                if (subject.served >= 1) {
                    flags.set(exam.examId, Value(1));
                    flag = 1;
                } else {
                    // The local `flag` stays unset on purpose: with served counts 0 and 2, the
                    // first subject writes 0 and the second must still reach the first branch to
                    // write 1.
                    flags.set(exam.examId, Value(0));
                }
            } else if (*flag == 0) {
                if ((subject.stored && subject.storedCount < subject.served) ||
                    (!subject.stored && subject.served >= 1)) {
                    flags.set(exam.examId, Value(1));
                }
            }
        }
    }
    setting->setExamShowNotice(flags);
}

ZBScoreRefresh::ExamList ZBScoreRefresh::deriveExams(const ValueArray& exams) {
    ExamList derived;
    for (std::size_t i = 0; i < exams.size(); ++i) {
        auto exam = mappedExam(exams[i]);
        deriveExamValues(*exam, previousOf(exams, i));
        const ValueArray& subjects = exams[i]["detailList"].array();
        SubjectPicker picker;
        // A lone subject has nothing to be compared with, so the picker is left unfed and both
        // names become "-".
        if (subjects.size() != 1) {
            for (const Value& object : subjects) {
                picker.consider(
                    single(defeatShare(servedNumber(object["gradeNum"]), servedNumber(object["gradeRank"]))),
                    single(exam->gradeDefeatPercent()), object["subject"]);
            }
        }
        picker.applyTo(*exam);
        derived.push_back(std::move(exam));
    }
    return derived;
}

std::optional<ZBNetWorkError> ZBScoreRefresh::storeDerivedExams(const ValueArray& exams,
                                                                const ExamList& derived) {
    return rewriteTables(
        [&](SQLiteDatabase& db, const StoredSubjects& storedRows, std::size_t i) {
            // Index i addresses both lists, so they must be in the same order; the smaller size
            // given below keeps it within both.
            const auto& exam = derived[i];
            for (const Value& object : exams[i]["detailList"].array()) {
                if (!object.isDictionary()) continue;
                ZBSubjectScoreModel subject;
                mapServedObject(subject, object);
                auto stored = storedRows.find(*exam, subject);
                deriveSubjectValues(subject, *exam, previousOf(exams, i));
                // Replaces any count mapped from the served object. Were the served count stored
                // here, a later storeServedExams would find no rise and applyCommentNotices would
                // miss the new comments.
                subject.setCommentNum(stored ? stored->commentNum() : 0);
                if (!insertOrReplace(db, subject)) return std::shared_ptr<ZBExamModel>();
            }
            return exam;
        },
        std::min(exams.size(), derived.size()));
}

bool ZBScoreRefresh::newestExamChanged(ZBExamModel& newest) {
    auto stored = ZBExamModel::excuteQueryWithCriteria("where examId = ? ",
                                                       {newest.examId() ? Value(*newest.examId()) : Value()});
    // The Id is copied before the comparison, so a different Id alone cannot make the exam count
    // as changed.
    newest.setId(stored.empty() ? 0 : stored.front()->Id());
    return stored.empty() || !(*stored.front() == newest);
}

// Rank 5 of 100 gives 0.05, so smaller is better. The negated test also turns away a size that is
// not a number.
Value ZBScoreRefresh::rankShare(const Value& rank, const Value& size) {
    const float n = single(size);
    if (size.isNull() || !(n > 0)) return Value(0.0f);
    return Value(single(rank) / n);
}

// Takes the size first, unlike rankShare. The student is left out of the divisor: rank 1 of 50
// gives 49/49 = 1, rank 11 gives 39/49, about 0.80, and rank 50 gives 0. The clamp covers ranks
// outside the group, such as 60 of 50, which would give -10/49.
Value ZBScoreRefresh::defeatShare(const Value& size, const Value& rank) {
    const float n = single(size);
    const float r = single(rank);
    if (size.isNull() || rank.isNull() || !(n > 1) || !(r > 0)) return Value(0.0);
    const float beaten = n - r;
    const double share = static_cast<double>(beaten) / (static_cast<double>(n) - 1);
    return Value(std::clamp(share, 0.0, 1.0));
}

// Medal 1 is the best and 0 means none, also for a share of 0, which rankShare gives when the size
// is unknown. By the rounding described below, 4 of 100 earns 1 but 5 of 100 earns 2, while 50 of
// 100 still earns 4.
long long ZBScoreRefresh::scoreMedal(const Value& gradeRankShare) {
    const float p = single(gradeRankShare);
    if (!(p > 0)) return 0;
    // The first three limits are compared in double precision, the last in single precision: a share of
    // exactly 5 of 100 lies just above the double 0.05.
    if (static_cast<double>(p) <= 0.05) return 1;
    if (static_cast<double>(p) <= 0.15) return 2;
    if (static_cast<double>(p) <= 0.30) return 3;
    if (p <= 0.5f) return 4;
    return 0;
}

long long ZBScoreRefresh::progressMedal(const Value& classRank, const Value* previousClassRank) {
    if (!previousClassRank || previousClassRank->isNull()) return 0;
    // A falling rank number is progress: from 30 to 12 is a gain of 18 and medal 1, from 20 to 12
    // a gain of 8 and medal 3. A worse rank gives a negative gain and no medal.
    const long long gain =
        servedNumber(*previousClassRank).longLongValue() - servedNumber(classRank).longLongValue();
    if (gain >= 15) return 1;
    if (gain >= 10) return 2;
    if (gain >= 5) return 3;
    return 0;
}

void ZBScoreRefresh::mapServedObject(ModelObject& record, const Value& object) {
    for (const PropertyInfo* property : record.classInfo().properties(true, kBaseName)) {
        // Object arrays are not mapped here; the callers walk "detailList" themselves.
        if (property->kind == PropertyKind::ObjectArray) continue;
        const Value* value = object.find(property->name);
        // A missing key leaves the property as it was, while a key holding null goes on to the
        // switch and overwrites it.
        if (!value) continue;
        switch (property->kind) {
            case PropertyKind::Number:
                property->set(record, servedNumber(*value));
                break;
            case PropertyKind::Integer:
                // Integer properties take 0 for null, whereas Number properties above keep the
                // null, which defeatShare relies on to recognise a missing rank.
                property->set(record, servedNumber(*value).isNull() ? Value(0) : servedNumber(*value));
                break;
            case PropertyKind::Text:
                // Numbers are accepted for text properties, so an id served as a number is kept;
                // other kinds of value become null.
                property->set(record, value->isString() || value->isNumber() ? *value : Value());
                break;
            default:
                property->set(record, *value);
                break;
        }
    }
}

bool ZBScoreRefresh::insertOrReplace(SQLiteDatabase& db, ModelObject& record) {
    return ZBModel::insertOrReplaceRecord(db, record);
}

// Null stays apart from unreadable: null remains null, but "abc" becomes 0.
Value ZBScoreRefresh::servedNumber(const Value& value) {
    if (value.isNull()) return Value();
    return readNumber(value).value_or(Value(0));
}

std::optional<Value> ZBScoreRefresh::readNumber(const Value& value) {
    if (value.isBool()) return Value(value.boolValue() ? 1 : 0);
    if (value.isNumber()) return value;
    if (!value.isString()) return std::nullopt;
    const std::string& text = value.string();
    const char* begin = text.c_str();
    char* end = nullptr;
    // Text without a point or exponent is tried as an integer first, so long whole numbers keep
    // all their digits instead of passing through a double.
    if (text.find_first_of(".eE") == std::string::npos) {
        const long long integer = std::strtoll(begin, &end, 10);
        if (end != begin && *end == '\0') return Value(integer);
    }
    const double real = std::strtod(begin, &end);
    // The whole text has to be consumed: "12.5" is read, "12.5x" and an empty text are not. The
    // finite test turns away "inf" and "nan", which strtod accepts.
    if (end != begin && *end == '\0' && std::isfinite(real)) return Value(real);
    return std::nullopt;
}

#pragma once
// ZBWQQuestionModel: one wrong question of the student, with its semester, exam, answers, statistics, the
// mastered flag and the note. A stored record of the account database (table "ZBWQQuestionModel"). The
// `...Arr` views parse their JSON-text column on every call (ZBRecordJSON): none for a missing, empty or
// malformed text.
//
// A list of questions reads only `listColumns()` (the list's rows and sections need nothing else): such a
// record says so (`isListRead`) and leaves the exam (examName, examTime), the answers (name, xbAnswer,
// xbAnswerArrString, answer, myAnswer, myAnswerString), realScore and the note (noteText,
// notePicsArrString) at their defaults until ZBWrongQuestionService::completeQuestion reads the rest.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBQuestionRecordFields.h"

#define ZBWQ_QUESTION_MODEL_FIELDS(FIELD)         \
    FIELD(Text, subject, Subject)                 \
    FIELD(Text, semesterName, SemesterName)       \
    FIELD(Text, questionId, QuestionId)           \
    FIELD(Text, examName, ExamName)               \
    FIELD(Text, examTime, ExamTime)               \
    FIELD(Integer, timestamp, Timestamp)          \
    FIELD(Text, name, Name)                       \
    FIELD(Text, shortName, ShortName)             \
    ZB_QUESTION_PICTURE_FIELDS(FIELD)             \
    FIELD(Flag, master, Master)                   \
    ZB_QUESTION_XB_ANSWER_FIELDS(FIELD)           \
    FIELD(Text, answer, Answer)                   \
    ZB_QUESTION_MY_ANSWER_FIELDS(FIELD)           \
    FIELD(Integer, type, Type)                    \
    FIELD(Real, cellImageHeight, CellImageHeight) \
    FIELD(Number, score, Score)                   \
    FIELD(Number, realScore, RealScore)           \
    ZB_QUESTION_STATISTICS_FIELDS(FIELD)          \
    ZB_QUESTION_NOTE_FIELDS(FIELD)

class ZBWQQuestionModel : public ZBModelClass<ZBWQQuestionModel>,
                          public ZBQuestionRecordViews<ZBWQQuestionModel> {
public:
    static const ClassInfo& staticClassInfo();
    // `Id` and what names the question (subject, questionId, type, master), orders and heads its section
    // (semesterName, timestamp) and fills its row (shortName, picture, pictureArrString, cellImageHeight
    // and the statistics the difficulty stars come from).
    static const std::vector<std::string>& listColumns();

    ZB_RECORD_ACCESSORS(ZBWQ_QUESTION_MODEL_FIELDS)

    // Read with listColumns() only, the rest of its row not yet read (not stored).
    bool isListRead() const { return listRead_; }
    void setListRead(bool value) { listRead_ = value; }

    // Seconds since 1970 of an exam time "yyyy-MM-dd'T'HH:mm:ss.SSSZ", truncated toward zero; 0 when the
    // text is missing or of another format.
    static long long timestampOfExamTime(const std::optional<std::string>& examTime);

private:
    ZB_RECORD_MEMBERS(ZBWQ_QUESTION_MODEL_FIELDS)
    bool listRead_ = false;
};

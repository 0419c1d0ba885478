#pragma once
// ZBQAQuestionModel: one analysed question of an exam paper: the student's score, answer sheet and the
// teacher's marks, the correct and top-student answers, the class and grade statistics and the note.
// A stored record of the account database (table "ZBQAQuestionModel"). The `...Arr` views parse their
// JSON-text column on every call (ZBRecordJSON): none for a missing, empty or malformed text.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBQAQuestionModelNewRemarkItem.h"
#include "ZBQAQuestionModelRemarkItem.h"
#include "ZBQuestionRecordFields.h"

#define ZBQA_QUESTION_MODEL_FIELDS(FIELD)     \
    FIELD(Text, examId, ExamId)               \
    FIELD(Text, subject, Subject)             \
    FIELD(Text, paperId, PaperId)             \
    FIELD(Text, questionId, QuestionId)       \
    FIELD(Text, name, Name)                   \
    FIELD(Number, score, Score)               \
    FIELD(Number, realScore, RealScore)       \
    FIELD(Flag, isWrong, IsWrong)             \
    ZB_QUESTION_PICTURE_FIELDS(FIELD)         \
    FIELD(Text, answer, Answer)               \
    ZB_QUESTION_XB_ANSWER_FIELDS(FIELD)       \
    ZB_QUESTION_MY_ANSWER_FIELDS(FIELD)       \
    FIELD(Integer, type, Type)                \
    FIELD(Text, knowledge, Knowledge)         \
    ZB_QUESTION_STATISTICS_FIELDS(FIELD)      \
    FIELD(Real, cellHeight, CellHeight)       \
    FIELD(Text, remarkString, RemarkString)   \
    FIELD(Text, remark2String, Remark2String) \
    ZB_QUESTION_NOTE_FIELDS(FIELD)

class ZBQAQuestionModel : public ZBModelClass<ZBQAQuestionModel>,
                          public ZBQuestionRecordViews<ZBQAQuestionModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_QUESTION_MODEL_FIELDS)

    // None only when the column is missing; a text that is not an array of objects gives no items.
    std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelRemarkItem>>> remarkArr() const;
    std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelNewRemarkItem>>> remark2Arr() const;

private:
    ZB_RECORD_MEMBERS(ZBQA_QUESTION_MODEL_FIELDS)
};

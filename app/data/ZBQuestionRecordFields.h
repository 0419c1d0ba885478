#pragma once
// ZBQuestionRecordFields: what the exam question record (ZBQAQuestionModel) and the wrong question
// record (ZBWQQuestionModel) share: the field lists both declare (see ZBRecordFields.h; each record
// places them in its own list, so its table keeps its own column order) and the views of their JSON-text
// columns, parsed on every call (ZBRecordJSON): none for a missing, empty or malformed text.
//
// Threading: a plain value object's parts; not synchronised.
#include <optional>
#include <string>
#include <vector>

#include "ZBRecordFields.h"
#include "ZBRecordJSON.h"

// The question's pictures: the first one, and all of them as a JSON array of addresses.
#define ZB_QUESTION_PICTURE_FIELDS(FIELD) \
    FIELD(Text, picture, Picture)         \
    FIELD(Text, pictureArrString, PictureArrString)
// The top student's answer, and its pictures as a JSON array of arrays of addresses.
#define ZB_QUESTION_XB_ANSWER_FIELDS(FIELD) \
    FIELD(Text, xbAnswer, XbAnswer)         \
    FIELD(Text, xbAnswerArrString, XbAnswerArrString)
// The student's own answer, and its pictures as a JSON array of addresses.
#define ZB_QUESTION_MY_ANSWER_FIELDS(FIELD) \
    FIELD(Text, myAnswer, MyAnswer)         \
    FIELD(Text, myAnswerString, MyAnswerString)
// The class's and the grade's figures for the question.
#define ZB_QUESTION_STATISTICS_FIELDS(FIELD) \
    FIELD(Number, classNum, ClassNum)        \
    FIELD(Number, classScore, ClassScore)    \
    FIELD(Number, classManfen, ClassManfen)  \
    FIELD(Number, gradeNum, GradeNum)        \
    FIELD(Number, gradeScore, GradeScore)    \
    FIELD(Number, gradeManfen, GradeManfen)
// The student's note: its text and its pictures as a JSON array of addresses.
#define ZB_QUESTION_NOTE_FIELDS(FIELD) \
    FIELD(Text, noteText, NoteText)    \
    FIELD(Text, notePicsArrString, NotePicsArrString)

// The parsed views of a question record T's JSON-text columns (T derives from this).
template <class T>
class ZBQuestionRecordViews {
public:
    std::optional<std::vector<std::string>> pictureArr() const {
        return ZBRecordJSON::stringList(record().pictureArrString());
    }
    std::optional<std::vector<std::string>> myAnswerArr() const {
        return ZBRecordJSON::stringList(record().myAnswerString());
    }
    std::optional<std::vector<std::vector<std::string>>> xbAnswerArr() const {
        return ZBRecordJSON::stringLists(record().xbAnswerArrString());
    }
    std::optional<std::vector<std::string>> notePicsArr() const {
        return ZBRecordJSON::stringList(record().notePicsArrString());
    }

private:
    const T& record() const { return static_cast<const T&>(*this); }
};

/*
 * Holds one question as a row of plain columns that the question service fills in two steps. A
 * list answer creates the row and stamps the requested subject and exam on it; a later detail
 * answer finds the row by paper and question id and sets the answers, statistics, note and
 * remarks. Lists from the server are kept as JSON text in the `...String` columns, and the
 * matching `...Arr` views turn that text into vectors on request. No parsed copy is held here, so
 * there is nothing to invalidate when a text column is set.
 */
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

class ZBQAQuestionModel : public ZBModelClass<ZBQAQuestionModel> {
public:
    static const ClassInfo& staticClassInfo();

    // Together with `subject` this is the key under which a question list is stored, replaced and
    // read back. The service sets both from the request, overriding whatever the answer carried.
    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    // Together with `questionId` this is the key by which a detail answer finds the row to update,
    // so a row lacking either one never receives its details.
    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const std::optional<std::string>& questionId() const { return questionId_; }
    void setQuestionId(std::optional<std::string> value) { questionId_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    // A Value can stay null, which a plain number could not. The score summary adds up this column
    // and `realScore` in SQL by their column names, so a rename has to reach that query too.
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
    // The wrong-only question list selects on `isWrong = 1` in SQL, so the stored form of this
    // flag must keep matching that comparison.
    bool isWrong() const { return isWrong_; }
    void setIsWrong(bool value) { isWrong_ = value; }
    const std::optional<std::string>& picture() const { return picture_; }
    void setPicture(std::optional<std::string> value) { picture_ = std::move(value); }
    // JSON text behind `pictureArr`. Both the list and the detail answer write it, while the
    // service sets the other JSON-text columns from the detail answer only.
    const std::optional<std::string>& pictureArrString() const { return pictureArrString_; }
    void setPictureArrString(std::optional<std::string> value) { pictureArrString_ = std::move(value); }
    const std::optional<std::string>& answer() const { return answer_; }
    void setAnswer(std::optional<std::string> value) { answer_ = std::move(value); }
    // The served "xbAnswer" texts joined into one string. A detail answer that yields no joined
    // text leaves the former value standing.
    const std::optional<std::string>& xbAnswer() const { return xbAnswer_; }
    void setXbAnswer(std::optional<std::string> value) { xbAnswer_ = std::move(value); }
    const std::optional<std::string>& xbAnswerArrString() const { return xbAnswerArrString_; }
    void setXbAnswerArrString(std::optional<std::string> value) { xbAnswerArrString_ = std::move(value); }
    // Also serves as the "details present" mark: the service's detail lookup skips rows where this
    // column is NULL.
    const std::optional<std::string>& myAnswer() const { return myAnswer_; }
    void setMyAnswer(std::optional<std::string> value) { myAnswer_ = std::move(value); }
    const std::optional<std::string>& myAnswerString() const { return myAnswerString_; }
    void setMyAnswerString(std::optional<std::string> value) { myAnswerString_ = std::move(value); }
    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    const std::optional<std::string>& knowledge() const { return knowledge_; }
    void setKnowledge(std::optional<std::string> value) { knowledge_ = std::move(value); }
    // The six class and grade figures are taken over from a detail answer together and
    // unconverted.
    const Value& classNum() const { return classNum_; }
    void setClassNum(Value value) { classNum_ = std::move(value); }
    const Value& classScore() const { return classScore_; }
    void setClassScore(Value value) { classScore_ = std::move(value); }
    const Value& classManfen() const { return classManfen_; }
    void setClassManfen(Value value) { classManfen_ = std::move(value); }
    const Value& gradeNum() const { return gradeNum_; }
    void setGradeNum(Value value) { gradeNum_ = std::move(value); }
    const Value& gradeScore() const { return gradeScore_; }
    void setGradeScore(Value value) { gradeScore_ = std::move(value); }
    const Value& gradeManfen() const { return gradeManfen_; }
    void setGradeManfen(Value value) { gradeManfen_ = std::move(value); }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double value) { cellHeight_ = value; }
    const std::optional<std::string>& remarkString() const { return remarkString_; }
    void setRemarkString(std::optional<std::string> value) { remarkString_ = std::move(value); }
    const std::optional<std::string>& remark2String() const { return remark2String_; }
    void setRemark2String(std::optional<std::string> value) { remark2String_ = std::move(value); }
    const std::optional<std::string>& noteText() const { return noteText_; }
    void setNoteText(std::optional<std::string> value) { noteText_ = std::move(value); }
    const std::optional<std::string>& notePicsArrString() const { return notePicsArrString_; }
    void setNotePicsArrString(std::optional<std::string> value) { notePicsArrString_ = std::move(value); }

    // These views return vectors by value, so changing a result does not change the column. Keep
    // the result in a local when looping, since calling again parses the text again.
    std::optional<std::vector<std::string>> pictureArr() const;
    std::optional<std::vector<std::string>> myAnswerArr() const;
    std::optional<std::vector<std::vector<std::string>>> xbAnswerArr() const;
    std::optional<std::vector<std::string>> notePicsArr() const;
    // None only when the column is missing; a text that is not an array of objects gives no items.
    std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelRemarkItem>>> remarkArr() const;
    std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelNewRemarkItem>>> remark2Arr() const;

private:
    std::optional<std::string> examId_;
    std::optional<std::string> subject_;
    std::optional<std::string> paperId_;
    std::optional<std::string> questionId_;
    std::optional<std::string> name_;
    Value score_;
    Value realScore_;
    // Starts false, so a question never marked wrong is absent from the wrong-only list but still
    // appears in the full one.
    bool isWrong_ = false;
    std::optional<std::string> picture_;
    std::optional<std::string> pictureArrString_;
    std::optional<std::string> answer_;
    std::optional<std::string> xbAnswer_;
    std::optional<std::string> xbAnswerArrString_;
    std::optional<std::string> myAnswer_;
    std::optional<std::string> myAnswerString_;
    // Starts at 0, so a question whose type was never set cannot be told from one of type 0.
    long long type_ = 0;
    std::optional<std::string> knowledge_;
    Value classNum_;
    Value classScore_;
    Value classManfen_;
    Value gradeNum_;
    Value gradeScore_;
    Value gradeManfen_;
    double cellHeight_ = 0;
    std::optional<std::string> remarkString_;
    std::optional<std::string> remark2String_;
    std::optional<std::string> noteText_;
    std::optional<std::string> notePicsArrString_;
};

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

class ZBWQQuestionModel : public ZBModelClass<ZBWQQuestionModel> {
public:
    static const ClassInfo& staticClassInfo();
    // `Id` and what names the question (subject, questionId, type, master), orders and heads its section
    // (semesterName, timestamp) and fills its row (shortName, picture, pictureArrString, cellImageHeight
    // and the statistics the difficulty stars come from).
    static const std::vector<std::string>& listColumns();

    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const std::optional<std::string>& semesterName() const { return semesterName_; }
    void setSemesterName(std::optional<std::string> value) { semesterName_ = std::move(value); }
    const std::optional<std::string>& questionId() const { return questionId_; }
    void setQuestionId(std::optional<std::string> value) { questionId_ = std::move(value); }
    const std::optional<std::string>& examName() const { return examName_; }
    void setExamName(std::optional<std::string> value) { examName_ = std::move(value); }
    const std::optional<std::string>& examTime() const { return examTime_; }
    void setExamTime(std::optional<std::string> value) { examTime_ = std::move(value); }
    long long timestamp() const { return timestamp_; }
    void setTimestamp(long long value) { timestamp_ = value; }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const std::optional<std::string>& shortName() const { return shortName_; }
    void setShortName(std::optional<std::string> value) { shortName_ = std::move(value); }
    const std::optional<std::string>& picture() const { return picture_; }
    void setPicture(std::optional<std::string> value) { picture_ = std::move(value); }
    const std::optional<std::string>& pictureArrString() const { return pictureArrString_; }
    void setPictureArrString(std::optional<std::string> value) { pictureArrString_ = std::move(value); }
    bool master() const { return master_; }
    void setMaster(bool value) { master_ = value; }
    const std::optional<std::string>& xbAnswer() const { return xbAnswer_; }
    void setXbAnswer(std::optional<std::string> value) { xbAnswer_ = std::move(value); }
    const std::optional<std::string>& xbAnswerArrString() const { return xbAnswerArrString_; }
    void setXbAnswerArrString(std::optional<std::string> value) { xbAnswerArrString_ = std::move(value); }
    const std::optional<std::string>& answer() const { return answer_; }
    void setAnswer(std::optional<std::string> value) { answer_ = std::move(value); }
    const std::optional<std::string>& myAnswer() const { return myAnswer_; }
    void setMyAnswer(std::optional<std::string> value) { myAnswer_ = std::move(value); }
    const std::optional<std::string>& myAnswerString() const { return myAnswerString_; }
    void setMyAnswerString(std::optional<std::string> value) { myAnswerString_ = std::move(value); }
    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    double cellImageHeight() const { return cellImageHeight_; }
    void setCellImageHeight(double value) { cellImageHeight_ = value; }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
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
    const std::optional<std::string>& noteText() const { return noteText_; }
    void setNoteText(std::optional<std::string> value) { noteText_ = std::move(value); }
    const std::optional<std::string>& notePicsArrString() const { return notePicsArrString_; }
    void setNotePicsArrString(std::optional<std::string> value) { notePicsArrString_ = std::move(value); }

    // Read with listColumns() only, the rest of its row not yet read (not stored).
    bool isListRead() const { return listRead_; }
    void setListRead(bool value) { listRead_ = value; }

    std::optional<std::vector<std::string>> pictureArr() const;
    std::optional<std::vector<std::string>> myAnswerArr() const;
    std::optional<std::vector<std::vector<std::string>>> xbAnswerArr() const;
    std::optional<std::vector<std::string>> notePicsArr() const;
    // Seconds since 1970 of an exam time "yyyy-MM-dd'T'HH:mm:ss.SSSZ", truncated toward zero; 0 when the
    // text is missing or of another format.
    static long long timestampOfExamTime(const std::optional<std::string>& examTime);

private:
    std::optional<std::string> subject_;
    std::optional<std::string> semesterName_;
    std::optional<std::string> questionId_;
    std::optional<std::string> examName_;
    std::optional<std::string> examTime_;
    long long timestamp_ = 0;
    std::optional<std::string> name_;
    std::optional<std::string> shortName_;
    std::optional<std::string> picture_;
    std::optional<std::string> pictureArrString_;
    bool master_ = false;
    std::optional<std::string> xbAnswer_;
    std::optional<std::string> xbAnswerArrString_;
    std::optional<std::string> answer_;
    std::optional<std::string> myAnswer_;
    std::optional<std::string> myAnswerString_;
    long long type_ = 0;
    double cellImageHeight_ = 0;
    Value score_;
    Value realScore_;
    Value classNum_;
    Value classScore_;
    Value classManfen_;
    Value gradeNum_;
    Value gradeScore_;
    Value gradeManfen_;
    std::optional<std::string> noteText_;
    std::optional<std::string> notePicsArrString_;
    bool listRead_ = false;
};

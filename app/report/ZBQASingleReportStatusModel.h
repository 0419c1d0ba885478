#pragma once
// ZBQASingleReportStatusModel: one question of one subject paper in the single-subject report (question
// statistics). A stored record of the account database (table "ZBQASingleReportStatusModel"); its behaviour
// comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBQASingleReportStatusModel : public ZBModelClass<ZBQASingleReportStatusModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const std::optional<std::string>& questionId() const { return questionId_; }
    void setQuestionId(std::optional<std::string> value) { questionId_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const std::optional<std::string>& questionType() const { return questionType_; }
    void setQuestionType(std::optional<std::string> value) { questionType_ = std::move(value); }
    const Value& classNum() const { return classNum_; }
    void setClassNum(Value value) { classNum_ = std::move(value); }
    const Value& classScore() const { return classScore_; }
    void setClassScore(Value value) { classScore_ = std::move(value); }
    const Value& gradeNum() const { return gradeNum_; }
    void setGradeNum(Value value) { gradeNum_ = std::move(value); }
    const Value& gradeScore() const { return gradeScore_; }
    void setGradeScore(Value value) { gradeScore_ = std::move(value); }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }

private:
    std::optional<std::string> paperId_;
    std::optional<std::string> questionId_;
    std::optional<std::string> name_;
    std::optional<std::string> questionType_;
    Value classNum_;
    Value classScore_;
    Value gradeNum_;
    Value gradeScore_;
    Value score_;
    Value realScore_;
};

#pragma once
// ZBQASingleReportDetailModel: one question type of one subject paper in the single-subject report.
// A stored record of the account database (table "ZBQASingleReportDetailModel"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBQASingleReportDetailModel : public ZBModelClass<ZBQASingleReportDetailModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const std::optional<std::string>& questionType() const { return questionType_; }
    void setQuestionType(std::optional<std::string> value) { questionType_ = std::move(value); }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }

private:
    std::optional<std::string> paperId_;
    std::optional<std::string> questionType_;
    Value score_;
    Value realScore_;
};

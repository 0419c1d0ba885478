#pragma once
// ZBQASubjectsModel: one subject paper of an exam in the question analysis. A stored record of the account
// database (table "ZBQASubjectsModel"); built from a server object whose "subject" and "visible" keys
// fill `subjectName` and `reportType`.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBQASubjectsModel : public ZBModelClass<ZBQASubjectsModel> {
public:
    static const ClassInfo& staticClassInfo();
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"subjectName", "subject"}, {"reportType", "visible"}};
    }

    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& subjectName() const { return subjectName_; }
    void setSubjectName(std::optional<std::string> value) { subjectName_ = std::move(value); }
    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
    long long reportType() const { return reportType_; }
    void setReportType(long long value) { reportType_ = value; }

private:
    std::optional<std::string> examId_;
    std::optional<std::string> subjectName_;
    std::optional<std::string> paperId_;
    Value realScore_;
    long long reportType_ = 0;
};

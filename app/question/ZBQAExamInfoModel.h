#pragma once
// ZBQAExamInfoModel: one exam of the question analysis list.
// A stored record of the account database (table "ZBQAExamInfoModel"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBQASubjectsModel.h"

class ZBQAExamInfoModel : public ZBModelClass<ZBQAExamInfoModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& time() const { return time_; }
    void setTime(std::optional<std::string> value) { time_ = std::move(value); }
    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    const std::vector<std::shared_ptr<ZBQASubjectsModel>>& subjectsArray() const { return subjectsArray_; }
    void setSubjectsArray(std::vector<std::shared_ptr<ZBQASubjectsModel>> value) {
        subjectsArray_ = std::move(value);
    }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }

private:
    std::optional<std::string> examId_;
    std::optional<std::string> time_;
    long long type_ = 0;
    std::vector<std::shared_ptr<ZBQASubjectsModel>> subjectsArray_;
    std::optional<std::string> subject_;
};

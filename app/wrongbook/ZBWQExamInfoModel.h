#pragma once
// ZBWQExamInfoModel: one semester entry of a subject of the wrong-question book.
// A stored record of the account database (table "ZBWQExamInfoModel"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBWQExamInfoModel : public ZBModelClass<ZBWQExamInfoModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& subjectName() const { return subjectName_; }
    void setSubjectName(std::optional<std::string> value) { subjectName_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const Value& wrongNum() const { return wrongNum_; }
    void setWrongNum(Value value) { wrongNum_ = std::move(value); }

private:
    std::optional<std::string> subjectName_;
    std::optional<std::string> name_;
    Value wrongNum_;
};

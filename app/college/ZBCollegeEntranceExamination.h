#pragma once
// ZBCollegeEntranceExamination: the exam province and science type of a college-entrance exam. A record
// of the account database kept for the shape of the forecast's data; nothing creates or reads it yet.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"

class ZBCollegeEntranceExamination : public ZBModelClass<ZBCollegeEntranceExamination> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& provinceCode() const { return provinceCode_; }
    void setProvinceCode(std::optional<std::string> value) { provinceCode_ = std::move(value); }
    const std::optional<std::string>& provinceName() const { return provinceName_; }
    void setProvinceName(std::optional<std::string> value) { provinceName_ = std::move(value); }
    const std::optional<std::string>& scienceType() const { return scienceType_; }
    void setScienceType(std::optional<std::string> value) { scienceType_ = std::move(value); }

private:
    std::optional<std::string> provinceCode_;
    std::optional<std::string> provinceName_;
    std::optional<std::string> scienceType_;
};

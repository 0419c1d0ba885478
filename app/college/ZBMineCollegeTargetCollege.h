#pragma once
// ZBMineCollegeTargetCollege: one college of the target list and of the college list.
// A stored record of the account database (table "ZBMineCollegeTargetCollege"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBMineCollegeTargetCollege : public ZBModelClass<ZBMineCollegeTargetCollege> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& collegeId() const { return collegeId_; }
    void setCollegeId(std::optional<std::string> value) { collegeId_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const std::optional<std::string>& badge() const { return badge_; }
    void setBadge(std::optional<std::string> value) { badge_ = std::move(value); }
    const Value& label() const { return label_; }
    void setLabel(Value value) { label_ = std::move(value); }
    const std::optional<std::string>& percent() const { return percent_; }
    void setPercent(std::optional<std::string> value) { percent_ = std::move(value); }
    bool isTarget() const { return isTarget_; }
    void setIsTarget(bool value) { isTarget_ = value; }

private:
    std::optional<std::string> collegeId_;
    std::optional<std::string> name_;
    std::optional<std::string> badge_;
    Value label_;
    std::optional<std::string> percent_;
    bool isTarget_ = false;
};

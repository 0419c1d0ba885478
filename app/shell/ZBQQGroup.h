#pragma once
// ZBQQGroup: the QQ group (number and join key) offered to the student.
// A stored record of the account database (table "ZBQQGroup"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBQQGroup : public ZBModelClass<ZBQQGroup> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& groupNumber() const { return groupNumber_; }
    void setGroupNumber(std::optional<std::string> value) { groupNumber_ = std::move(value); }
    const std::optional<std::string>& groupKey() const { return groupKey_; }
    void setGroupKey(std::optional<std::string> value) { groupKey_ = std::move(value); }

private:
    std::optional<std::string> groupNumber_;
    std::optional<std::string> groupKey_;
};

#pragma once
// ZBPracticeProblemAnswerItem: one piece of an answer ("choice", "text" or "image"); it has no table of its
// own. A described record (so that it travels by key) but never stored on its own.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBPracticeProblemAnswerItem : public ZBModelClass<ZBPracticeProblemAnswerItem> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> value) { type_ = std::move(value); }
    const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value) { value_ = std::move(value); }
    // Setting a property by its key stays reachable beside the property's own setter.
    using ModelObject::setValue;

private:
    std::optional<std::string> type_;
    std::optional<std::string> value_;
};

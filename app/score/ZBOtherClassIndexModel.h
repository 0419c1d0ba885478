#pragma once
// ZBOtherClassIndexModel: the rank a total would have in another class of the grade (class-crossing rank).
// A stored record of the account database (table "ZBOtherClassIndexModel"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBOtherClassIndexModel : public ZBModelClass<ZBOtherClassIndexModel> {
public:
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBOtherClassIndexModel& other) const;
    std::size_t hash() const;

    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& className() const { return className_; }
    void setClassName(std::optional<std::string> value) { className_ = std::move(value); }
    const Value& rank() const { return rank_; }
    void setRank(Value value) { rank_ = std::move(value); }

private:
    std::optional<std::string> examId_;
    std::optional<std::string> className_;
    Value rank_;
};

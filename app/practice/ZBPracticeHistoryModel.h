#pragma once
// ZBPracticeHistoryModel: one row of the practice records: a submitted self practice or a corrected
// tutoring, with its month key ("3月", no year). A stored record of the account database (table
// "ZBPracticeHistoryModel", unique by `practiceId`).
//
// Threading: a plain value object; not synchronised. The store calls block on the account database's
// queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBPracticeHistoryModel : public ZBModelClass<ZBPracticeHistoryModel> {
public:
    static const ClassInfo& staticClassInfo();

    // The rows grouped by month key, the month with the newest row first, each month newest first; none
    // when the table is empty. One month key holds the rows of that month of every year. The records carry
    // every stored property and their row id.
    static std::optional<std::vector<List>> listAllByMonth();

    const std::optional<std::string>& practiceId() const { return practiceId_; }
    void setPracticeId(std::optional<std::string> value) { practiceId_ = std::move(value); }
    long long timeStamp() const { return timeStamp_; }
    void setTimeStamp(long long value) { timeStamp_ = value; }
    const std::optional<std::string>& timeString() const { return timeString_; }
    void setTimeString(std::optional<std::string> value) { timeString_ = std::move(value); }
    const std::optional<std::string>& month() const { return month_; }
    void setMonth(std::optional<std::string> value) { month_ = std::move(value); }
    long long praticeType() const { return praticeType_; }
    void setPraticeType(long long value) { praticeType_ = value; }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const Value& totalNum() const { return totalNum_; }
    void setTotalNum(Value value) { totalNum_ = std::move(value); }
    const Value& rightNum() const { return rightNum_; }
    void setRightNum(Value value) { rightNum_ = std::move(value); }

private:
    std::optional<std::string> practiceId_;
    long long timeStamp_ = 0;
    std::optional<std::string> timeString_;
    std::optional<std::string> month_;
    long long praticeType_ = 0;
    std::optional<std::string> subject_;
    Value totalNum_;
    Value rightNum_;
};

#pragma once
// ZBMineCollegeScoreGoal: a goal score of the college forecast with its rank and score type. A record of
// the account database kept for the shape of the forecast's data; nothing creates or reads it yet.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"

class ZBMineCollegeScoreGoal : public ZBModelClass<ZBMineCollegeScoreGoal> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& score() const { return score_; }
    void setScore(std::optional<std::string> value) { score_ = std::move(value); }
    float rank() const { return static_cast<float>(rank_); }
    void setRank(float value) { rank_ = value; }
    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }

private:
    std::optional<std::string> score_;
    double rank_ = 0;
    long long type_ = 0;
};

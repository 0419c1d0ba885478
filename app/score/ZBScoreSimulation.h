#pragma once
// ZBScoreSimulation: the answer of the score simulation — a score and the class and grade ranks it would
// have. Made by the score service from the answer's three values; never stored.
//
// Threading: a plain value object; not synchronised.
#include <memory>

#include "Value.h"
#include "ZBModel.h"

class ZBScoreSimulation : public ZBModelClass<ZBScoreSimulation> {
public:
    static const ClassInfo& staticClassInfo();

    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
    const Value& classRank() const { return classRank_; }
    void setClassRank(Value value) { classRank_ = std::move(value); }
    const Value& gradeRank() const { return gradeRank_; }
    void setGradeRank(Value value) { gradeRank_ = std::move(value); }

private:
    Value realScore_;
    Value classRank_;
    Value gradeRank_;
};

#pragma once
// ZBScoreSimulation: the answer of the score simulation — a score and the class and grade ranks it would
// have. Made by the score service from the answer's three values; never stored.
//
// Threading: a plain value object; not synchronised.
#include <memory>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_SCORE_SIMULATION_FIELDS(FIELD) \
    FIELD(Number, realScore, RealScore)   \
    FIELD(Number, classRank, ClassRank)   \
    FIELD(Number, gradeRank, GradeRank)

class ZBScoreSimulation : public ZBModelClass<ZBScoreSimulation> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_SCORE_SIMULATION_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_SCORE_SIMULATION_FIELDS)
};

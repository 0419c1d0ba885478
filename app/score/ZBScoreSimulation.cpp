/*
 * Describes the simulation's three values to the model base class by field name, in one
 * description built on the first call.
 */
#include "ZBScoreSimulation.h"

const ClassInfo& ZBScoreSimulation::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<ZBScoreSimulation>("ZBScoreSimulation", &ZBModel::staticClassInfo())
            .number("realScore", &ZBScoreSimulation::realScore_)
            .number("classRank", &ZBScoreSimulation::classRank_)
            .number("gradeRank", &ZBScoreSimulation::gradeRank_)
            .build();
    return info;
}

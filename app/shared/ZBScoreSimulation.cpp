/*
 * Builds the class description once, on first use, from the field list.
 */
#include "ZBScoreSimulation.h"

const ClassInfo& ZBScoreSimulation::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBScoreSimulation, &ZBModel::staticClassInfo(), ZB_SCORE_SIMULATION_FIELDS);
    return info;
}

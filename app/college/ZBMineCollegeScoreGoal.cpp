/*
 * Builds the record's class description once, on first use, from its field list.
 */
#include "ZBMineCollegeScoreGoal.h"

const ClassInfo& ZBMineCollegeScoreGoal::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(ZBMineCollegeScoreGoal, &ZBModel::staticClassInfo(),
                                                       ZB_MINE_COLLEGE_SCORE_GOAL_FIELDS);
    return info;
}

#include "ZBMineCollegeScoreGoal.h"

const ClassInfo& ZBMineCollegeScoreGoal::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<ZBMineCollegeScoreGoal>("ZBMineCollegeScoreGoal", &ZBModel::staticClassInfo())
            .text("score", &ZBMineCollegeScoreGoal::score_)
            .real("rank", &ZBMineCollegeScoreGoal::rank_)
            .integer("type", &ZBMineCollegeScoreGoal::type_)
            .build();
    return info;
}

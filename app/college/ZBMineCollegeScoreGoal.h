#pragma once
// ZBMineCollegeScoreGoal: a goal score of the college forecast with its rank and score type. A record of
// the account database kept for the shape of the forecast's data; nothing creates or reads it yet.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_MINE_COLLEGE_SCORE_GOAL_FIELDS(FIELD) \
    FIELD(Text, score, Score)                    \
    FIELD(Real, rank, Rank)                      \
    FIELD(Integer, type, Type)

class ZBMineCollegeScoreGoal : public ZBModelClass<ZBMineCollegeScoreGoal> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_MINE_COLLEGE_SCORE_GOAL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_MINE_COLLEGE_SCORE_GOAL_FIELDS)
};

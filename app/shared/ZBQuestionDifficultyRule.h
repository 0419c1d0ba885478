#pragma once
// ZBQuestionDifficultyRule: the difficulty of a question as the question views show it, from the grade's
// average share of the full marks r = (gradeScore / gradeNum) / score: below 0.45 hard (three stars,
// "题目难度：难"), up to and including 0.75 medium (two, "题目难度：中等"), above easy (one,
// "题目难度：简单"). The stars take r in single precision (widened for the 0.45 test), the alert title
// in double precision, so a share of exactly 0.45 lights three stars under a medium title. A share
// that is not a number gives no stars and no title; zero counts follow floating-point rules.
//
// Threading: pure functions, safe from any thread.
#include <optional>
#include <string>

#include "ZBQuestionRecord.h"

struct ZBQuestionDifficultyRule {
    // Stars lit (1 to 3); none when the share is not a number.
    static std::optional<int> litStars(const ZBQuestionRecordFields::Statistics& s);
    static std::optional<std::string> alertTitle(const ZBQuestionRecordFields::Statistics& s);
    // "班级平均分%.2f分，满分率%.2f%%\n年级平均分%.2f分，满分率%.2f%%".
    static std::string alertMessage(const ZBQuestionRecordFields::Statistics& s);
};

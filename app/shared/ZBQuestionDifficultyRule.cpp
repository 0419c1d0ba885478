/*
 * Turns a question's score sums and counts into a star count and the alert's texts.
 */
#include "ZBQuestionDifficultyRule.h"

#include <cmath>
#include <cstdio>

std::optional<int> ZBQuestionDifficultyRule::litStars(const ZBQuestionRecordFields::Statistics& s) {
    const float average = s.gradeScore / s.gradeNum;
    const float r = average / s.score;
    if (std::isnan(r)) return std::nullopt;
    // For gradeScore 180, gradeNum 40 and score 10 the average is 4.5. In single precision 4.5 /
    // 10 falls just under 0.45 and gives three stars; alertTitle's double division gives 0.45
    // itself, hence medium.
    if (static_cast<double>(r) < 0.45) return 3;
    if (r <= 0.75f) return 2;
    return 1;
}

std::optional<std::string> ZBQuestionDifficultyRule::alertTitle(const ZBQuestionRecordFields::Statistics& s) {
    const float average = s.gradeScore / s.gradeNum;
    const double r = static_cast<double>(average) / static_cast<double>(s.score);
    if (std::isnan(r)) return std::nullopt;
    if (r < 0.45) return "题目难度：难";
    if (r <= 0.75) return "题目难度：中等";
    return "题目难度：简单";
}

std::string ZBQuestionDifficultyRule::alertMessage(const ZBQuestionRecordFields::Statistics& s) {
    const float classAverage = s.classScore / s.classNum;
    // Share of full marks in percent: 5 of 40 students gives 12.50.
    const float classFull = s.classManfen / s.classNum * 100;
    const float gradeAverage = s.gradeScore / s.gradeNum;
    const float gradeFull = s.gradeManfen / s.gradeNum * 100;
    char text[256];
    std::snprintf(text, sizeof text, "班级平均分%.2f分，满分率%.2f%%\n年级平均分%.2f分，满分率%.2f%%",
                  static_cast<double>(classAverage), static_cast<double>(classFull),
                  static_cast<double>(gradeAverage), static_cast<double>(gradeFull));
    return text;
}

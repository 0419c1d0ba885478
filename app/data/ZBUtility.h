#pragma once
// ZBUtility: the small fixed tables the feature screens share: subject codes, names and icons, exam type
// names, score and progress medals, exam levels, the subjects of the college-entrance exam choice and
// the college types with their codes; a rounding to one decimal, a test on account names and a new UUID.
// Images are answered by their asset names; the screens load them.
//
// Threading: stateless; safe from any thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"

struct ZBUtility {
    // x rounded to one decimal (halves away from zero), in single precision.
    static Value numberWithFloat(float x);
    // Medal image names; nullopt when no medal applies.
    static std::optional<std::string> getProgressMedalImage(float rankGain);
    static std::optional<std::string> getScoreMedalImage(float gradeRankFraction);
    // Icon names by subject name (an unknown name gets the "other" icon).
    static std::string getSubjectImageNameWithSubjectName(const std::string& subjectName);
    static std::string getPracticeSubjectImageNameWithSubjectName(const std::string& subjectName);
    static std::string getWQCollectionViewSubjectImage(const std::string& subjectName);
    // "期中考试" … "联考" for 1 to 6; "" for any other code.
    static std::string getExamTypeString(long long code);
    // The subject of a code 0 to 10; "其他" for any other code.
    static std::string getSubjectName(long long code);
    // The code of a subject name: "全部" 0, the nine subjects their codes, anything else 10.
    static long long getSubjectTypeWithSubjectName(const std::string& subjectName);
    static bool isDistributeAccout(const std::string& accountName);
    static std::vector<std::string> examSubjectIndexs();
    static std::map<std::string, std::string> getAllCollegeTypeIndexs();
    static std::vector<std::string> getAllCollegeTypeArray();
    // "A档" … "E档" for the share of the grade the student beat.
    static std::string getExamLevel(double defeatFraction);
    static std::string getUUID();
};

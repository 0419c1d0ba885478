#pragma once
// ZBUtility: the small fixed tables the feature screens share: subject codes, names and icons, exam type
// names, score and progress medals, exam levels, the subjects of the college-entrance exam choice and
// the college types with their codes; a rounding to one decimal, a test on account names and a new UUID.
// Images are answered by their asset names; the screens load them. Also the medal explanations (which the
// screens show as alerts) and the two image operations that share a score page as one picture.
//
// Threading: the tables are stateless and safe from any thread; the image operations run on the main
// thread (they render views).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "Value.h"

class UIImage;
class UIScrollView;
struct ZBUtility {
    // A text to explain a sign: its title and its lines, joined by "\n"; left-aligned or centred.
    struct Explanation {
        std::string title;
        std::string content;
        bool leftAligned = false;
    };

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

    // The whole content of the scroll view at scale 2, whatever part of it is scrolled into view; nullptr
    // for an empty content size.
    static std::shared_ptr<UIImage> captureScrollView(const std::shared_ptr<UIScrollView>& scrollView);
    // Header, content and footer stacked at the content's width (header and footer scaled to it), at
    // scale 2. A section (its y and height in points of the content) is cut out of the content; only
    // the first section is used, the later ones have no agreed position.
    static std::shared_ptr<UIImage> composeWithHeader(const std::shared_ptr<UIImage>& header,
                                                      const std::shared_ptr<UIImage>& content,
                                                      const std::shared_ptr<UIImage>& footer,
                                                      const std::vector<CGRect>& deleteSections = {});

    // The medal explanations: all medals (centred), the score medals and the progress medals (left-aligned).
    static Explanation medalExplanation();
    static Explanation titleMedalExplanation();
    static Explanation badgeMedalExplanation();
};

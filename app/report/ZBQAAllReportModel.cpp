/*
 * Describes the record's fields to the model layer by name and member pointer, and turns two
 * comma-separated texts into lists on request. The description is built once and registered at
 * program start, and the lists are split afresh at each call, so they follow the stored text.
 */
#include "ZBQAAllReportModel.h"

#include "ZBReportNumbers.h"

// The first call builds the description and later calls return the same object, so references to
// it stay valid. Fields bound with text are optional strings, those bound with number are Value
// members.
const ClassInfo& ZBQAAllReportModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQAAllReportModel>("ZBQAAllReportModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBQAAllReportModel::examId_)
            .number("gradeMaxScore", &ZBQAAllReportModel::gradeMaxScore_)
            .number("classMaxScore", &ZBQAAllReportModel::classMaxScore_)
            .number("isShowClassAvg", &ZBQAAllReportModel::isShowClassAvg_)
            .number("isShowClassRank", &ZBQAAllReportModel::isShowClassRank_)
            .number("isShowGradeAvg", &ZBQAAllReportModel::isShowGradeAvg_)
            .number("isShowGradeRank", &ZBQAAllReportModel::isShowGradeRank_)
            .number("groupIndex", &ZBQAAllReportModel::groupIndex_)
            .number("moveUpForTwentyScore", &ZBQAAllReportModel::moveUpForTwentyScore_)
            .text("groupsStudentNumStr", &ZBQAAllReportModel::groupsStudentNumStr_)
            .text("sameGroupScoreStr", &ZBQAAllReportModel::sameGroupScoreStr_)
            .text("subjectsCompareGroupJudge", &ZBQAAllReportModel::subjectsCompareGroupJudge_)
            .text("subjectsCompareMeJudge", &ZBQAAllReportModel::subjectsCompareMeJudge_)
            .text("totalScoreLevel", &ZBQAAllReportModel::totalScoreLevel_)
            .text("examJudge", &ZBQAAllReportModel::examJudge_)
            .build();
    return info;
}

namespace {
// A namespace-scope constant, so its constructor registers the class during static initialisation
// without a call from elsewhere.
const ClassRegistration registration(ZBQAAllReportModel::staticClassInfo());
}  // namespace

// A missing text gives nullopt, while a present one is passed to the splitter even when it is
// empty, so callers can tell the two cases apart.
std::optional<std::vector<std::string>> ZBQAAllReportModel::groupsStudentNum() const {
    if (!groupsStudentNumStr_) return std::nullopt;
    return ZBReportNumbers::split(*groupsStudentNumStr_);
}

std::optional<std::vector<std::string>> ZBQAAllReportModel::sameGroupScore() const {
    if (!sameGroupScoreStr_) return std::nullopt;
    return ZBReportNumbers::split(*sameGroupScoreStr_);
}

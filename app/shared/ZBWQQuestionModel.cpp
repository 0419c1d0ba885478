/*
 * Registers the wrong-question record, names the columns a list reads and turns exam times into
 * whole seconds for sorting.
 */
#include "ZBWQQuestionModel.h"

#include <cmath>

#include "NSDate+Extention.h"

const ClassInfo& ZBWQQuestionModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBWQQuestionModel, &ZBModel::staticClassInfo(), ZBWQ_QUESTION_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBWQQuestionModel::staticClassInfo());
}  // namespace

// A column left out here stays at its default in list records, so the fields by which
// ZBWrongQuestionService sorts and groups a list have to be present.
const std::vector<std::string>& ZBWQQuestionModel::listColumns() {
    static const std::vector<std::string> columns{
        "Id",          "subject",  "semesterName",     "questionId",      "type",  "master",   "timestamp",
        "shortName",   "picture",  "pictureArrString", "cellImageHeight", "score", "classNum", "classScore",
        "classManfen", "gradeNum", "gradeScore",       "gradeManfen"};
    return columns;
}

long long ZBWQQuestionModel::timestampOfExamTime(const std::optional<std::string>& examTime) {
    if (!examTime || examTime->empty()) return 0;
    auto date = NSDateExtention::dateFromString(*examTime, "yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    // Checked before the cast, because converting a NaN or infinite double to an integer is
    // undefined.
    if (!date || !std::isfinite(*date)) return 0;
    return static_cast<long long>(std::trunc(*date));
}

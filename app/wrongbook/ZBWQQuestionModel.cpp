/*
 * Maps a wrong question to its table columns, names the smaller column set a list reads, and turns
 * stored text into usable values. The class description is built on first use, and the
 * registration at file scope triggers that during start-up. The array views hold no state of their
 * own: they parse the current column text on each call, so a setter's change shows at the next
 * call.
 */
#include "ZBWQQuestionModel.h"

#include <cmath>

#include "NSDate+Extention.h"
#include "ZBRecordJSON.h"

// The parent's description is fetched by a call, so it exists before this one is built. listRead_
// has no column here because it describes how a record was read, not the question.
const ClassInfo& ZBWQQuestionModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBWQQuestionModel>("ZBWQQuestionModel", &ZBModel::staticClassInfo())
            .text("subject", &ZBWQQuestionModel::subject_)
            .text("semesterName", &ZBWQQuestionModel::semesterName_)
            .text("questionId", &ZBWQQuestionModel::questionId_)
            .text("examName", &ZBWQQuestionModel::examName_)
            .text("examTime", &ZBWQQuestionModel::examTime_)
            .integer("timestamp", &ZBWQQuestionModel::timestamp_)
            .text("name", &ZBWQQuestionModel::name_)
            .text("shortName", &ZBWQQuestionModel::shortName_)
            .text("picture", &ZBWQQuestionModel::picture_)
            .text("pictureArrString", &ZBWQQuestionModel::pictureArrString_)
            .flag("master", &ZBWQQuestionModel::master_)
            .text("xbAnswer", &ZBWQQuestionModel::xbAnswer_)
            .text("xbAnswerArrString", &ZBWQQuestionModel::xbAnswerArrString_)
            .text("answer", &ZBWQQuestionModel::answer_)
            .text("myAnswer", &ZBWQQuestionModel::myAnswer_)
            .text("myAnswerString", &ZBWQQuestionModel::myAnswerString_)
            .integer("type", &ZBWQQuestionModel::type_)
            .real("cellImageHeight", &ZBWQQuestionModel::cellImageHeight_)
            .number("score", &ZBWQQuestionModel::score_)
            .number("realScore", &ZBWQQuestionModel::realScore_)
            .number("classNum", &ZBWQQuestionModel::classNum_)
            .number("classScore", &ZBWQQuestionModel::classScore_)
            .number("classManfen", &ZBWQQuestionModel::classManfen_)
            .number("gradeNum", &ZBWQQuestionModel::gradeNum_)
            .number("gradeScore", &ZBWQQuestionModel::gradeScore_)
            .number("gradeManfen", &ZBWQQuestionModel::gradeManfen_)
            .text("noteText", &ZBWQQuestionModel::noteText_)
            .text("notePicsArrString", &ZBWQQuestionModel::notePicsArrString_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBWQQuestionModel::staticClassInfo());
}  // namespace

const std::vector<std::string>& ZBWQQuestionModel::listColumns() {
    // Apart from "Id", each name must match a column string declared in staticClassInfo(); rename
    // both together.
    static const std::vector<std::string> columns{
        "Id",          "subject",  "semesterName",     "questionId",      "type",  "master",   "timestamp",
        "shortName",   "picture",  "pictureArrString", "cellImageHeight", "score", "classNum", "classScore",
        "classManfen", "gradeNum", "gradeScore",       "gradeManfen"};
    return columns;
}

std::optional<std::vector<std::string>> ZBWQQuestionModel::pictureArr() const {
    return ZBRecordJSON::stringList(pictureArrString_);
}

// Parses myAnswerString_, not myAnswer_. After a list read that column is still unset, so this
// gives none until the record is completed; pictureArr() works at once because its column is in
// listColumns().
std::optional<std::vector<std::string>> ZBWQQuestionModel::myAnswerArr() const {
    return ZBRecordJSON::stringList(myAnswerString_);
}

std::optional<std::vector<std::vector<std::string>>> ZBWQQuestionModel::xbAnswerArr() const {
    return ZBRecordJSON::stringLists(xbAnswerArrString_);
}

std::optional<std::vector<std::string>> ZBWQQuestionModel::notePicsArr() const {
    return ZBRecordJSON::stringList(notePicsArrString_);
}

long long ZBWQQuestionModel::timestampOfExamTime(const std::optional<std::string>& examTime) {
    if (!examTime || examTime->empty()) return 0;
    auto date = NSDateExtention::dateFromString(*examTime, "yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    // Converting NaN or an infinity to an integer is undefined, so both end here as 0.
    if (!date || !std::isfinite(*date)) return 0;
    // A time 12.9 s after the epoch gives 12, and one 0.5 s before it gives 0.
    return static_cast<long long>(std::trunc(*date));
}

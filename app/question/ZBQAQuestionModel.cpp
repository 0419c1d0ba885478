#include "ZBQAQuestionModel.h"

const ClassInfo& ZBQAQuestionModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQAQuestionModel>("ZBQAQuestionModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBQAQuestionModel::examId_)
            .text("subject", &ZBQAQuestionModel::subject_)
            .text("paperId", &ZBQAQuestionModel::paperId_)
            .text("questionId", &ZBQAQuestionModel::questionId_)
            .text("name", &ZBQAQuestionModel::name_)
            .number("score", &ZBQAQuestionModel::score_)
            .number("realScore", &ZBQAQuestionModel::realScore_)
            .flag("isWrong", &ZBQAQuestionModel::isWrong_)
            .text("picture", &ZBQAQuestionModel::picture_)
            .text("pictureArrString", &ZBQAQuestionModel::pictureArrString_)
            .text("answer", &ZBQAQuestionModel::answer_)
            .text("xbAnswer", &ZBQAQuestionModel::xbAnswer_)
            .text("xbAnswerArrString", &ZBQAQuestionModel::xbAnswerArrString_)
            .text("myAnswer", &ZBQAQuestionModel::myAnswer_)
            .text("myAnswerString", &ZBQAQuestionModel::myAnswerString_)
            .integer("type", &ZBQAQuestionModel::type_)
            .text("knowledge", &ZBQAQuestionModel::knowledge_)
            .number("classNum", &ZBQAQuestionModel::classNum_)
            .number("classScore", &ZBQAQuestionModel::classScore_)
            .number("classManfen", &ZBQAQuestionModel::classManfen_)
            .number("gradeNum", &ZBQAQuestionModel::gradeNum_)
            .number("gradeScore", &ZBQAQuestionModel::gradeScore_)
            .number("gradeManfen", &ZBQAQuestionModel::gradeManfen_)
            .real("cellHeight", &ZBQAQuestionModel::cellHeight_)
            .text("remarkString", &ZBQAQuestionModel::remarkString_)
            .text("remark2String", &ZBQAQuestionModel::remark2String_)
            .text("noteText", &ZBQAQuestionModel::noteText_)
            .text("notePicsArrString", &ZBQAQuestionModel::notePicsArrString_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQAQuestionModel::staticClassInfo());
}  // namespace

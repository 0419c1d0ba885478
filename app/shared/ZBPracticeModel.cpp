#include "ZBPracticeModel.h"

#include "ZBTutorModel.h"

const ClassInfo& ZBPracticeModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBPracticeModel>("ZBPracticeModel", &ZBModel::staticClassInfo())
            .text("practiceId", &ZBPracticeModel::practiceId_)
            .integer("time", &ZBPracticeModel::time_)
            .text("subject", &ZBPracticeModel::subject_)
            .text("content", &ZBPracticeModel::content_)
            .number("weakKnowledgeNumber", &ZBPracticeModel::weakKnowledgeNumber_)
            .number("submitStatus", &ZBPracticeModel::submitStatus_)
            .number("correctStatus", &ZBPracticeModel::correctStatus_)
            .number("totalCount", &ZBPracticeModel::totalCount_)
            .number("rightCount", &ZBPracticeModel::rightCount_)
            .integer("phase", &ZBPracticeModel::phase_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeModel::staticClassInfo());
}  // namespace

void ZBPracticeModel::setValuesWithDictionary(const ValueDictionary& dictionary) {
    ZBModel::setValuesWithDictionary(dictionary);
    auto code = dictionary.find("subject");
    subject_ = ZBTutorModel::subjectNameOfCode(code == dictionary.end() ? Value() : code->second);
}

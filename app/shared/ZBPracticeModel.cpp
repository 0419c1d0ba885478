/*
 * Describes and registers the practice record, and finishes its mapping from a server object.
 */
#include "ZBPracticeModel.h"

#include "ZBTutorModel.h"

const ClassInfo& ZBPracticeModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBPracticeModel, &ZBModel::staticClassInfo(), ZB_PRACTICE_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeModel::staticClassInfo());
}  // namespace

void ZBPracticeModel::setValuesWithDictionary(const ValueDictionary& dictionary) {
    // Must run first: the automatic mapping also fills the subject, with the raw code, and would
    // overwrite the name set below.
    ZBModel::setValuesWithDictionary(dictionary);
    auto code = dictionary.find("subject");
    subject_ = ZBTutorModel::subjectNameOfCode(code == dictionary.end() ? Value() : code->second);
}

/*
 * Registers the practice record's field list with the record layer and replaces the server's
 * subject code with the subject's name when a record is filled.
 */
#include "ZBTutorModel.h"

#include "ZBUtility.h"

const ClassInfo& ZBTutorModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBTutorModel, &ZBModel::staticClassInfo(), ZB_TUTOR_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBTutorModel::staticClassInfo());
}  // namespace

void ZBTutorModel::setValuesWithDictionary(const ValueDictionary& dictionary) {
    // Has to come first: the automatic mapping also fills `subject`, and run later it would
    // overwrite the name with the code.
    ZBModel::setValuesWithDictionary(dictionary);
    auto code = dictionary.find("subject");
    subject_ = subjectNameOfCode(code == dictionary.end() ? Value() : code->second);
}

std::string ZBTutorModel::subjectNameOfCode(const Value& code) {
    return ZBUtility::getSubjectName(code.isNumber() || code.isString() ? code.longLongValue() : 0);
}

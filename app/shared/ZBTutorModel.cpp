#include "ZBTutorModel.h"

#include "ZBUtility.h"

const ClassInfo& ZBTutorModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info = ClassBuilder<ZBTutorModel>("ZBTutorModel", &ZBModel::staticClassInfo())
                                      .text("tutorId", &ZBTutorModel::tutorId_)
                                      .integer("time", &ZBTutorModel::time_)
                                      .text("subject", &ZBTutorModel::subject_)
                                      .text("content", &ZBTutorModel::content_)
                                      .number("submitStatus", &ZBTutorModel::submitStatus_)
                                      .number("correctStatus", &ZBTutorModel::correctStatus_)
                                      .number("totalCount", &ZBTutorModel::totalCount_)
                                      .number("rightCount", &ZBTutorModel::rightCount_)
                                      .text("teacherId", &ZBTutorModel::teacherId_)
                                      .text("teacherAvatar", &ZBTutorModel::teacherAvatar_)
                                      .text("teacherName", &ZBTutorModel::teacherName_)
                                      .number("deadline", &ZBTutorModel::deadline_)
                                      .integer("phase", &ZBTutorModel::phase_)
                                      .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBTutorModel::staticClassInfo());
}  // namespace

void ZBTutorModel::setValuesWithDictionary(const ValueDictionary& dictionary) {
    ZBModel::setValuesWithDictionary(dictionary);
    auto code = dictionary.find("subject");
    subject_ = subjectNameOfCode(code == dictionary.end() ? Value() : code->second);
}

std::string ZBTutorModel::subjectNameOfCode(const Value& code) {
    return ZBUtility::getSubjectName(code.isNumber() || code.isString() ? code.longLongValue() : 0);
}

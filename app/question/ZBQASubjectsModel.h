#pragma once
// ZBQASubjectsModel: one subject paper of an exam in the question analysis. A stored record of the account
// database (table "ZBQASubjectsModel"); built from a server object whose "subject" and "visible" keys
// fill `subjectName` and `reportType`.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBQA_SUBJECTS_MODEL_FIELDS(FIELD) \
    FIELD(Text, examId, ExamId)           \
    FIELD(Text, subjectName, SubjectName) \
    FIELD(Text, paperId, PaperId)         \
    FIELD(Number, realScore, RealScore)   \
    FIELD(Integer, reportType, ReportType)

class ZBQASubjectsModel : public ZBModelClass<ZBQASubjectsModel> {
public:
    static const ClassInfo& staticClassInfo();
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"subjectName", "subject"}, {"reportType", "visible"}};
    }

    ZB_RECORD_ACCESSORS(ZBQA_SUBJECTS_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQA_SUBJECTS_MODEL_FIELDS)
};

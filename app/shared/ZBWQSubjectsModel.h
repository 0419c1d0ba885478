#pragma once
// ZBWQSubjectsModel: one subject of the wrong-question book. A stored record of the account database
// (table "ZBWQSubjectsModel"); built from a server object whose "subject" and "noReview" keys fill
// `subjectName` and `noReviewCount`.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBWQ_SUBJECTS_MODEL_FIELDS(FIELD)       \
    FIELD(Text, subjectName, SubjectName)       \
    FIELD(Number, noReviewCount, NoReviewCount) \
    FIELD(Number, wrongNum, WrongNum)           \
    FIELD(Flag, showFlag, ShowFlag)             \
    FIELD(Number, isPractice, IsPractice)

class ZBWQSubjectsModel : public ZBModelClass<ZBWQSubjectsModel> {
public:
    static const ClassInfo& staticClassInfo();
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"subjectName", "subject"}, {"noReviewCount", "noReview"}};
    }

    ZB_RECORD_ACCESSORS(ZBWQ_SUBJECTS_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBWQ_SUBJECTS_MODEL_FIELDS)
};

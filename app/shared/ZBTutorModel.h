#pragma once
// ZBTutorModel: one teacher-assigned practice (tutoring) with deadline and phase (1 new, 2 started,
// 3 submitted and waiting for marking, 4 marked). A stored record of the account database (table
// "ZBTutorModel", unique by `tutorId`). Made from a server object by `initWithDictionary`: `tutorId` from
// "practiceId", the subject code turned into the subject's name, phase 1.
//
// Threading: a plain value object; not synchronised.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBPracticePhase.h"
#include "ZBRecordFields.h"

#define ZB_TUTOR_MODEL_FIELDS(FIELD)            \
    FIELD(Text, tutorId, TutorId)               \
    FIELD(Integer, time, Time)                  \
    FIELD(Text, subject, Subject)               \
    FIELD(Text, content, Content)               \
    FIELD(Number, submitStatus, SubmitStatus)   \
    FIELD(Number, correctStatus, CorrectStatus) \
    FIELD(Number, totalCount, TotalCount)       \
    FIELD(Number, rightCount, RightCount)       \
    FIELD(Text, teacherId, TeacherId)           \
    FIELD(Text, teacherAvatar, TeacherAvatar)   \
    FIELD(Text, teacherName, TeacherName)       \
    FIELD(Number, deadline, Deadline)           \
    FIELD(IntegerFrom<ZBPracticePhase::PhaseNew>, phase, Phase)

class ZBTutorModel : public ZBModelClass<ZBTutorModel> {
public:
    static const ClassInfo& staticClassInfo();

    using Phase = ZBPracticePhase::Phase;
    using enum ZBPracticePhase::Phase;

    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"tutorId", "practiceId"}};
    }
    // The automatic mapping, then "subject" (a code) becomes the subject's name (code 0 when missing).
    void setValuesWithDictionary(const ValueDictionary& dictionary);
    void jumpToPhase(long long phase) { phase_ = phase; }
    // 1 → 2 → 3 → 4; phase 4 and any unknown phase stay as they are.
    void transitionToNextPhase() {
        if (phase_ >= PhaseNew && phase_ < PhaseCorrected) ++phase_;
    }
    // The subject name of a code as the server sends it (a number or a numeric text; anything else counts
    // as 0, "全部"). The self practice's record maps its code the same way.
    static std::string subjectNameOfCode(const Value& code);

    ZB_RECORD_ACCESSORS(ZB_TUTOR_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_TUTOR_MODEL_FIELDS)
};

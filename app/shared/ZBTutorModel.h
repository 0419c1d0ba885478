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

    const std::optional<std::string>& tutorId() const { return tutorId_; }
    void setTutorId(std::optional<std::string> value) { tutorId_ = std::move(value); }
    long long time() const { return time_; }
    void setTime(long long value) { time_ = value; }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> value) { content_ = std::move(value); }
    const Value& submitStatus() const { return submitStatus_; }
    void setSubmitStatus(Value value) { submitStatus_ = std::move(value); }
    const Value& correctStatus() const { return correctStatus_; }
    void setCorrectStatus(Value value) { correctStatus_ = std::move(value); }
    const Value& totalCount() const { return totalCount_; }
    void setTotalCount(Value value) { totalCount_ = std::move(value); }
    const Value& rightCount() const { return rightCount_; }
    void setRightCount(Value value) { rightCount_ = std::move(value); }
    const std::optional<std::string>& teacherId() const { return teacherId_; }
    void setTeacherId(std::optional<std::string> value) { teacherId_ = std::move(value); }
    const std::optional<std::string>& teacherAvatar() const { return teacherAvatar_; }
    void setTeacherAvatar(std::optional<std::string> value) { teacherAvatar_ = std::move(value); }
    const std::optional<std::string>& teacherName() const { return teacherName_; }
    void setTeacherName(std::optional<std::string> value) { teacherName_ = std::move(value); }
    const Value& deadline() const { return deadline_; }
    void setDeadline(Value value) { deadline_ = std::move(value); }
    long long phase() const { return phase_; }
    void setPhase(long long value) { phase_ = value; }

private:
    std::optional<std::string> tutorId_;
    long long time_ = 0;
    std::optional<std::string> subject_;
    std::optional<std::string> content_;
    Value submitStatus_;
    Value correctStatus_;
    Value totalCount_;
    Value rightCount_;
    std::optional<std::string> teacherId_;
    std::optional<std::string> teacherAvatar_;
    std::optional<std::string> teacherName_;
    Value deadline_;
    long long phase_ = PhaseNew;
};

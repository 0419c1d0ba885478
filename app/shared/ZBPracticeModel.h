#pragma once
// ZBPracticeModel: one self practice of the student with the server's counters and its local phase (1 new,
// 2 started, 3 submitted, 4 corrected). A stored record of the account database (table "ZBPracticeModel",
// unique by `practiceId`). Made from a server object by `initWithDictionary`, which maps every key by its
// own name and then turns the subject code into the subject's name.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBPracticePhase.h"
#include "ZBRecordFields.h"

#define ZB_PRACTICE_MODEL_FIELDS(FIELD)                     \
    FIELD(Text, practiceId, PracticeId)                     \
    FIELD(Integer, time, Time)                              \
    FIELD(Text, subject, Subject)                           \
    FIELD(Text, content, Content)                           \
    FIELD(Number, weakKnowledgeNumber, WeakKnowledgeNumber) \
    FIELD(Number, submitStatus, SubmitStatus)               \
    FIELD(Number, correctStatus, CorrectStatus)             \
    FIELD(Number, totalCount, TotalCount)                   \
    FIELD(Number, rightCount, RightCount)                   \
    FIELD(IntegerFrom<ZBPracticePhase::PhaseNew>, phase, Phase)

class ZBPracticeModel : public ZBModelClass<ZBPracticeModel> {
public:
    static const ClassInfo& staticClassInfo();

    using Phase = ZBPracticePhase::Phase;
    using enum ZBPracticePhase::Phase;

    // The automatic mapping, then "subject" (a code) becomes the subject's name (code 0 when missing).
    void setValuesWithDictionary(const ValueDictionary& dictionary);
    void jumpToPhase(long long phase) { phase_ = phase; }

    ZB_RECORD_ACCESSORS(ZB_PRACTICE_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_PRACTICE_MODEL_FIELDS)
};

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

class ZBPracticeModel : public ZBModelClass<ZBPracticeModel> {
public:
    static const ClassInfo& staticClassInfo();

    using Phase = ZBPracticePhase::Phase;
    using enum ZBPracticePhase::Phase;

    // The automatic mapping, then "subject" (a code) becomes the subject's name (code 0 when missing).
    void setValuesWithDictionary(const ValueDictionary& dictionary);
    void jumpToPhase(long long phase) { phase_ = phase; }

    const std::optional<std::string>& practiceId() const { return practiceId_; }
    void setPracticeId(std::optional<std::string> value) { practiceId_ = std::move(value); }
    long long time() const { return time_; }
    void setTime(long long value) { time_ = value; }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> value) { content_ = std::move(value); }
    const Value& weakKnowledgeNumber() const { return weakKnowledgeNumber_; }
    void setWeakKnowledgeNumber(Value value) { weakKnowledgeNumber_ = std::move(value); }
    const Value& submitStatus() const { return submitStatus_; }
    void setSubmitStatus(Value value) { submitStatus_ = std::move(value); }
    const Value& correctStatus() const { return correctStatus_; }
    void setCorrectStatus(Value value) { correctStatus_ = std::move(value); }
    const Value& totalCount() const { return totalCount_; }
    void setTotalCount(Value value) { totalCount_ = std::move(value); }
    const Value& rightCount() const { return rightCount_; }
    void setRightCount(Value value) { rightCount_ = std::move(value); }
    long long phase() const { return phase_; }
    void setPhase(long long value) { phase_ = value; }

private:
    std::optional<std::string> practiceId_;
    long long time_ = 0;
    std::optional<std::string> subject_;
    std::optional<std::string> content_;
    Value weakKnowledgeNumber_;
    Value submitStatus_;
    Value correctStatus_;
    Value totalCount_;
    Value rightCount_;
    long long phase_ = PhaseNew;
};

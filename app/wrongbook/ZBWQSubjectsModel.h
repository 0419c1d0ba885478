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

class ZBWQSubjectsModel : public ZBModelClass<ZBWQSubjectsModel> {
public:
    static const ClassInfo& staticClassInfo();
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"subjectName", "subject"}, {"noReviewCount", "noReview"}};
    }

    const std::optional<std::string>& subjectName() const { return subjectName_; }
    void setSubjectName(std::optional<std::string> value) { subjectName_ = std::move(value); }
    const Value& noReviewCount() const { return noReviewCount_; }
    void setNoReviewCount(Value value) { noReviewCount_ = std::move(value); }
    const Value& wrongNum() const { return wrongNum_; }
    void setWrongNum(Value value) { wrongNum_ = std::move(value); }
    bool showFlag() const { return showFlag_; }
    void setShowFlag(bool value) { showFlag_ = value; }
    const Value& isPractice() const { return isPractice_; }
    void setIsPractice(Value value) { isPractice_ = std::move(value); }

private:
    std::optional<std::string> subjectName_;
    Value noReviewCount_;
    Value wrongNum_;
    bool showFlag_ = false;
    Value isPractice_;
};

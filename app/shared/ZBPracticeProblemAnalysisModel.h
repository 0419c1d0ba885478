#pragma once
// ZBPracticeProblemAnalysisModel: the analysis of one problem as the analyses endpoints (and the sample
// resource "ExampleAnalysis") deliver it: the shared head keys, the content with its analysis parts under
// "questionAnswerObj", the graded score of the submitted answer and the submitted answer's items
// {"type", "value"}. Never stored.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <vector>

#include "Value.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemHead.h"
#include "ZBPracticeProblemObjModel.h"

class ZBPracticeProblemAnalysisModel : public ZBPracticeProblemHead {
public:
    using List = std::vector<std::shared_ptr<ZBPracticeProblemAnalysisModel>>;
    using Answers = std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>>;

    static std::shared_ptr<ZBPracticeProblemAnalysisModel> modelWithJSON(const Value& object);
    static List modelsWithJSON(const Value& array);

    const std::shared_ptr<ZBPracticeProblemObjModel>& problemAnalysisObj() const {
        return problemAnalysisObj_;
    }
    void setProblemAnalysisObj(std::shared_ptr<ZBPracticeProblemObjModel> value) {
        problemAnalysisObj_ = std::move(value);
    }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Answers& answers() const { return answers_; }
    void setAnswers(Answers value) { answers_ = std::move(value); }

private:
    std::shared_ptr<ZBPracticeProblemObjModel> problemAnalysisObj_;
    Value score_;
    Answers answers_;
};

#pragma once
// ZBPracticeProblemModel: one problem of a practice or tutoring as the questions endpoints (and the sample
// resource "ExampleProblem") deliver it: the shared head keys and its content under "questionObj" (null
// when that is no dictionary). Never stored; the problems stay in the request framework's cache.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <vector>

#include "Value.h"
#include "ZBPracticeProblemHead.h"
#include "ZBPracticeProblemObjModel.h"

class ZBPracticeProblemModel : public ZBPracticeProblemHead {
public:
    using List = std::vector<std::shared_ptr<ZBPracticeProblemModel>>;

    static std::shared_ptr<ZBPracticeProblemModel> modelWithJSON(const Value& object);
    // The dictionary elements of an array, mapped in order.
    static List modelsWithJSON(const Value& array);

    const std::shared_ptr<ZBPracticeProblemObjModel>& problemObj() const { return problemObj_; }
    void setProblemObj(std::shared_ptr<ZBPracticeProblemObjModel> value) { problemObj_ = std::move(value); }

private:
    std::shared_ptr<ZBPracticeProblemObjModel> problemObj_;
};

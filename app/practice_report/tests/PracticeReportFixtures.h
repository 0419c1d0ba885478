#pragma once
// Practices made in memory for the practice report tests: problems of a given type name, knowledge point
// and difficulty, analyses with a score and a right answer, and a self practice or tutoring holding them.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBPracticeViewModel.h"

// The specs below are filled by designated initialisers that name only what a case needs; the rest keep
// their defaults, which this compiler still reports as missing.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace PracticeReportFixtures {

struct ProblemSpec {
    std::string typeName = "单选题";  // "单选题", "多选题", "解答题"
    std::string knowledge = "数列";
    int difficulty = 3;
    double levelBefore = 4;
};

struct AnalysisSpec {
    Value score;  // 1, 0.5, 0 or none
    std::string rightAnswer = "A";
    std::string knowledge = "数列";
    double levelAfter = 6;
    std::string chosen;  // the letters the student chose, one choice item each
    std::string text;    // a typed free answer
};

inline std::shared_ptr<ZBPracticeProblemViewModel> problem(const std::string& id, const ProblemSpec& spec) {
    Value object{{"questionId", id},
                 {"type", spec.typeName},
                 {"difficulty", spec.difficulty},
                 {"levelBefore", spec.levelBefore},
                 {"stem", Value::array({Value{{"t", "text"}, {"v", "题目" + id}}})}};
    if (!spec.knowledge.empty()) object.set("knowledgeName", spec.knowledge);
    auto blocks = Value::fromJSON(R"({"stems":[{"options":{"A":[],"B":[],"C":[],"D":[]}}]})");
    blocks->set("types", Value::array({spec.typeName}));
    object.set("questionObj", Value{{"blocks", *blocks}});
    auto viewModel = std::make_shared<ZBPracticeProblemViewModel>();
    viewModel->setProblemModel(ZBPracticeProblemModel::modelWithJSON(object));
    return viewModel;
}

inline std::shared_ptr<ZBPracticeProblemAnalysisModel> analysis(const AnalysisSpec& spec) {
    Value object{{"knowledgeName", spec.knowledge},
                 {"levelAfter", spec.levelAfter},
                 {"score", spec.score},
                 {"questionAnswerObj",
                  Value{{"blocks", Value{{"answers", Value::array({Value::array({Value::array({Value{
                                                         {"t", "text"}, {"v", spec.rightAnswer}}})})})}}}}}};
    ValueArray answers;
    for (char letter : spec.chosen)
        answers.push_back(Value{{"type", "choice"}, {"value", std::string(1, letter)}});
    if (!spec.text.empty()) answers.push_back(Value{{"type", "text"}, {"value", spec.text}});
    object.set("answers", Value(answers));
    return ZBPracticeProblemAnalysisModel::modelWithJSON(object);
}

// A practice of the given type (a choice problem's score is worked out from the chosen letters) (self
// practice "p1" in 数学, or tutoring "t1") with the problems and, when given, one analysis per problem.
inline std::shared_ptr<ZBPracticeViewModel> practice(const std::vector<ProblemSpec>& problems,
                                                     const std::vector<AnalysisSpec>& analyses = {},
                                                     long long type = ZBPracticeViewModel::PracticeTypeSelf) {
    auto viewModel = std::make_shared<ZBPracticeViewModel>(type);
    if (type == ZBPracticeViewModel::PracticeTypeSelf) {
        auto record = std::make_shared<ZBPracticeModel>();
        record->setPracticeId("p1");
        record->setSubject("数学");
        viewModel->setFocusPracticeModel(record);
    } else {
        auto tutor = std::make_shared<ZBTutorModel>();
        tutor->setTutorId("t1");
        tutor->setSubject("数学");
        viewModel->setTutorModel(tutor);
    }
    ZBPracticeViewModel::ProblemList list;
    for (std::size_t i = 0; i < problems.size(); ++i)
        list.push_back(problem(std::to_string(i + 1), problems[i]));
    viewModel->setProblemArr(std::move(list));
    if (!analyses.empty()) {
        ZBPracticeProblemAnalysisModel::List list;
        for (const auto& spec : analyses) list.push_back(analysis(spec));
        viewModel->setAnalysisArr(std::move(list));
    }
    return viewModel;
}

}  // namespace PracticeReportFixtures

#pragma once
// Practices made in memory for the practice report tests: problems of a given type name, knowledge point
// and difficulty, analyses with a score and a right answer, and a self practice or tutoring holding them.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBPracticeViewModel.h"

// The shapes below are filled by designated initialisers that name only what a case needs; the rest keep
// their defaults, which this compiler still reports as missing.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace PracticeReportFixtures {

struct ProblemShape {
    std::string typeName = "单选题";  // "单选题", "多选题", "解答题"
    std::string knowledge = "数列";
    int difficulty = 3;
    double levelBefore = 4;
};

struct AnalysisShape {
    Value score;  // 1, 0.5, 0 or none
    std::string rightAnswer = "A";
    std::string knowledge = "数列";
    double levelAfter = 6;
    std::string chosen;  // the letters the student chose, one choice item each
    std::string text;    // a typed free answer
};

inline std::shared_ptr<ZBPracticeProblemViewModel> problem(const std::string& id, const ProblemShape& shape) {
    Value object{{"questionId", id},
                 {"type", shape.typeName},
                 {"difficulty", shape.difficulty},
                 {"levelBefore", shape.levelBefore},
                 {"stem", Value::array({Value{{"t", "text"}, {"v", "题目" + id}}})}};
    if (!shape.knowledge.empty()) object.set("knowledgeName", shape.knowledge);
    auto blocks = Value::fromJSON(R"({"stems":[{"options":{"A":[],"B":[],"C":[],"D":[]}}]})");
    blocks->set("types", Value::array({shape.typeName}));
    object.set("questionObj", Value{{"blocks", *blocks}});
    auto viewModel = std::make_shared<ZBPracticeProblemViewModel>();
    viewModel->setProblemModel(ZBPracticeProblemModel::modelWithJSON(object));
    return viewModel;
}

inline std::shared_ptr<ZBPracticeProblemAnalysisModel> analysis(const AnalysisShape& shape) {
    Value object{{"knowledgeName", shape.knowledge},
                 {"levelAfter", shape.levelAfter},
                 {"score", shape.score},
                 {"questionAnswerObj",
                  Value{{"blocks", Value{{"answers", Value::array({Value::array({Value::array({Value{
                                                         {"t", "text"}, {"v", shape.rightAnswer}}})})})}}}}}};
    ValueArray answers;
    for (char letter : shape.chosen)
        answers.push_back(Value{{"type", "choice"}, {"value", std::string(1, letter)}});
    if (!shape.text.empty()) answers.push_back(Value{{"type", "text"}, {"value", shape.text}});
    object.set("answers", Value(answers));
    return ZBPracticeProblemAnalysisModel::modelWithJSON(object);
}

// A practice of the given type (a choice problem's score is worked out from the chosen letters) (self
// practice "p1" in 数学, or tutoring "t1") with the problems and, when given, one analysis per problem.
inline std::shared_ptr<ZBPracticeViewModel> practice(const std::vector<ProblemShape>& problems,
                                                     const std::vector<AnalysisShape>& analyses = {},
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
        for (const auto& shape : analyses) list.push_back(analysis(shape));
        viewModel->setAnalysisArr(std::move(list));
    }
    return viewModel;
}

}  // namespace PracticeReportFixtures

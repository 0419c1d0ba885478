// links: AppPractice AppData UIKit Foundation
// Arbitrary bytes as the practice answers the app reads: parsed as JSON (when they are JSON), mapped to
// problems ("problems", or the whole value) and analyses ("analyses"), made into view models with the
// answers of "answers" on their records, every stem, option and analysis part rendered with a loader that
// never goes to the network, and the plain and submission texts built. Nothing may crash, no box may grow
// past the limits, and the submission must read back as a JSON array with one object per problem.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "Value.h"
#include "ZBPracticeProblemAnalysisModel.h"
#include "ZBPracticeProblemModel.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"

namespace {

void render(const ZBPracticeProblemItems& items) {
    NSMutableAttributedString text;
    ZBPracticeViewUtil::layoutContent(items, 0, text, [](const std::vector<std::string>&, long) {});
    ZBPracticeViewUtil::plainText(items);
    for (std::size_t i = 0; i < text.length(); ++i) {
        auto attributes = text.attributesAtIndex(i);
        auto found = attributes.find(NSAttachmentAttributeName);
        if (found == attributes.end()) continue;
        const CGSize size = found->second.attachment()->bounds().size;
        if (size.width > 375 || size.height > ZBPracticeViewUtil::maximumHeight()) __builtin_trap();
    }
}

void renderLists(const std::vector<ZBPracticeProblemItems>& lists) {
    for (const auto& items : lists) render(items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ZBPracticeViewUtil::setImageLoading(ZBPracticeViewUtil::ImageLoading{
            [](const std::string&, ZBPracticeViewUtil::ImageCompletion completion) { completion(nullptr); },
            [](const std::shared_ptr<UIImageView>&, const std::string&, std::shared_ptr<UIImage>) {}});
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Value answer = Value::fromJSON(std::string_view(text)).value_or(Value(text));
    const Value& problemsJSON = answer.isArray() ? answer : answer["problems"];

    auto problems = ZBPracticeProblemModel::modelsWithJSON(problemsJSON);
    auto analyses = ZBPracticeProblemAnalysisModel::modelsWithJSON(answer["analyses"]);
    auto practice = std::make_shared<ZBPracticeModel>();
    practice->setValuesWithDictionary(answer["practice"].dictionary());
    ZBPracticeViewModel viewModel(answer["type"].longLongValue());
    viewModel.setFocusPracticeModel(practice);
    viewModel.setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
    const auto& records = viewModel.answerArr();
    const ValueArray& answers = answer["answers"].array();
    for (std::size_t i = 0; i < records.size() && i < answers.size(); ++i) {
        auto record = ZBPracticeProblemAnswerModel::initWithDictionary(answers[i].dictionary());
        records[i]->setAnswers(record->answers());
        records[i]->setScore(record->score());
        records[i]->updateAnswerStrings();
        ZBPracticeProblemAnswerModel::answersFromStrings(records[i]->answersTypesString(),
                                                         records[i]->answersValuesString());
    }
    if (analyses.size() <= problems.size() || answer["extraAnalyses"].boolValue())
        viewModel.setAnalysisArr(analyses);

    for (const auto& problem : viewModel.problemArr()) {
        render(problem->stem());
        renderLists(problem->options());
        renderLists(problem->subStems());
        for (const auto& options : problem->subOptions()) renderLists(options);
        if (problem->rightAnswers())
            for (const auto& parts : *problem->rightAnswers()) renderLists(parts);
        if (problem->solutions()) renderLists(*problem->solutions());
    }
    viewModel.problemResultArr();
    viewModel.problemScoreArr();
    viewModel.difficultDegreeRightArr();
    viewModel.wrongItemIndexArr();
    viewModel.practiceContent();
    viewModel.resultContent();
    auto submission = Value::fromJSON(viewModel.answerString());
    if (!submission || !submission->isArray() || submission->size() != records.size()) __builtin_trap();
    return 0;
}

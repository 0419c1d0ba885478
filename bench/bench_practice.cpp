// links: AppPractice AppData UIKit Foundation
// The practice models against plain baselines doing the same useful work, interleaved, medians reported:
//  - mapping 50 problems (about 1 MB of JSON) to problem models and problem view models, against parsing
//    the same text into plain Values (the parse is part of both sides);
//  - rendering 200 text items and 20 pictures (of four sizes) into attributed text with a loader that
//    answers later, as the remote loader does, so every box shows its placeholder, against appending the
//    same texts and 20 attachments of a prepared placeholder of each size to an attributed string, each
//    picture made tappable in red with a prepared address list, as the user gets them from ours (the plain
//    side makes no image views and computes no sizes); the first showing, which draws the placeholders
//    on both sides, is reported once beside the medians;
//  - reading the result codes and the submission text of a 50-problem practice, against comparing
//    prepared letter strings and writing the same submission objects with the same JSON writer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "TextHighlight.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImage.h"
#include "Value.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"

namespace {

constexpr int kProblems = 50, kRounds = 9, kTexts = 200, kPictures = 20;

Value textItem(const std::string& text) {
    return Value{{"t", "text"}, {"v", text}};
}

// One problem of about 20 KB: a long stem, four options, a picture, and the analysis parts.
Value problemJSON(int index) {
    std::string paragraph, option;
    for (int i = 0; i < 40; ++i) {
        const std::string sentence = "已知函数 f(x)=x²−2x+" + std::to_string(i) + "，求它在区间上的最值。";
        paragraph += sentence;
        if (i < 5) option += sentence;  // whole sentences: a byte cut could split a character
    }
    ValueArray stem{textItem(paragraph),
                    Value{{"t", "image"}, {"v", "https://h/p.png"}, {"w", 600}, {"h", 240}},
                    textItem(paragraph)};
    Value options{{"A", Value::array({textItem(option)})},
                  {"B", Value::array({textItem(option)})},
                  {"C", Value::array({textItem(option)})},
                  {"D", Value::array({textItem(option)})}};
    Value blocks{
        {"types", Value::array({"单选题"})},
        {"stems", Value::array({Value{{"stem", Value::array({textItem("（1）")})}, {"options", options}}})},
        {"answers", Value::array({Value::array({Value::array({textItem("B")})})})},
        {"solutions", Value::array({Value::array({textItem(paragraph)})})},
        {"explanations", Value::array({Value::array({textItem(paragraph)})})}};
    return Value{{"knowledgeId", "K1"},
                 {"knowledgeName", index % 2 ? "数列" : "函数"},
                 {"questionId", std::to_string(1000 + index)},
                 {"difficulty", index % 5 + 1},
                 {"levelBefore", 3},
                 {"levelAfter", 5},
                 {"type", "单选题"},
                 {"questionObj", Value{{"description", Value(stem)}, {"blocks", blocks}}}};
}

std::string problemsText() {
    ValueArray problems;
    for (int i = 0; i < kProblems; ++i) problems.push_back(problemJSON(i));
    return Value(problems).toJSON();
}

// The problems, parsed; the benchmark stops with an error when the text is not JSON.
std::optional<Value> parsedProblems(benchmark::State& state) {
    std::string error;
    auto parsed = Value::fromJSON(problemsText(), &error);
    if (!parsed) state.SkipWithError(("the problems are not JSON: " + error).c_str());
    return parsed;
}

void BM_MappingVsParsing(benchmark::State& state) {
    const std::string text = problemsText();
    if (!parsedProblems(state)) return;
    state.counters["json_kb"] = static_cast<double>(text.size()) / 1024.0;
    interleavedAgainstBaseline(
        state, kRounds,
        [&] {
            auto parsed = Value::fromJSON(text);
            auto viewModels = ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
                ZBPracticeProblemModel::modelsWithJSON(parsed ? *parsed : Value()));
            benchmark::DoNotOptimize(viewModels);
        },
        [&] {
            auto parsed = Value::fromJSON(text);
            benchmark::DoNotOptimize(parsed);
        });
}
BENCHMARK(BM_MappingVsParsing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RenderingVsFixedAttachments(benchmark::State& state) {
    // The pictures are still on their way when the text is done; the next round drops them.
    std::vector<ZBPracticeViewUtil::ImageCompletion> onTheirWay;
    ZBPracticeViewUtil::setImageLoading(ZBPracticeViewUtil::ImageLoading{
        [&onTheirWay](const std::string&, ZBPracticeViewUtil::ImageCompletion completion) {
            onTheirWay.push_back(std::move(completion));
        },
        [](const std::shared_ptr<UIImageView>&, const std::string&, std::shared_ptr<UIImage>) {}});
    const CGSize sizes[] = {{120, 60}, {200, 90}, {80, 80}, {300, 150}};
    auto sizeOf = [&](int i) { return sizes[(i / (kTexts / kPictures)) % 4]; };
    ZBPracticeProblemItems items;
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i) {
        texts.push_back("第" + std::to_string(i) + "段：函数的单调性与导数的符号有关。");
        items.push_back(ZBPracticeProblemItem::textItem(texts.back()));
        if (i % (kTexts / kPictures) == 0) {
            auto picture = ZBPracticeProblemItem::modelWithJSON(Value{{"t", i % 2 ? "table" : "image"},
                                                                      {"v", "https://h/p.png"},
                                                                      {"w", sizeOf(i).width},
                                                                      {"h", sizeOf(i).height}});
            items.push_back(picture);
        }
    }
    std::vector<std::shared_ptr<UIImage>> fixed;
    auto drawFixed = [&] {
        fixed.clear();
        for (const CGSize& size : sizes)
            fixed.push_back(
                imageWithAroundColor(UIImage::imageNamed("error_placeholder_picture_default_full"),
                                     UIColor::colorWithWhite(242.0 / 255.0), size));
    };
    const std::vector<std::string> urls(kPictures, "https://h/p.png");
    long taps = 0;
    auto handel = [&taps](const std::vector<std::string>&, long index) { taps += index; };
    auto ours = [&] {
        onTheirWay.clear();
        NSMutableAttributedString text;
        ZBPracticeViewUtil::layoutContent(items, 0, text, handel);
        benchmark::DoNotOptimize(text);
    };
    auto plain = [&] {
        NSMutableAttributedString text;
        for (int i = 0; i < kTexts; ++i) {
            text.appendAttributedString(NSAttributedString(texts[static_cast<std::size_t>(i)]));
            if (i % (kTexts / kPictures) == 0) {
                auto attachment = std::make_shared<NSTextAttachment>();
                const CGSize size = sizeOf(i);
                attachment->setImage(fixed[static_cast<std::size_t>(i / (kTexts / kPictures)) % 4]);
                attachment->setBounds({{0, -size.height / 2 + 4}, size});
                text.appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
                auto highlight = std::make_shared<TextHighlight>();
                highlight->setColor(UIColor::redColor());
                highlight->setTapAction([&urls, &handel](UIView&, NSRange) { handel(urls, 0); });
                text.addAttribute(TextHighlightAttributeName, highlight, NSMakeRange(text.length() - 1, 1));
            }
        }
        benchmark::DoNotOptimize(text);
    };
    // The first showing draws each size's placeholder on both sides (one sample each, for the record);
    // what any first use in the program pays (the asset's decode, the font's metrics) is paid before.
    UIImage::imageNamed("error_placeholder_picture_default_full");
    UIFont::systemFontOfSize(14)->ascender();
    auto millis = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    state.counters["first_ours_ms"] = millis(ours);
    state.counters["first_plain_ms"] = millis([&] {
        drawFixed();
        plain();
    });
    interleavedAgainstBaseline(state, kRounds, ours, plain);
    ZBPracticeViewUtil::setImageLoading(std::nullopt);
}
BENCHMARK(BM_RenderingVsFixedAttachments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResultsAndSubmissionVsLetterStrings(benchmark::State& state) {
    const auto parsed = parsedProblems(state);
    if (!parsed) return;
    auto problems = ZBPracticeProblemModel::modelsWithJSON(*parsed);
    ZBPracticeViewModel viewModel(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel.setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
    ZBPracticeProblemAnalysisModel::List analyses;
    for (int i = 0; i < kProblems; ++i)
        analyses.push_back(ZBPracticeProblemAnalysisModel::modelWithJSON(
            Value{{"questionAnswerObj", problemJSON(i)["questionObj"]}, {"score", 0}}));
    viewModel.setAnalysisArr(analyses);
    std::vector<std::string> chosen, right(kProblems, "B"), ids;
    for (int i = 0; i < kProblems; ++i) {
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType("choice");
        item->setValue(i % 3 ? "B" : "C");
        viewModel.answerArr()[static_cast<std::size_t>(i)]->setAnswers({item});
        chosen.push_back(*item->value());
        ids.push_back(std::to_string(1000 + i));
    }
    interleavedAgainstBaseline(
        state, kRounds,
        [&] {
            auto results = viewModel.problemResultArr();
            auto text = viewModel.answerString();
            benchmark::DoNotOptimize(results);
            benchmark::DoNotOptimize(text);
        },
        [&] {
            std::vector<int> results;
            ValueArray submissions;
            for (int i = 0; i < kProblems; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const bool isRight = chosen[k] == right[k];
                results.push_back(isRight ? 1 : 3);
                submissions.push_back(
                    Value{{"startTime", 0},
                          {"duration", 0},
                          {"score", isRight ? 1 : 0},
                          {"id", std::stoll(ids[k])},
                          {"answers", Value::array({Value{{"type", "choice"}, {"value", chosen[k]}}})}});
            }
            auto text = Value(std::move(submissions)).toJSON();
            benchmark::DoNotOptimize(results);
            benchmark::DoNotOptimize(text);
        });
}
BENCHMARK(BM_ResultsAndSubmissionVsLetterStrings)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// The problem content model and the problem view model: key maps and nesting of the wire form, values of
// the wrong kind, the classification of problems, stems, option order, and the sample resources.
#include <gtest/gtest.h>

#include <set>

#include "ZBPracticeProblemAnalysisModel.h"
#include "ZBPracticeProblemModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBPracticeService.h"

namespace {

// Invalid JSON is reported with EXPECT rather than ASSERT, since gtest's fatal assertions return
// without a value and so compile only in void functions. The caller then goes on with a default
// Value, so one bad literal can show up as several failures further down; the first one names the
// text.
Value parse(const std::string& text) {
    auto value = Value::fromJSON(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : Value();
}

std::shared_ptr<ZBPracticeProblemModel> problem(const std::string& json) {
    return ZBPracticeProblemModel::modelWithJSON(parse(json));
}

// A problem whose content has the given sub-question types and stems.
std::shared_ptr<ZBPracticeProblemViewModel> classified(
    const std::string& blocks, const std::string& description = R"([{"t":"text","v":"M"}])") {
    // Both strings are spliced into the document as raw JSON, so each must be a complete JSON
    // value. A mistake in either is reported by parse with the whole assembled text.
    auto viewModel = std::make_shared<ZBPracticeProblemViewModel>();
    viewModel->setProblemModel(problem(R"({"questionId":"1","questionObj":{"description":)" + description +
                                       R"(,"blocks":)" + blocks + "}}"));
    return viewModel;
}

std::vector<std::string> values(const ZBPracticeProblemItems& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item->value().value_or("<none>"));
    return result;
}

TEST(PracticeContentTest, KeyMapsAndNestingOfAProblemAndItsAnalysis) {
    // The answers nest three deep: sub-question, then answer, then the content items of that
    // answer. Here it is one sub-question with one answer made of one item.
    auto model = problem(R"({"knowledgeId":"K1","knowledgeName":"数列","questionId":"123","difficulty":3,
        "levelBefore":4,"levelAfter":6,"type":"单选题",
        "questionObj":{"description":[{"t":"image","v":"https://h/p.png","w":300,"h":120}],
          "blocks":{"types":["单选题"],"stems":[{"stem":[],"options":{"D":[{"t":"text","v":"d"}],"A":[],"B":[],"C":[]}}],
            "answers":[[[{"t":"text","v":"B"}]]]},
          "knowledges":[{"id":"K1","name":"数列","score":0.5,"chance":0.2}],
          "refer_exampapers":[{"id":"R","region":"北京","year":"2016","name":"模拟卷"}],
          "comment":[{"t":"text","v":"注意"}]}})");
    EXPECT_EQ(model->problemId(), "123");
    EXPECT_EQ(model->knowledgeName(), "数列");
    EXPECT_EQ(model->difficulty(), Value(3));
    EXPECT_EQ(model->levelAfter(), Value(6));
    // Fatal, because the lines below dereference the content.
    ASSERT_TRUE(model->problemObj());
    // The items use the short wire keys: t arrives as type, v as value, w as width and h as
    // height. The sizes stay Values, so they are compared with Value(300) and not with a plain
    // number.
    const auto& picture = *model->problemObj()->mainStem().at(0);
    EXPECT_EQ(picture.type(), "image");
    EXPECT_EQ(picture.value(), "https://h/p.png");
    EXPECT_EQ(picture.width(), Value(300));
    EXPECT_EQ(picture.height(), Value(120));
    const auto& blocks = model->problemObj()->blocks();
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->stems().size(), 1u);
    // A, B and C have empty item lists and still count as options, hence 4 and not 1.
    EXPECT_EQ(blocks->stems()[0]->options().size(), 4u);
    ASSERT_EQ(blocks->answers().size(), 1u);
    ASSERT_EQ(blocks->answers()[0].size(), 1u);
    EXPECT_EQ(values(blocks->answers()[0][0]), std::vector<std::string>{"B"});
    EXPECT_TRUE(blocks->solutions().empty());  // missing keys give empty lists
    EXPECT_TRUE(blocks->explanations().empty());
    EXPECT_EQ(model->problemObj()->reference().at(0)->name(), "模拟卷");
    EXPECT_EQ(model->problemObj()->knowledges().at(0)->name(), "数列");

    // An analysis has its content under questionAnswerObj instead of questionObj. Its own answers
    // list sits beside that object and spells its keys out as type and value, not t and v.
    // Solutions nest one level less than the answers inside blocks: one item list per
    // sub-question.
    auto analysis = ZBPracticeProblemAnalysisModel::modelWithJSON(parse(R"({"questionId":"123","score":0.5,
        "questionAnswerObj":{"blocks":{"types":["解答题"],"stems":[{"stem":[]}],"solutions":[[{"t":"text","v":"s"}]]}},
        "answers":[{"type":"text","value":"x"},{"type":"image","value":"https://h/a.png"}]})"));
    EXPECT_EQ(analysis->problemId(), "123");
    EXPECT_EQ(analysis->score(), Value(0.5));
    ASSERT_TRUE(analysis->problemAnalysisObj());
    EXPECT_TRUE(analysis->problemAnalysisObj()->blocks()->stems()[0]->options().empty());
    ASSERT_EQ(analysis->answers().size(), 2u);
    EXPECT_EQ(analysis->answers()[1]->value(), "https://h/a.png");
}

TEST(PracticeContentTest, ValuesOfTheWrongKindMapToEmptyValues) {
    struct Case {
        const char* json;
        const char* what;
    };
    // Each case either gives a checked field the wrong kind or leaves it out, so the same
    // expectations fit all four. The difficulty "3" is a string and must come out null: text isn't
    // converted to a number.
    const Case cases[] = {
        {R"({"questionId":{"x":1},"difficulty":"3","levelBefore":[1],"questionObj":[1,2]})", "no object"},
        {R"({"questionObj":{"description":"text","blocks":[]}})", "a stem that is no array"},
        {R"({"questionObj":{"description":[1,"a",null],"blocks":{"types":"单选题","stems":{"stem":[]}}}})",
         "no lists"},
        {R"({"questionObj":{"blocks":{"types":[1],"stems":[{"options":[[{"t":"text"}]]}],"answers":"B"}}})",
         "mis-nested options and answers"},
    };
    for (const Case& c : cases) {
        auto model = problem(c.json);
        EXPECT_FALSE(model->problemId()) << c.what;
        EXPECT_TRUE(model->difficulty().isNull()) << c.what;
        EXPECT_TRUE(model->levelBefore().isNull()) << c.what;
        // Content and blocks may be absent or present here; the test accepts both and checks the
        // inside only when there is one. In the third case the description is an array, but 1, "a"
        // and null aren't objects, so the stem stays empty.
        if (auto content = model->problemObj()) {
            EXPECT_TRUE(content->mainStem().empty()) << c.what;
            if (auto blocks = content->blocks()) {
                EXPECT_TRUE(blocks->answers().empty()) << c.what;
                for (const auto& stem : blocks->stems()) EXPECT_TRUE(stem->options().empty()) << c.what;
            }
        }
        ZBPracticeProblemViewModel viewModel;
        viewModel.setProblemModel(model);  // classifies without a throw
        // A type list that is missing, not a list or without strings ends as a free answer, the
        // same result as an empty list.
        EXPECT_EQ(viewModel.type(), ZBPracticeProblemViewModel::TypeFreeAnswer) << c.what;
    }
    // The element itself is an object, so it is kept although each of its fields has the wrong
    // kind; the fields alone become empty. A width of "300" is null, like the difficulty above.
    auto items = ZBPracticeProblemItem::itemsWithJSON(parse(R"([{"t":5,"v":{"a":1},"w":"300","h":null}])"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0]->type());
    EXPECT_FALSE(items[0]->value());
    EXPECT_TRUE(items[0]->width().isNull());
}

TEST(PracticeContentTest, ProblemsAreClassifiedByTheirSubQuestionTypes) {
    using VM = ZBPracticeProblemViewModel;
    struct Case {
        const char* types;
        long long type;
    };
    // One choice type alone gives single or multiple choice. Several types give a composite only
    // if all are choice types, even when they are all single choice or mixed. One other type among
    // them makes the whole problem a free answer, whichever comes first.
    const Case cases[] = {
        {R"(["选择题"])", VM::TypeSingleChoice},
        {R"(["单选题"])", VM::TypeSingleChoice},
        {R"(["单项选择题"])", VM::TypeSingleChoice},
        {R"(["多选题"])", VM::TypeMultipleChoice},
        {R"(["双项选择题"])", VM::TypeMultipleChoice},
        {R"(["多项选择题"])", VM::TypeMultipleChoice},
        {R"(["填空题"])", VM::TypeFreeAnswer},
        {R"(["单选题","多选题"])", VM::TypeComposite},
        {R"(["选择题","双项选择题","单选题"])", VM::TypeComposite},
        {R"(["单选题","解答题"])", VM::TypeFreeAnswer},
        {R"(["解答题","单选题"])", VM::TypeFreeAnswer},
        {R"([])", VM::TypeFreeAnswer},  // no sub-question types: a free answer
    };
    for (const Case& c : cases) {
        // The stems are empty, so the result can come from the type names alone.
        EXPECT_EQ(classified(std::string(R"({"types":)") + c.types + R"(,"stems":[]})")->type(), c.type)
            << c.types;
    }
    // Without blocks the main stem must still be shown.
    ZBPracticeProblemViewModel noBlocks;
    noBlocks.setProblemModel(problem(R"({"questionObj":{"description":[{"t":"text","v":"M"}]}})"));
    EXPECT_EQ(noBlocks.type(), VM::TypeFreeAnswer);
    EXPECT_EQ(values(noBlocks.stem()), std::vector<std::string>{"M"});
}

TEST(PracticeContentTest, StemJoinsSubStemsWithLineBreaksExceptForComposites) {
    // This is the tail of a blocks object: it starts with the comma after the types and closes the
    // object, so each use below has to put an opening brace and the types in front.
    const std::string twoStems =
        R"(,"stems":[{"stem":[{"t":"text","v":"s1"}]},{"stem":[{"t":"text","v":"s2"},{"t":"image","v":"u"}]}]})";
    // The break comes before each sub-stem, not between the items within one: s2 and the image u
    // follow each other directly.
    EXPECT_EQ(values(classified(R"({"types":["解答题","填空题"])" + twoStems)->stem()),
              (std::vector<std::string>{"M", "\n", "s1", "\n", "s2", "u"}));
    // The same two stems, now with choice types only: the joined stem keeps just M, and the
    // sub-stems are read separately by index.
    auto composite = classified(R"({"types":["单选题","多选题"])" + twoStems);
    EXPECT_EQ(values(composite->stem()), std::vector<std::string>{"M"});
    ASSERT_EQ(composite->subStems().size(), 2u);
    EXPECT_EQ(values(composite->subStems()[1]), (std::vector<std::string>{"s2", "u"}));
    // An empty sub-stem still brings its line break; an empty main stem none.
    EXPECT_EQ(values(classified(R"({"types":["单选题"],"stems":[{"stem":[]}]})")->stem()),
              (std::vector<std::string>{"M", "\n"}));
    // With "[]" as the description there is nothing to separate from, so the first sub-stem starts
    // without a break.
    EXPECT_EQ(
        values(classified(R"({"types":["单选题"],"stems":[{"stem":[{"t":"text","v":"s"}]}]})", "[]")->stem()),
        std::vector<std::string>{"s"});
    // A sub-question without a stem contributes an empty list.
    EXPECT_TRUE(classified(R"({"types":["单选题","单选题"],"stems":[{},{}]})")->subStems()[0].empty());
}

TEST(PracticeContentTest, OptionsFollowTheirKeysWithDigitRunsByValue) {
    // The wire order is D, B, A, C, so a result in wire order would fail.
    auto viewModel = classified(
        R"({"types":["单选题"],"stems":[{"options":{"D":[{"t":"text","v":"d"}],"B":[],"A":[{"t":"text","v":"a"}],"C":[]}}]})");
    ASSERT_EQ(viewModel->options().size(), 4u);
    // The label is an item of its own in front of the option's content, which is why the empty
    // option B still shows " B: ".
    EXPECT_EQ(values(viewModel->options()[0]), (std::vector<std::string>{" A: ", "a"}));
    EXPECT_EQ(values(viewModel->options()[1]), std::vector<std::string>{" B: "});
    EXPECT_EQ(values(viewModel->options()[3]), (std::vector<std::string>{" D: ", "d"}));
    ASSERT_EQ(viewModel->subOptions().size(), 1u);

    // Plain string order would put "10" before "2" and "A10" before "A2". Comparing digit runs as
    // numbers gives 2 before 10, while A2 and A10 still stay between the bare numbers and B.
    std::vector<std::string> keys{"10", "2", "A10", "A2", "1", "B"};
    std::sort(keys.begin(), keys.end(), ZBPracticeProblemViewModel::optionKeyLess);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "10", "A2", "A10", "B"}));
}

TEST(PracticeContentTest, AnalysisGivesTheProblemItsParts) {
    ZBPracticeProblemViewModel viewModel;
    viewModel.setProblemModel(problem(R"({"questionObj":{"blocks":{"types":["单选题"],"stems":[{}]}}})"));
    // The problem alone has no right answers; they appear once the analysis is set on the same
    // view model.
    EXPECT_FALSE(viewModel.rightAnswers());
    viewModel.setAnalysisModel(ZBPracticeProblemAnalysisModel::modelWithJSON(parse(R"({"questionAnswerObj":{
        "blocks":{"types":["单选题"],"answers":[[[{"t":"text","v":"A"}],[{"t":"text","v":"C"}]]],
          "solutions":[[{"t":"text","v":"sol"}]],"explanations":[[{"t":"text","v":"exp"}]]},
        "comment":[{"t":"text","v":"c"}],"knowledges":[{"name":"k"}],"refer_exampapers":[{"name":"p"}]}})")));
    ASSERT_TRUE(viewModel.rightAnswers());
    // One sub-question with two answers, A and C: the outer index picks the sub-question, the size
    // counts its answers.
    EXPECT_EQ(viewModel.rightAnswers()->at(0).size(), 2u);
    EXPECT_EQ(values(viewModel.solutions()->at(0)), std::vector<std::string>{"sol"});
    EXPECT_EQ(values(viewModel.explanations()->at(0)), std::vector<std::string>{"exp"});
    EXPECT_EQ(values(*viewModel.comment()), std::vector<std::string>{"c"});
    EXPECT_EQ(viewModel.knowledges()->at(0)->name(), "k");
    EXPECT_EQ(viewModel.references()->at(0)->name(), "p");
}

TEST(PracticeContentTest, SampleResourcesHoldAGradedPracticeOfEveryKind) {
    auto problems = ZBPracticeService::getExampleProblem();
    auto analyses = ZBPracticeService::getExampleAnalysis();
    ASSERT_GE(problems.size(), 10u);
    // Fatal, since the loop at the end indexes both lists with the same i.
    ASSERT_EQ(analyses.size(), problems.size());
    std::set<long long> types;
    std::set<int> difficulties;
    std::set<std::string> knowledges;
    bool picture = false;
    for (const auto& viewModel : ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems)) {
        types.insert(viewModel->type());
        difficulties.insert(viewModel->difficultDegree());
        // Problems without a knowledge name share the entry "", which counts as one name in the 3
        // to 4 expected below.
        knowledges.insert(viewModel->knowledgeName().value_or(""));
        // For a composite this looks at the main stem only, as its sub-stems aren't joined in.
        for (const auto& item : viewModel->stem()) picture = picture || item->type() != "text";
    }
    // Set equality works both ways: each of the four kinds must occur and no other may. The same
    // holds for the degrees 1 to 5, so changing the samples can break either line.
    EXPECT_EQ(types, (std::set<long long>{1, 2, 3, 4}));
    EXPECT_EQ(difficulties, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_GE(knowledges.size(), 3u);
    EXPECT_LE(knowledges.size(), 4u);
    EXPECT_TRUE(picture);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // Problems and analyses are paired by position, so reordering one resource means
        // reordering the other.
        EXPECT_EQ(analyses[i]->problemId(), problems[i]->problemId());
        EXPECT_TRUE(analyses[i]->score().isNumber());
        ASSERT_TRUE(analyses[i]->problemAnalysisObj());
        EXPECT_FALSE(analyses[i]->problemAnalysisObj()->blocks()->answers().empty());
    }
}

}  // namespace

// The practice view model without the network: statistics, the choice check, points and results, the
// introduction and result sentences, and the submission text read back by a JSON parser.
#include <gtest/gtest.h>

#include "ZBPracticeViewModel.h"

namespace {

using VM = ZBPracticeViewModel;

// A problem view model of the given type name, knowledge, difficulty and option keys A to D.
std::shared_ptr<ZBPracticeProblemViewModel> problem(const std::string& id, const std::string& typeName,
                                                    const std::string& knowledge = "数列", int difficulty = 3,
                                                    double levelBefore = 4) {
    // levelBefore is the raw value. The statistics test expects half of it back, so the default of
    // 4 reads as 2.0.
    Value object{
        {"questionId", id}, {"type", typeName}, {"difficulty", difficulty}, {"levelBefore", levelBefore}};
    // An empty knowledge name leaves the key out altogether, which is how the statistics test gets
    // a problem that belongs to no knowledge point.
    if (!knowledge.empty()) object.set("knowledgeName", knowledge);
    auto blocks = Value::fromJSON(R"({"stems":[{"options":{"A":[],"B":[],"C":[],"D":[]}}]})");
    // The type name goes in twice, as the problem's own type and in the types list of its blocks.
    // It has to be set before the next line, which puts the current content of blocks into the
    // object.
    blocks->set("types", Value::array({typeName}));
    object.set("questionObj", Value{{"blocks", *blocks}});
    auto viewModel = std::make_shared<ZBPracticeProblemViewModel>();
    viewModel->setProblemModel(ZBPracticeProblemModel::modelWithJSON(object));
    return viewModel;
}

// An analysis whose right answer of the first sub-question has one part per given text.
std::shared_ptr<ZBPracticeProblemAnalysisModel> analysis(const std::vector<std::string>& parts,
                                                         Value score = Value(),
                                                         const std::string& knowledge = "数列",
                                                         double levelAfter = 6) {
    // Each part becomes an array of its own holding one text item, so {"AB", "D"} turns into two
    // arrays, one with AB and one with D. The whole list is then wrapped once more below, as the
    // answer of the first and only sub-question.
    ValueArray answerParts;
    for (const std::string& part : parts)
        answerParts.push_back(Value::array({Value{{"t", "text"}, {"v", part}}}));
    // A default score is an empty Value, which the points test grades as wrong with 0 points. A
    // test that needs a score has to pass one.
    Value object{
        {"knowledgeName", knowledge},
        {"levelAfter", levelAfter},
        {"score", score},
        {"questionAnswerObj", Value{{"blocks", Value{{"answers", Value::array({Value(answerParts)})}}}}}};
    return ZBPracticeProblemAnalysisModel::modelWithJSON(object);
}

std::shared_ptr<ZBPracticeProblemAnswerItem> item(const std::string& type, const std::string& value) {
    auto answer = std::make_shared<ZBPracticeProblemAnswerItem>();
    answer->setType(type);
    answer->setValue(value);
    return answer;
}

// Builds a self practice with the id p1. The problems go in last, and the answers then found in
// answerArr() run parallel to them, one per problem; the statistics test reads p1 back from one of
// these answers.
std::shared_ptr<VM> practice(VM::ProblemList problems) {
    auto viewModel = std::make_shared<VM>(VM::PracticeTypeSelf);
    auto record = std::make_shared<ZBPracticeModel>();
    record->setPracticeId("p1");
    record->setSubject("数学");
    viewModel->setFocusPracticeModel(record);
    viewModel->setProblemArr(std::move(problems));
    return viewModel;
}

// Replaces whatever the answer at index held with one choice item per letter, in the order given.
// An empty list therefore clears the choice. The index must belong to a problem that was already
// set, as nothing here checks it.
void choose(VM& viewModel, std::size_t index, const std::vector<std::string>& letters) {
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    for (const auto& letter : letters) items.push_back(item("choice", letter));
    viewModel.answerArr()[index]->setAnswers(items);
}

// The comparison works on sets of letters: the order of choosing does not count, and the parts of
// the right answer are joined first, so "AB" and "D" match B, D, A. A subset such as A, B against
// ABD is wrong. With neither an analysis nor a choice both sides are empty, and that counts as
// right.
TEST(PracticeViewModelTest, ChoiceCheckComparesChosenLettersWithTheRenderedRightAnswer) {
    struct Case {
        std::vector<std::string> right;  // parts of the right answer; none: no analysis yet
        std::vector<std::string> chosen;
        bool isRight;
    };
    const Case cases[] = {
        {{"ABD"}, {"D", "A", "B"}, true},
        {{"ABD"}, {"A", "B"}, false},
        {{"AB", "D"}, {"B", "D", "A"}, true},
        {{"B"}, {"B"}, true},
        {{"B"}, {"C"}, false},
        {{"B"}, {}, false},
        {{}, {"A"}, false},
        {{}, {}, true},
    };
    for (const Case& c : cases) {
        // A new view model for each case keeps the letters and analyses of the previous one out.
        auto viewModel = practice({problem("1", "多选题")});
        // An empty list means that setAnalysisArr is not called at all, which differs from an
        // analysis whose answer is empty.
        if (!c.right.empty()) viewModel->setAnalysisArr({analysis(c.right)});
        // Choosing comes after the analyses, because setAnalysisArr can write answers of its own
        // into answerArr(), as the statistics test shows.
        choose(*viewModel, 0, c.chosen);
        EXPECT_EQ(viewModel->isRightAnswerWithIndex(0), c.isRight) << ::testing::PrintToString(c.chosen);
        // The analysis carries no score here, and an empty score alone would grade as wrong. A
        // right result can therefore only come from comparing the letters.
        EXPECT_EQ(viewModel->problemResultArr()[0], c.isRight ? VM::ResultRight : VM::ResultWrong);
    }
}

// A full score is worth 6 points in each of the first ten problems and 8 in the two after them: 10
// * 6 + 2 * 8 = 76. The positions are zero-based, so index 9 is the last with 6 points and index
// 10 the first with 8.
TEST(PracticeViewModelTest, PointsAndResultCodesFollowTheScores) {
    VM::ProblemList problems;
    for (int i = 0; i < 12; ++i) problems.push_back(problem(std::to_string(i + 1), "解答题"));
    auto viewModel = practice(problems);
    // The answers are shared pointers, so setting a score through the loop variable changes the
    // view model's own answer.
    for (const auto& answer : viewModel->answerArr()) answer->setScore(Value(1));
    const auto points = viewModel->problemScoreArr();
    EXPECT_EQ(points[9], 6.0f);
    EXPECT_EQ(points[10], 8.0f);
    float sum = 0;
    for (float p : points) sum += p;
    EXPECT_EQ(sum, 76.0f);

    struct Case {
        Value score;
        int code;
        float points;  // within the first ten
    };
    // Only 1 is right, and only 0 or an empty score is wrong; the other values in the table come
    // out as half right, even -1. The points are the score times the problem's worth, so 0.5 gives
    // 3 and -1 gives -6. An integer 1 and a floating 1.0 must grade alike.
    const Case cases[] = {{Value(1), VM::ResultRight, 6},       {Value(1.0), VM::ResultRight, 6},
                          {Value(0), VM::ResultWrong, 0},       {Value(), VM::ResultWrong, 0},
                          {Value(0.5), VM::ResultHalfRight, 3}, {Value(-1), VM::ResultHalfRight, -6}};
    for (const Case& c : cases) {
        EXPECT_EQ(VM::resultCodeOfScore(c.score), c.code) << c.score.toJSON();
        EXPECT_EQ(VM::pointsOfScore(c.score, 0), c.points) << c.score.toJSON();
    }
    // The second argument is the zero-based position: at 10 a problem is worth 8, so half of it is
    // 4.
    EXPECT_EQ(VM::pointsOfScore(Value(0.5), 10), 4.0f);

    // A half right problem is listed among the wrong ones too. The other ten still have the score
    // 1 from above and stay out.
    viewModel->answerArr()[3]->setScore(Value(0.5));
    viewModel->answerArr()[7]->setScore(Value(0));
    EXPECT_EQ(viewModel->wrongItemIndexArr(), (VM::IndexList{3, 7}));
}

// The difficulties are 1, 5, 0, 7 and 3. Only 1 to 5 have a place in the five counters, so 0 and 7
// are dropped and the result is {1, 0, 1, 0, 1}. The fourth problem has no knowledge name and is
// missing from the knowledge lists, yet it still counts as subjective.
TEST(PracticeViewModelTest, StatisticsLeaveOutProblemsWithoutADifficultyOrKnowledge) {
    auto viewModel = practice({problem("1", "单选题", "数列", 1, 4), problem("2", "解答题", "数列", 5, 8),
                               problem("3", "多项选择题", "函数", 0), problem("4", "填空题", "", 7),
                               problem("5", "选择题", "函数", 3, 2)});
    // Each name appears once, in the order in which the problems first mention it.
    EXPECT_EQ(viewModel->knowledgeNameArr(), (std::vector<std::string>{"数列", "函数"}));
    EXPECT_EQ(viewModel->knowledgePointDict().at("数列"), 2);
    EXPECT_EQ(viewModel->levelBeforeDict().at("数列"), 2.0f);  // the first problem's, halved
    EXPECT_EQ(viewModel->difficultDegreeArr(), (std::vector<int>{1, 0, 1, 0, 1}));
    // Three different type names count as choice problems here: 单选题, 多项选择题 and 选择题. The index
    // lists below split the same five positions without overlap.
    EXPECT_EQ(viewModel->selectNumber(), 3);
    EXPECT_EQ(viewModel->subjectiveNumber(), 2);
    EXPECT_EQ(viewModel->selectIndexArr(), (VM::IndexList{0, 2, 4}));
    EXPECT_EQ(viewModel->subjectiveIndexArr(), (VM::IndexList{1, 3}));
    ASSERT_EQ(viewModel->answerArr().size(), 5u);
    EXPECT_EQ(viewModel->answerArr()[1]->practiceId(), "p1");
    EXPECT_EQ(viewModel->answerArr()[1]->problemId(), "2");

    // Analyses give scores and answers; more analyses than problems are ignored.
    std::vector<std::shared_ptr<ZBPracticeProblemAnalysisModel>> analyses;
    // Seven analyses meet five problems, so the last two have no problem to go with. Each gives
    // the right answer A and the score 1.
    for (int i = 0; i < 7; ++i) analyses.push_back(analysis({"A"}, Value(1), i == 0 ? "数列" : "函数", 9));
    auto withAnswer = analysis({}, Value(0.5), "数列", 9);
    withAnswer->setAnswers({item("text", "x")});
    // The second analysis is swapped for one that brings its own answer item, to show that both
    // score and answers reach the problem at the same index.
    analyses[1] = withAnswer;
    viewModel->setAnalysisArr(analyses);
    EXPECT_EQ(viewModel->answerArr()[1]->score(), Value(0.5));
    ASSERT_EQ(viewModel->answerArr()[1]->answers().size(), 1u);
    // Halved like the level before: 9 becomes 4.5, against 2.0 at the start, and that rise is what
    // the result sentence reports.
    EXPECT_EQ(viewModel->levelAfterDict().at("数列"), 4.5f);
    // The choice problems of difficulty 1 and 3 have the score 1 in their analyses but no chosen
    // letter, so they are not counted as right. The one of difficulty 5 is only half right, and
    // difficulty 7 has no counter.
    EXPECT_EQ(viewModel->difficultDegreeRightArr(), (std::vector<int>{0, 0, 0, 0, 0}));  // no choice chosen
    EXPECT_EQ(viewModel->resultContent(),
              "经过本次练习后，你对数列、函数的掌握有所提升，学习水平又进一步，成为学霸指日可待！");
}

// A rank of 0.85 or more gives the excellent text and one below 0.25 the weak text, whatever
// points were lost. In between, the text names the group with the largest loss.
TEST(PracticeViewModelTest, IntroductionTextsByRankBandAndLostPoints) {
    const std::vector<std::string> names{"数列", "函数"};
    struct Case {
        double rank;
        float simple, middle, hard;
        const char* begins;
    };
    // The rows sit on the band edges: 0.85 against 0.849, and 0.25 against 0.2499. On a tie the
    // easier group wins, so losses of 3, 3, 1 name the simple problems and 1, 3, 3 the middle
    // ones. A rank of 0 is a real, weak rank and not a lack of data.
    const Case cases[] = {
        {0.85, 0, 0, 9, "你的本科成绩非常优秀"}, {0.849, 0, 0, 0, "你的简单题失分最多"},
        {0.25, 1, 3, 3, "你的中等题失分最多"},   {0.2499, 9, 0, 0, "你的本科成绩比较弱"},
        {0.5, 3, 3, 1, "你的简单题失分最多"},    {0.5, 1, 3, 3, "你的中等题失分最多"},
        {0.5, 1, 2, 3, "你的难题失分最多"},      {0, 0, 0, 0, "你的本科成绩比较弱"},
    };
    for (const Case& c : cases) {
        const std::string text =
            VM::introductionText(VM::PracticeTypeSelf, "", names, c.rank, c.simple, c.middle, c.hard);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check.
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << c.rank << " " << text;
    }
    // A negative rank stands for no exam data and replaces the whole text, knowledge names
    // included.
    EXPECT_EQ(VM::introductionText(VM::PracticeTypeSelf, "", names, -1, 0, 0, 0), "暂无考试数据");
    EXPECT_EQ(VM::introductionText(VM::PracticeTypeSelf, "", names, 0.9, 0, 0, 0),
              "你的本科成绩非常优秀，错的基础题通常是因为不重视或者不细心造成的。本次练习针对数列、函数知识点"
              "，查缺补漏，精益求精");
    // A tutor practice puts a sentence with the teacher's name between the rank text and the
    // knowledge points.
    EXPECT_EQ(VM::introductionText(VM::PracticeTypeTutor, "赵", names, 0.9, 0, 0, 0),
              "你的本科成绩非常优秀，错的基础题通常是因为不重视或者不细心造成的。赵老师根据你的成绩情况推送了"
              "提分练习，"
              "本次练习针对数列、函数知识点，查缺补漏，精益求精");
    // Without stored exams the practice has no rank.
    auto viewModel = practice({problem("1", "单选题")});
    EXPECT_EQ(viewModel->singleRank(), -1);
    EXPECT_EQ(viewModel->practiceContent(), "暂无考试数据");
}

TEST(PracticeViewModelTest, RecordsGiveDatesAndIds) {
    VM self(VM::PracticeTypeSelf);
    EXPECT_EQ(self.praticeTypeString(), "自主练习");
    auto record = std::make_shared<ZBPracticeModel>();
    record->setTime(1488700800999);
    record->setPracticeId("p1");
    record->setSubject("数学");
    self.setFocusPracticeModel(record);
    EXPECT_EQ(self.practiceId(), "p1");
    EXPECT_EQ(self.subjectName(), "数学");
    EXPECT_FALSE(self.beginTime().empty());

    VM tutor(VM::PracticeTypeTutor);
    EXPECT_EQ(tutor.praticeTypeString(), "老师辅导");
    auto tutoring = std::make_shared<ZBTutorModel>();
    tutoring->setTutorId("t1");
    // A deadline of 0 is treated as bad data and gives an error text instead of a date in 1970.
    tutoring->setDeadline(Value(0));
    tutor.setTutorModel(tutoring);
    EXPECT_EQ(tutor.practiceId(), "t1");
    EXPECT_EQ(tutor.deadlineString(), "数据异常");
    tutoring->setDeadline(Value(1488700800000LL));
    // The changed record is handed over again, so the check holds whether the view model reads the
    // deadline when it is set or when it is asked for.
    tutor.setTutorModel(tutoring);
    // The time is 08:00 UTC on 5 March, which is still the 4th in zones far enough west. Leaving
    // out the last digit of the day keeps the check independent of the machine's time zone.
    EXPECT_EQ(tutor.deadlineString().rfind("截止时间：2017-03-0", 0), 0u);
    // A type that is neither self nor tutor has no record to take an id from and gives an empty
    // string.
    EXPECT_EQ(VM(7).practiceId(), "");
}

TEST(PracticeViewModelTest, SubmissionIsJSONThatKeepsTypedTextAsTyped) {
    auto viewModel = practice({problem("12ab", "解答题"), problem("x7", "多选题"), problem("3", "单选题")});
    // The analyses go in before any score or answer is set by hand, since setAnalysisArr writes
    // scores and answers itself.
    viewModel->setAnalysisArr({analysis({}), analysis({"AB"}), analysis({"C"})});
    // Mixes characters that JSON has to escape (quote, backslash, newline, tab) with commas,
    // equals signs, a four-byte emoji and a closing tag, all of which must come back unchanged.
    const std::string hostile = "x=1,y=2 \"引号\" \\ back\nnew line \t😀 </script>";
    auto& answers = viewModel->answerArr();
    // Two choice items stand apart among text and image. The submission joins them into a single
    // choice BA, in the order chosen, and puts it after the others, so four items become three.
    answers[0]->setAnswers({item("choice", "B"), item("text", hostile), item("image", "https://h/a,b.png"),
                            item("choice", "A")});
    answers[0]->setScore(Value(0.5));
    answers[0]->setStartTime(Value(1488700800123LL));
    answers[0]->setDuration(Value(4500));
    choose(*viewModel, 1, {"B", "A"});
    answers[2]->setScore(Value());  // a choice problem is graded again before it goes out

    auto parsed = Value::fromJSON(viewModel->answerString());
    // Stops the test here if the text does not parse, because the lines below dereference the
    // result.
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    const Value& first = (*parsed)[0];
    // The id is sent as a number made from the leading digits: 12ab gives 12, and x7 gives 0.
    EXPECT_EQ(first["id"], Value(12));
    EXPECT_EQ(first["score"], Value(0.5));
    EXPECT_EQ(first["startTime"], Value(1488700800123LL));
    EXPECT_EQ(first["duration"], Value(4500));
    ASSERT_EQ(first["answers"].size(), 3u);
    EXPECT_EQ(first["answers"][0]["value"], Value(hostile));
    EXPECT_EQ(first["answers"][1]["type"], Value("image"));
    EXPECT_EQ(first["answers"][1]["value"], Value("https://h/a,b.png"));
    EXPECT_EQ(first["answers"][2]["type"], Value("choice"));
    EXPECT_EQ(first["answers"][2]["value"], Value("BA"));
    EXPECT_EQ((*parsed)[1]["id"], Value(0));  // no leading digits
    // B, A matches the right answer AB, so this problem is graded 1 although no score was set for
    // it.
    EXPECT_EQ((*parsed)[1]["score"], Value(1));
    EXPECT_EQ((*parsed)[2]["score"], Value(0));
    EXPECT_TRUE((*parsed)[2]["answers"].array().empty());
    EXPECT_EQ(viewModel->answerString().find('\n'), std::string::npos);  // compact, newline escaped
    // A longer run of digits is cut to 18, which always fits a signed 64-bit number.
    EXPECT_EQ(VM::integerId("99999999999999999999999"), 999999999999999999LL);
}

}  // namespace

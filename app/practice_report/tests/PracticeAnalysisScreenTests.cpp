// The answer analysis: one problem's page (my-answer line and marks, the self-evaluation label, the five
// sections), the all and wrong-only reading modes, and the self-evaluation with its submission against the
// demo service: grading through the overlay, the chain in order, phase 3, the levels, the stack afterwards,
// and each failure with its toast, state and retry.
#include <gtest/gtest.h>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "PracticeReportFixtures.h"
#include "PracticeReportScreenTestSupport.h"
#include "ZBPracticeAnalysisCardView.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeAnswerSelectionView.h"
#include "ZBPracticeBottomNavView.h"
#include "ZBPracticeListViewController.h"
#include "ZBPracticeReportViewController.h"
#include "ZBProblemSubjectiveItemView.h"

using namespace PracticeReportFixtures;
using Analysis = ZBPracticeAnalysisViewController;
using Demo = DemoPracticeRoutes;

namespace {

// The colour of the last occurrence of `part`.
std::shared_ptr<UIColor> colorAt(const NSAttributedString& text, const std::string& part) {
    // Searches from the end because a line such as "正确答案是A，你选择了A，回答正确" has the same word near its
    // start, and the coloured one is the verdict at the end.
    const std::string whole = text.string();
    const auto at = whole.rfind(part);
    if (at == std::string::npos) return nullptr;
    // UTF-16 offset of the part: every character before it here is one unit.
    std::size_t units = 0;
    // Walks the UTF-8 bytes up to the match; the lead byte tells the length of each character. For
    // "正确答案是A" and "A" the match is at byte 15, after five characters of 3 bytes, so units becomes
    // 5. A 4-byte character counts as 2 units, being a surrogate pair in UTF-16.
    for (std::size_t i = 0; i < at;) {
        const auto lead = static_cast<unsigned char>(whole[i]);
        i += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        units += lead >= 0xF0 ? 2 : 1;
    }
    const auto attributes = text.attributesAtIndex(units);
    const auto found = attributes.find(NSForegroundColorAttributeName);
    // Null stands for a missing part as well as for a part without a colour, and isColor turns
    // both into false.
    return found == attributes.end() ? nullptr : found->second.color();
}

bool isColor(const std::shared_ptr<UIColor>& color, int r, int g, int b) {
    return color && *color == *UIColor::colorWithRGB(r, g, b);
}

}  // namespace

TEST_F(PracticeReportScreenTest, MyAnswerLineAndMarksOfChoiceProblems) {
    // A field left out of a case keeps the default of its shape, so each case names just what it
    // is about.
    struct Case {
        ProblemShape problem;
        AnalysisShape analysis;
        std::string line;
        bool right;
        std::vector<std::string> icons;  // per option A-D
    };
    const std::string R = "right", W = "wrong", N = "none";
    // The marks go by letter: an option in the right answer is marked right even when it was not
    // chosen, and a chosen option outside it is marked wrong. With right answer B and choice C
    // that gives none, right, wrong, none. The verdict needs the whole answer, so choosing A for
    // AC is wrong although A itself is marked right.
    const Case cases[] = {
        {{}, {.rightAnswer = "A", .chosen = "A"}, "正确答案是A，你选择了A，回答正确", true, {R, N, N, N}},
        {{.typeName = "多选题"},
         {.rightAnswer = "AC", .chosen = "A"},
         "正确答案是A、C，你选择了A，回答错误",
         false,
         {R, N, R, N}},
        {{}, {.rightAnswer = "B"}, "正确答案是B，你选择了，回答错误", false, {N, R, N, N}},
        {{}, {.rightAnswer = "B", .chosen = "C"}, "正确答案是B，你选择了C，回答错误", false, {N, R, W, N}},
        // Characters that are no option letter give no mark and stay out of the line (the check still
        // compares the whole answer, so the choice counts as wrong).
        {{}, {.rightAnswer = "B。Z", .chosen = "B"}, "正确答案是B，你选择了B，回答错误", false, {N, R, N, N}},
    };
    for (const auto& c : cases) {
        auto analysis = std::make_shared<Analysis>();
        analysis->setViewModel(practice({c.problem}, {c.analysis}));
        push(analysis);
        const auto text = analysis->myAnswerCardView()->attributedText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), c.line);
        // The verdict is green (105, 193, 112) when right and reddish (238, 107, 82) when wrong;
        // the searched word changes with it.
        EXPECT_TRUE(isColor(colorAt(*text, c.right ? "正确" : "错误"), c.right ? 105 : 238,
                            c.right ? 193 : 107, c.right ? 112 : 82))
            << c.line;
        std::vector<std::string> icons;
        for (auto icon : analysis->selectionView()->icons())
            icons.push_back(icon == ZBPracticeAnswerSelectionView::Icon::Right   ? R
                            : icon == ZBPracticeAnswerSelectionView::Icon::Wrong ? W
                                                                                 : N);
        EXPECT_EQ(icons, c.icons) << c.line;
        EXPECT_TRUE(analysis->subjectiveItemView()->isHidden());
    }
}

TEST_F(PracticeReportScreenTest, FreeAnswerPageShowsTheLastTextAndTheSelfEvaluation) {
    struct Case {
        Value score;
        std::string word;
    };
    // The stored score decides the word: 1 is fully right, 0.5 half right and 0 wrong.
    const Case cases[] = {{1, "全对"}, {0.5, "半对"}, {0, "全错"}};
    for (const auto& c : cases) {
        auto analysis = std::make_shared<Analysis>();
        auto viewModel = practice({{.typeName = "解答题"}}, {{.score = c.score}});
        // Two text items, added in order, make it visible which one the page picks.
        viewModel->answerArr()[0]->setAnswers({std::make_shared<ZBPracticeProblemAnswerItem>(),
                                               std::make_shared<ZBPracticeProblemAnswerItem>()});
        viewModel->answerArr()[0]->answers()[0]->setType(std::string("text"));
        viewModel->answerArr()[0]->answers()[0]->setValue(std::string("第一稿"));
        viewModel->answerArr()[0]->answers()[1]->setType(std::string("text"));
        viewModel->answerArr()[0]->answers()[1]->setValue(std::string("第二稿"));
        analysis->setViewModel(viewModel);
        push(analysis);
        // rfind with position 0 can match just at the start, so this checks the prefix and leaves
        // the rest of the label open.
        EXPECT_EQ(analysis->subjectSelfEvalueAnswerLabel()->attributedText()->string().rfind(
                      "自评结果：" + c.word, 0),
                  0u);
        EXPECT_FALSE(analysis->subjectiveItemView()->isHidden());
        EXPECT_TRUE(analysis->myAnswerCardView()->isHidden());
        EXPECT_TRUE(driver_.findViewContainingText("第二稿"));
        EXPECT_FALSE(driver_.findViewContainingText("第一稿"));
    }
}

TEST_F(PracticeReportScreenTest, FiveSectionsInOrderEvenWhenEmpty) {
    auto analysis = std::make_shared<Analysis>();
    analysis->setViewModel(practice({{.typeName = "多选题"}}, {{.rightAnswer = "A"}}));
    push(analysis);
    std::vector<std::string> names;
    for (const auto& card : analysis->sectionCards()) names.push_back(card->nameLabel()->text());
    EXPECT_EQ(names,
              (std::vector<std::string>{"【考点】", "【解析】", "【解答】", "【点评】", "【试题来源】"}));
    // Each card must begin at or below the lower edge of the one before, so the sections neither
    // overlap nor change places. The loop starts at 1 because the first card has no predecessor.
    for (std::size_t i = 1; i < analysis->sectionCards().size(); ++i)
        EXPECT_GE(analysis->sectionCards()[i]->frame().origin.y,
                  analysis->sectionCards()[i - 1]->frame().origin.y +
                      analysis->sectionCards()[i - 1]->frame().size.height);
}

TEST_F(PracticeReportScreenTest, SectionsAndPicturesOfADemoProblem) {
    auto viewModel = loadPractice(Demo::gradedPracticeId);
    ASSERT_FALSE(viewModel->problemArr().empty());
    auto analysis = std::make_shared<Analysis>();
    analysis->setViewModel(viewModel);
    push(analysis);
    EXPECT_FALSE(analysis->sectionCards()[0]->detailLabel()->text().empty());
}

TEST_F(PracticeReportScreenTest, AllModePagesWithTheBarAndClosesOnTheLastPage) {
    // Six problems with the second one answered wrongly: this mode counts all six, whatever the
    // result.
    auto viewModel = practice({{}, {}, {}, {}, {}, {}}, {{.chosen = "A"},
                                                         {.chosen = "B"},
                                                         {.chosen = "A"},
                                                         {.chosen = "A"},
                                                         {.chosen = "A"},
                                                         {.chosen = "A"}});
    auto analysis = std::make_shared<Analysis>();
    analysis->setViewModel(viewModel);
    push(analysis);
    auto& bar = *analysis->bottomNavView();
    EXPECT_EQ(analysis->titleLabel()->text(), "全部解析");
    // The bar shows numbers from 1 while itemIndex counts from 0, so the first page is number 1
    // with nothing to go back to.
    EXPECT_FALSE(bar.leftButton()->isEnabled());
    EXPECT_EQ(bar.currentNumber(), 1);
    EXPECT_EQ(bar.totalNumber(), 6);
    ASSERT_TRUE(driver_.tap(bar.rightButton()));
    EXPECT_EQ(analysis->itemIndex(), 1);
    EXPECT_TRUE(bar.leftButton()->isEnabled());

    auto selected = std::make_shared<Analysis>();
    selected->setViewModel(viewModel);
    // Index 5 is the sixth and last page, where the right button reads "练习报告" and closes the
    // screen instead of turning the page.
    selected->setSelectItemIdex(5);
    push(selected);
    EXPECT_EQ(selected->bottomNavView()->currentNumber(), 6);
    EXPECT_EQ(selected->bottomNavView()->rightButton()->titleForState(UIControlStateNormal), "练习报告");
    const auto before = depth();
    ASSERT_TRUE(driver_.tap(selected->bottomNavView()->rightButton()));
    settle();
    EXPECT_EQ(depth(), before - 1);
}

TEST_F(PracticeReportScreenTest, WrongOnlyModeWalksTheProblemsNotFullyRight) {
    // Problem 2 wrong, problem 3 half right (a free answer).
    auto viewModel =
        practice({{}, {}, {.typeName = "解答题"}}, {{.chosen = "A"}, {.chosen = "C"}, {.score = 0.5}});
    auto analysis = std::make_shared<Analysis>();
    analysis->setViewModel(viewModel);
    analysis->setShowOnlyWrongItem(true);
    push(analysis);
    EXPECT_EQ(analysis->titleLabel()->text(), "错题解析");
    // The first problem is right and is passed over, so the walk starts at index 1, then 2. The
    // bar counts the problems not fully right, 2, and not the three problems of the practice.
    EXPECT_EQ(analysis->itemIndex(), 1);
    EXPECT_EQ(analysis->bottomNavView()->totalNumber(), 2);
    ASSERT_TRUE(driver_.tap(analysis->bottomNavView()->rightButton()));
    EXPECT_EQ(analysis->itemIndex(), 2);
    EXPECT_EQ(analysis->bottomNavView()->rightButton()->titleForState(UIControlStateNormal), "练习报告");

    // Nothing wrong: no page, and no crash.
    auto none = std::make_shared<Analysis>();
    none->setViewModel(practice({{}}, {{.chosen = "A"}}));
    none->setShowOnlyWrongItem(true);
    push(none);
    EXPECT_EQ(none->bottomNavView()->totalNumber(), 0);
}

TEST_F(PracticeReportScreenTest, SelfEvaluationGradesAfterTheOverlayThenSubmitsAndOpensTheReport) {
    auto viewModel = loadPractice(Demo::openPracticeId);
    const auto& free = viewModel->subjectiveIndexArr();
    ASSERT_FALSE(free.empty());
    auto analysis = std::make_shared<Analysis>();
    analysis->setShowAsSelfEvaluate(true);
    analysis->setViewModel(viewModel);
    // The list's first-use guide has been seen, so nothing covers the grading bar.
    AuthorizationCenter::defaultCenter().accountPerferenceSetting()->setUserKeyValue(
        Value::dictionary({{ZBPracticeListViewController::guideKey, Value(1)}}));
    // The stack starts as list, plain screen, analysis. After the submission it must be list and
    // report, so the screens above the list are gone and going back skips them.
    show({std::make_shared<ZBPracticeListViewController>(), std::make_shared<ZBViewController>(), analysis});
    finish();
    // Drops the requests made while loading, so the later comparison sees the submission alone.
    demo().clearRequests();
    EXPECT_EQ(analysis->titleLabel()->text(), "自评解答题");
    EXPECT_TRUE(analysis->bottomNavView()->isHidden());
    EXPECT_FALSE(analysis->selfEvaluateView()->isHidden());
    // The label counts from 1 within the whole practice: a first free answer at index 3 of 10
    // problems reads "4/10".
    EXPECT_EQ(analysis->indexLabel()->text(),
              std::to_string(free[0] + 1) + "/" + std::to_string(viewModel->problemArr().size()));

    // The grades rotate: the first free answer is right, the second half right, the third wrong,
    // the fourth right again.
    const float grades[] = {1.0f, 0.5f, 0.0f};
    for (std::size_t k = 0; k < free.size(); ++k) {
        const auto answer = viewModel->answerArr()[free[k]];
        // 7 is none of the three grades, so finding it right after the tap proves that the grade
        // has not been written yet.
        answer->setScore(Value(7));
        const char* button = k % 3 == 0 ? "正确" : k % 3 == 1 ? "半对" : "错误";
        ASSERT_TRUE(driver_.tap(k % 3 == 0   ? analysis->rightButton()
                                : k % 3 == 1 ? analysis->halfRightButton()
                                             : analysis->wrongButton()));
        EXPECT_TRUE(driver_.findViewWithText(button));
        EXPECT_EQ(answer->score().doubleValue(), 7) << "graded before the overlay went";
        // Runs past the overlay's display and its fade, with 0.5 to spare; the grade is written in
        // that time.
        advance(1.0 + ZBViewController::kOverlayFadeDuration + 0.5);
        EXPECT_FLOAT_EQ(answer->score().doubleValue(), grades[k % 3]);
    }
    finish();
    EXPECT_EQ(practiceRequests(Demo::openPracticeId),
              (std::vector<std::string>{"POST /response", "GET /analyses"}));
    EXPECT_EQ(storedPhase(Demo::openPracticeId), 3);
    // Back from the report leads to the list.
    ASSERT_EQ(depth(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeListViewController>(navigation_->viewControllers()[0]));
    auto report = std::dynamic_pointer_cast<ZBPracticeReportViewController>(top());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->viewModel(), viewModel);
    // The levels after the practice came with the second fetch.
    EXPECT_TRUE(viewModel->analysisArr().front()->levelAfter().isNumber());
    const auto events = AnalyticsClient::sharedInstance().events();
    EXPECT_EQ(events.back().name, "click_qv_exercises_submit");
}

TEST_F(PracticeReportScreenTest, FailedPostToastsAndKeepsThePhaseAndAFailedFetchIsRetriedWithoutASecondPost) {
    auto viewModel = loadPractice(Demo::openPracticeId);
    const std::string base = std::string(ZBPracticeService::practicePrefix) + Demo::openPracticeId;
    auto analysis = std::make_shared<Analysis>();
    analysis->setShowAsSelfEvaluate(true);
    analysis->setViewModel(viewModel);
    push(analysis);
    finish();
    // Grade every free answer but the last.
    const auto count = viewModel->subjectiveIndexArr().size();
    // Written as k + 1 < count and not k < count - 1, because count is unsigned and an empty list
    // would wrap round to a huge limit.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        driver_.tap(analysis->rightButton());
        advance(1.3);
    }
    // Grading the last free answer is what triggers a submission, and grading it again repeats the
    // attempt, so the three stages below share this step.
    auto gradeLast = [&] {
        driver_.tap(analysis->wrongButton());
        advance(1.3);
        finish();
    };

    // First stage: the post fails, so the phase stays at 2 and the analysis remains on top.
    failHTTP(base + "/response");
    demo().clearRequests();
    gradeLast();
    EXPECT_TRUE(driver_.findViewWithText("上传答案失败"));
    EXPECT_EQ(storedPhase(Demo::openPracticeId), 2);
    EXPECT_EQ(top(), analysis);
    demo().clearFaults();
    // Gives the toast time to go, since the second stage checks that this text is absent.
    advance(1.5);

    // Second stage: the post gets through and moves the phase to 3, then the fetch fails.
    failHTTP(base + "/analyses");
    demo().clearRequests();
    gradeLast();
    EXPECT_EQ(practiceRequests(Demo::openPracticeId),
              (std::vector<std::string>{"POST /response", "GET /analyses"}));
    EXPECT_EQ(storedPhase(Demo::openPracticeId), 3);
    EXPECT_EQ(top(), analysis);
    EXPECT_FALSE(driver_.findViewWithText("上传答案失败"));
    demo().clearFaults();
    advance(1.5);

    // Third stage: the answers are already stored, so the retry sends the fetch alone and the
    // report opens.
    demo().clearRequests();
    gradeLast();
    EXPECT_EQ(practiceRequests(Demo::openPracticeId), (std::vector<std::string>{"GET /analyses"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeReportViewController>(top()));
}

TEST_F(PracticeReportScreenTest, WithoutFreeAnswersTheSubmissionStartsAtOnceAndAFailureOffersARetry) {
    // A practice the service does not know: its post is refused.
    auto viewModel = practice({{}, {}}, {{.chosen = "A"}, {.chosen = "B"}});
    auto analysis = std::make_shared<Analysis>();
    analysis->setShowAsSelfEvaluate(true);
    analysis->setViewModel(viewModel);
    push(analysis);
    finish();
    EXPECT_TRUE(driver_.findViewWithText("上传答案失败"));
    // With nothing to grade there is no grading button that could repeat the submission, so the
    // retry button stands in for them.
    EXPECT_FALSE(analysis->retryButton()->isHidden());
    EXPECT_TRUE(analysis->rightButton()->isHidden());
    advance(1.5);
    demo().clearRequests();
    ASSERT_TRUE(driver_.tapText("重新提交"));
    finish();
    // Just the post again: after a refused post the analyses are not fetched.
    EXPECT_EQ(practiceRequests("p1"), std::vector<std::string>{"POST /response"});
    EXPECT_TRUE(driver_.tapBack());
    settle();
    EXPECT_NE(top(), analysis);
}

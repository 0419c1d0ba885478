// The practice cards without a screen: the card frame, the share pie with its legend, the difficulty and
// knowledge-point cards and the result card, read from what their charts would draw and the rows they hold.
#include <gtest/gtest.h>

#include "BarChartView.h"
#include "ChartData.h"
#include "ChartDrawing.h"
#include "PieChartView.h"
#include "PracticeReportFixtures.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UILabel.h"
#include "ZBCorrectResultView.h"
#include "ZBDifficultDegreeView.h"
#include "ZBInfoPieView.h"
#include "ZBKnowledgePointControllView.h"
#include "ZBKnowledgePointInfoView.h"
#include "ZBKnowledgePointLegendView.h"
#include "ZBKnowledgePointReportView.h"
#include "ZBLevelView.h"
#include "ZBPracticeResultView.h"

using namespace PracticeReportFixtures;

namespace {

// The 180 by 180 layout size is the same for each pie, so two tests read slices and labels laid
// out under equal conditions. The result is the drawing's item list, which callers filter by kind.
ChartDrawing drawingOf(ZBInfoPieView& pie) {
    return pie.pieView()->layoutDrawing(CGSizeMake(180, 180));
}

// A practice with the given number of problems per difficulty grade (grade 1 first).
std::shared_ptr<ZBPracticeViewModel> practiceOfGrades(const std::vector<int>& perGrade) {
    std::vector<ProblemShape> problems;
    // The index counts from 0 and difficulty from 1. For example, {3, 0, 5, 0, 2} gives ten
    // problems: three of difficulty 1, five of difficulty 3 and two of difficulty 5. A zero adds
    // nothing, so all zeros make a practice without problems.
    for (std::size_t grade = 0; grade < perGrade.size(); ++grade)
        for (int i = 0; i < perGrade[grade]; ++i)
            problems.push_back({.difficulty = static_cast<int>(grade) + 1});
    return practice(problems);
}

// The texts of the labels directly inside a view (its legend or table rows), depth first.
void collectTexts(const UIView& view, std::vector<std::string>& texts) {
    // A label's text is stored before its own children are visited, so the order follows the order
    // of the subviews. The view passed in is not read itself, and hidden labels are collected like
    // visible ones.
    for (const auto& child : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<UILabel>(child)) texts.push_back(label->text());
        collectTexts(*child, texts);
    }
}

std::vector<std::string> textsIn(const UIView& view) {
    std::vector<std::string> texts;
    collectTexts(view, texts);
    return texts;
}

// Looks at the direct children of the row, not deeper. Null means the row has no star bar, which
// the tests use to tell "no level" from a level of 0.
std::shared_ptr<ZBLevelView> starsIn(const UIView& row) {
    for (const auto& child : row.subviews())
        if (auto stars = std::dynamic_pointer_cast<ZBLevelView>(child)) return stars;
    return nullptr;
}

// Compares colour values, not pointers, so two separately built colours can match. A missing
// colour on either side gives false, even when both are missing, so a slice without a colour
// cannot pass.
bool sameColor(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    return a && b && *a == *b;
}

}  // namespace

TEST(PracticeCardsTest, CardFrameMovesTheTitleLeftWithoutTheIconAndDropsOnlyTheBottomLine) {
    for (bool hidden : {false, true}) {
        auto card = ZBPracticeBasicCardView::create<ZBPracticeBasicCardView>();
        card->setFrame(CGRectMake(0, 0, 375, 100));
        card->titleLabel()->setText("批改结果");
        card->setHiddenTitleIcon(hidden);
        card->setHiddenBottomLine(hidden);
        // The frames are read straight afterwards, so the layout has to run after the text and
        // both flags are set.
        card->layoutIfNeeded();
        EXPECT_EQ(card->icon()->isHidden(), hidden);
        EXPECT_DOUBLE_EQ(card->titleLabel()->frame().origin.x, hidden ? 14 : 22);
        // These two values are the same in both passes: hiding the icon and the bottom line shifts
        // neither the line view nor the content.
        EXPECT_DOUBLE_EQ(card->lineView()->frame().origin.x, 14);
        EXPECT_DOUBLE_EQ(card->contentView()->frame().origin.y, 49);
    }
}

TEST(PracticeCardsTest, HairlineStaysAboveAContentThatFillsTheCard) {
    auto holder = UIView::create();
    auto card = ZBPracticeBasicCardView::create<ZBPracticeBasicCardView>();
    card->contentView()->addSubview(UIView::create());
    holder->addSubview(card);
    // Subviews are drawn in order, so the last one lies on top. The line must stay last even after
    // the content has gained a child and the card has been added to a holder.
    EXPECT_EQ(card->subviews().back(), card->lineView());
}

TEST(PracticeCardsTest, DifficultyPieHasOneSliceAndLegendRowPerGradeWithProblems) {
    struct Case {
        std::vector<int> perGrade;
        std::vector<std::string> rows;
        std::vector<std::string> percents;
    };
    // Of ten problems, 3, 5 and 2 make 30%, 50% and 20%, and the grades without problems get no
    // row. Thirds are shown with one decimal, whole percentages with none. The last case is a
    // practice with no problems at all.
    const Case cases[] = {
        {{3, 0, 5, 0, 2}, {"容易", "中等", "困难"}, {"30%", "50%", "20%"}},
        {{0, 0, 4, 0, 0}, {"中等"}, {"100%"}},
        {{1, 1, 1, 0, 0}, {"容易", "较易", "中等"}, {"33.3%", "33.3%", "33.3%"}},
        {{0, 0, 0, 0, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        auto card = ZBPracticeBasicCardView::create<ZBDifficultDegreeView>();
        card->renderWithViewModel(*practiceOfGrades(c.perGrade));
        auto& pie = *card->pieView();
        EXPECT_EQ(textsIn(*pie.lengend()), c.rows);
        // The slice names must equal the legend rows in content and order, since a reader matches
        // the two by position.
        EXPECT_EQ(pie.data()->xVals(), c.rows);
        const auto drawing = drawingOf(pie);
        EXPECT_EQ(drawing.textsOfKind(ChartItemKind::ValueLabel), c.percents);
        EXPECT_EQ(drawing.count(ChartItemKind::Wedge), c.rows.size());
        if (c.rows.empty()) {
            EXPECT_EQ(drawing.textsOfKind(ChartItemKind::NoDataText),
                      std::vector<std::string>{"没有有效数据"});
        }
    }
}

TEST(PracticeCardsTest, DifficultySlicesKeepTheColourOfTheirGrade) {
    auto card = ZBPracticeBasicCardView::create<ZBDifficultDegreeView>();
    // Grade 5 becomes the second slice here, because grades 2 to 4 are empty. A colour chosen by
    // slice position instead of by grade would give that slice the colour of grade 2.
    card->renderWithViewModel(*practiceOfGrades({2, 0, 0, 0, 1}));
    const auto& set = card->pieView()->data()->dataSets().front();
    // Stops the test here if a slice is missing, because the next line reads the second entry.
    ASSERT_EQ(set->entries().size(), 2u);
    EXPECT_EQ(set->entries()[1].xIndex, 1);
    EXPECT_TRUE(sameColor(set->colorAt(0), UIColor::colorWithRGB(105, 193, 112)));
    EXPECT_TRUE(sameColor(set->colorAt(1), UIColor::colorWithRGB(238, 107, 82)));
    EXPECT_EQ(set->selectionShift(), 0);
    EXPECT_FALSE(card->pieView()->pieView()->isRotationEnabled());
}

TEST(PracticeCardsTest, KnowledgeRowsAreCappedPerCardWhileSlicesRepeatTheColours) {
    std::vector<ProblemShape> problems;
    std::vector<AnalysisShape> analyses;
    // Nine points are two more than the report's seven rows, so both the row cap and the repeat of
    // the colours come into play.
    for (int k = 0; k < 9; ++k) {
        problems.push_back({.knowledge = "知识点" + std::to_string(k + 1)});
        analyses.push_back({.score = 1, .knowledge = "知识点" + std::to_string(k + 1)});
    }
    auto viewModel = practice(problems, analyses);

    auto report = ZBPracticeBasicCardView::create<ZBKnowledgePointReportView>();
    report->renderWithViewModel(*viewModel);
    // Two headings and seven rows of one name each.
    EXPECT_EQ(textsIn(*report->knowledgeControllView()).size(), 2u + 7u);
    const auto& set = report->pieView()->data()->dataSets().front();
    EXPECT_EQ(set->entries().size(), 9u);
    // Seven colours are used in turn: slice 7 takes the colour of slice 0 and slice 8 that of
    // slice 1.
    EXPECT_TRUE(sameColor(set->colorAt(7), set->colorAt(0)));
    EXPECT_TRUE(sameColor(set->colorAt(8), set->colorAt(1)));
    EXPECT_TRUE(report->pieView()->lengend()->isHidden());

    auto preview = ZBPracticeBasicCardView::create<ZBKnowledgePointInfoView>();
    preview->renderWithViewModel(*viewModel);
    // The same view model gives nine rows here, so the cap of seven belongs to the report card and
    // not to the data.
    EXPECT_EQ(textsIn(*preview->knowledgeControllView()).size(), 2u + 9u);
    EXPECT_TRUE(sameColor(preview->colors()[8], UIColor::colorWithRGB(90, 196, 196)));
    // The preview's list must hold at least fifteen colours, and positions 8 and 14 share one.
    EXPECT_TRUE(sameColor(preview->colors()[14], UIColor::colorWithRGB(90, 196, 196)));
}

TEST(PracticeCardsTest, KnowledgeSharesFollowTheProblemsPerPoint) {
    auto viewModel = practice({{.knowledge = "数列"},
                               {.knowledge = "数列"},
                               {.knowledge = "函数"},
                               {.knowledge = "数列"},
                               {.knowledge = "函数"}});
    auto preview = ZBPracticeBasicCardView::create<ZBKnowledgePointInfoView>();
    // Three of the five problems are on 数列 and two on 函数, hence 60% and 40%. A point named several
    // times still gets one row.
    preview->renderWithViewModel(*viewModel);
    EXPECT_EQ(drawingOf(*preview->pieView()).textsOfKind(ChartItemKind::ValueLabel),
              (std::vector<std::string>{"60%", "40%"}));
    EXPECT_EQ(textsIn(*preview->knowledgeControllView()),
              (std::vector<std::string>{"知识点", "掌握情况", "数列", "函数"}));
}

TEST(PracticeCardsTest, StarBarShowsWholeHalfAndGreyStars) {
    struct Case {
        float level;
        std::vector<std::string> stars;
    };
    const std::string full = "analytic_star_icon_yellow", half = "leavel_halfstar_icon",
                      grey = "analytic_star_icon_gray";
    // A level of 2.5 gives two full stars, one half star in third place and two grey ones. The bar
    // has five stars at any of these levels.
    const Case cases[] = {{0, {grey, grey, grey, grey, grey}},
                          {2.5, {full, full, half, grey, grey}},
                          {3.5, {full, full, full, half, grey}},
                          {5, {full, full, full, full, full}}};
    ZBKnowledgePointControllView table;
    for (const auto& c : cases) {
        auto row = table.setupLengentItemViewWithTitle("数列", UIColor::colorWithRGB(88, 189, 229), c.level);
        auto stars = starsIn(*row);
        ASSERT_TRUE(stars);
        std::vector<std::string> names;
        // Turns the images back into names by comparing each with the image loaded under the three
        // names. A star with some other image adds no name, so the list comes out short and the
        // comparison fails.
        for (const auto& star : stars->starts())
            for (const std::string& name : {full, half, grey})
                if (star->image() == UIImage::imageNamed(name)) names.push_back(name);
        EXPECT_EQ(names, c.stars) << c.level;
    }
    // No level differs from level 0: the row then has no star bar, while 0 shows five grey stars.
    EXPECT_FALSE(starsIn(
        *table.setupLengentItemViewWithTitle("数列", UIColor::colorWithRGB(88, 189, 229), std::nullopt)));
}

TEST(PracticeCardsTest, RenderingAgainReplacesEveryRowAndTheResultSentence) {
    auto card = ZBPracticeBasicCardView::create<ZBKnowledgePointReportView>();
    // Before the first render the label holds a placeholder, so the final check proves that
    // rendering replaced it.
    EXPECT_NE(card->descriptionLabel()->text().find("描述标题"), std::string::npos);
    card->renderWithViewModel(*practice({{.knowledge = "数列"}, {.knowledge = "函数"}, {.knowledge = "复数"}},
                                        {{.score = 1, .knowledge = "数列"},
                                         {.score = 0, .knowledge = "函数"},
                                         {.score = 1, .knowledge = "复数"}}));
    // The second practice has one point against three before, so a row left over from the first
    // render would appear as an extra text.
    auto viewModel = practice({{.knowledge = "几何"}}, {{.score = 1, .knowledge = "几何"}});
    card->renderWithViewModel(*viewModel);
    EXPECT_EQ(textsIn(*card->knowledgeControllView()),
              (std::vector<std::string>{"知识点", "掌握情况", "几何"}));
    EXPECT_EQ(card->descriptionLabel()->text(), viewModel->resultContent());
}

TEST(PracticeCardsTest, KnowledgePointWithoutAnAfterLevelShowsNoStars) {
    // Three problems on two points; the analyses name only the first point.
    auto viewModel = practice({{.knowledge = "数列"}, {.knowledge = "函数"}},
                              {{.score = 1, .knowledge = "数列"}, {.score = 1, .knowledge = "数列"}});
    auto card = ZBPracticeBasicCardView::create<ZBKnowledgePointReportView>();
    card->renderWithViewModel(*viewModel);
    const auto& rows = card->knowledgeControllView()->subviews();
    // Two headings come first, then one row per point, so index 2 is 数列 and index 3 is 函数. The
    // check also guards those two reads.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(starsIn(*rows[2]));
    EXPECT_FALSE(starsIn(*rows[3]));
}

TEST(PracticeCardsTest, EachCardKindCarriesItsOwnTitle) {
    // The result card is headed as the knowledge card is, as given for it; the preview's difficulty card
    // has its own heading.
    const std::pair<std::shared_ptr<ZBPracticeBasicCardView>, std::string> cards[] = {
        {ZBPracticeBasicCardView::create<ZBDifficultDegreeView>(), "题目难度比例"},
        {ZBPracticeBasicCardView::create<ZBKnowledgePointReportView>(), "本次作业知识点及比例"},
        {ZBPracticeBasicCardView::create<ZBPracticeResultView>(), "本次作业知识点及比例"},
        {ZBPracticeBasicCardView::create<ZBCorrectResultView>(), "批改结果"},
    };
    // The titles are read without rendering, so each card must have its title as soon as it is
    // created.
    for (const auto& [card, title] : cards) EXPECT_EQ(card->titleLabel()->text(), title);
}

TEST(PracticeCardsTest, ResultBarsSetRightAgainstAllPerGradeFromHardToEasy) {
    // Grade 1: two problems, one right; grade 3: one free answer half right; grade 5: one right.
    auto viewModel = practice(
        {{.difficulty = 1}, {.difficulty = 1}, {.typeName = "解答题", .difficulty = 3}, {.difficulty = 5}},
        {{.chosen = "A"}, {.chosen = "B"}, {.score = 0.5}, {.chosen = "A"}});
    auto card = ZBPracticeBasicCardView::create<ZBPracticeResultView>();
    card->renderWithViewModel(*viewModel);
    const auto& data = card->barView()->data();
    EXPECT_EQ(data->xVals(), (std::vector<std::string>{"困难", "较难", "中等", "较易", "容易"}));
    // Per label (困难 … 容易): right counts, then all counts.
    std::vector<double> right(5), all(5);
    // Counts are placed by xIndex, not by position in the entries, because the two run in
    // different orders. Index 0 is 困难 (grade 5) and index 4 is 容易 (grade 1).
    for (const auto& entry : data->dataSets()[0]->entries()) right[entry.xIndex] = entry.value;
    for (const auto& entry : data->dataSets()[1]->entries()) all[entry.xIndex] = entry.value;
    // The half right answer of grade 3 does not count as right: index 2 is 0 here but 1 among all.
    // Grade 1 has one right of two, so index 4 holds 1 and 2.
    EXPECT_EQ(right, (std::vector<double>{1, 0, 0, 0, 1}));
    EXPECT_EQ(all, (std::vector<double>{1, 0, 1, 0, 2}));
    EXPECT_TRUE(sameColor(data->dataSets()[0]->colorAt(0), UIColor::colorWithRGB(247, 190, 56)));
    // The pie's legend runs from easy to hard, the reverse of the bar labels, and leaves out the
    // empty grades that the bars keep.
    EXPECT_EQ(textsIn(*card->pieView()->lengend()), (std::vector<std::string>{"容易", "中等", "困难"}));

    // At most 2 problems a grade: the value axis counts in whole steps, each label once.
    const auto drawing = card->barView()->layoutDrawing(CGSizeMake(347, 122));
    // Axis labels include the grade names too, so those made of digits and points are picked out.
    // A label such as 0.5 would be kept and make the comparison fail.
    std::vector<std::string> valueLabels;
    for (const auto& label : drawing.textsOfKind(ChartItemKind::AxisLabel))
        if (label.find_first_not_of("0123456789.") == std::string::npos) valueLabels.push_back(label);
    EXPECT_EQ(valueLabels, (std::vector<std::string>{"0", "1", "2"}));

    card->renderWithViewModel(*practice({{.difficulty = 2}}, {{.chosen = "A"}}));
    EXPECT_EQ(textsIn(*card->pieView()->lengend()), (std::vector<std::string>{"较易"}));
    // The entry at position 1 belongs to grade 2, although its label 较易 stands at index 3. Grade 1
    // has no problems but still has an entry, or this position would shift.
    EXPECT_EQ(card->barView()->data()->dataSets()[1]->entries()[1].value, 1);
}

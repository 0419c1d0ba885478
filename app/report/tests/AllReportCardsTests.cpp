// The cards of the all-subject report one by one: conclusion, subject information, score level, progress
// and contribution, drawn from the sample view model and from small changes of it.
#include <gtest/gtest.h>

#include "BarChartView.h"
#include "ChartData.h"
#include "ChartDrawing.h"
#include "NSAttributedString.h"
#include "RadarChartView.h"
#include "ReportViewTestSupport.h"
#include "RichTextLabel.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportConclusionView.h"
#include "ZBQAReportContributionView.h"
#include "ZBQAReportLevelView.h"
#include "ZBQAReportProgressView.h"
#include "ZBQAReportSubjectInfoView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"

namespace {

// Keeps only each entry's value, in the order the set holds them, so a test can compare a whole
// series at once or read a single position of it.
std::vector<double> values(const ChartDataSet& set) {
    std::vector<double> result;
    for (const auto& entry : set.entries()) result.push_back(entry.value);
    return result;
}

// gtest builds a new fixture object for each test, so exampleViewModel() is called again for every
// one, and a test may change sample without preparing the next test's data.
class AllReportCardTest : public ReportViewTest {
protected:
    // Returns the concrete card type, so tests reach the card's own labels and charts without a
    // cast. Only left, top and width are pinned: the height is left to the card's content, which
    // is what the height checks rely on. The card is settled once before it is returned, so its
    // width is laid out before the first render.
    template <class Card>
    std::shared_ptr<Card> place(std::shared_ptr<Card> card) {
        window_->addSubview(card);
        card->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(9);
            make.top().equalTo(40);
            // 9 points stay free on both sides. The conclusion label is a further 28 narrower than
            // the card, which gives the screenWidth() - 46 checked below.
            make.width().equalTo(screenWidth() - 18);
        });
        settle();
        return card;
    }
    std::shared_ptr<ZBQAAllReportViewModel> sample = ZBQAAllReportViewModel::exampleViewModel();
};

// ---- Conclusion -----------------------------------------------------------------------------------------

TEST_F(AllReportCardTest, ConclusionLeadsEachParagraphWithABulletAndReturnsItsHeightPlusTheInsets) {
    struct Case {
        std::optional<std::string> comment;
        std::size_t bullets;
        std::string shown;
    };
    // U+FFFC is the character that stands for an attachment in attributed text, so each expected
    // string shows one bullet at the start of every paragraph. A missing comment gives no
    // paragraph and therefore no bullet either.
    const Case cases[] = {
        {std::nullopt, 0, ""},
        {"只有一段", 1, "\uFFFC只有一段"},
        {"第一段\n第二段\n第三段", 3, "\uFFFC第一段\n\uFFFC第二段\n\uFFFC第三段"},
    };
    // One card serves all cases, going from no comment to one paragraph and then to three, so
    // every update has to replace the text and height left by the one before.
    auto card = place(ZBQAReportConclusionView::create());
    for (const auto& c : cases) {
        sample->model()->setExamJudge(c.comment);
        const double height = card->updateViewWithViewModel(*sample);
        settle();
        // The label may hold no attributed text at all when the comment is missing. That counts as
        // an empty string here, and measured stays 0, so the returned height must then be exactly
        // the 75 of the insets.
        auto text = card->conclusionLabel()->attributedText();
        EXPECT_EQ(text ? text->string() : "", c.shown);
        std::size_t bullets = 0;
        double measured = 0;
        if (text) {
            text->enumerateAttributesInRange({0, text->length()},
                                             [&](const NSAttributes& attributes, NSRange range) {
                                                 // The callback gets runs of equal attributes, not
                                                 // single characters. Adding the run's length instead
                                                 // of 1 keeps the count right even if neighbouring
                                                 // attachments were joined into one run.
                                                 if (attributes.contains(NSAttachmentAttributeName))
                                                     bullets += range.length;
                                             });
            // Measures at the width the label really got, so settle() has to come first. The card
            // must reach the same height on its own during the update, before this layout pass.
            measured = text->boundingRectWithSize(CGSizeMake(card->conclusionLabel()->frame().size.width, 0))
                           .size.height;
        }
        EXPECT_EQ(bullets, c.bullets);
        EXPECT_DOUBLE_EQ(card->contentHeight(), measured);
        EXPECT_DOUBLE_EQ(height, measured + 75);
    }
}

TEST_F(AllReportCardTest, ConclusionWrapsALongParagraphUnderItsTextNotUnderItsBullet) {
    auto card = place(ZBQAReportConclusionView::create());
    // Twelve repeats of a 14-character phrase make a first paragraph of 168 characters, which has
    // to wrap. The short second paragraph adds a second bullet.
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "这是一段很长的总体评价文字，";
    sample->model()->setExamJudge(longText + "\n短");
    const double height = card->updateViewWithViewModel(*sample);
    settle();
    EXPECT_EQ(card->conclusionLabel()->frame().size.width, screenWidth() - 46);
    // The range starts at 1 to step over the bullet at index 0, so rects[0] is the text of the
    // first line and rects[1] that of the first wrapped line. The assertion below guards the read
    // of rects[1].
    const auto rects = card->conclusionLabel()->rectsForRange({1, 20 * 14});
    ASSERT_GE(rects.size(), 2u);
    // The bullet stands at the start of the first line, the text after it, and every wrapped line under
    // the text.
    const auto bullets = card->conclusionLabel()->attachmentPlacements();
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_NEAR(bullets[0].rect.origin.x, 0, 1);
    // Text on the first line and on the wrapped line begins at the same x, one bulletBox in from
    // the label's edge, while the bullet itself stands at 0. Without the hanging indent the second
    // line would start at 0 as well.
    EXPECT_NEAR(rects[0].origin.x, ZBQAReportConclusionView::bulletBox, 1);
    EXPECT_NEAR(rects[1].origin.x, ZBQAReportConclusionView::bulletBox, 1);
    EXPECT_NEAR_PT(card->frame().size.height, height);
}

// ---- Subject information --------------------------------------------------------------------------------

TEST_F(AllReportCardTest, SubjectInfoHidesAColumnInEveryRowByTheSchoolsFlag) {
    // The four flags, shown, hidden and the item's texts all use one column order: class average,
    // class rank, grade average, grade rank. Changing the order in one place means changing it in
    // all of them.
    struct Case {
        const char* name;
        Value classAvg, classRank, gradeAvg, gradeRank;
        bool shown[4];
    };
    // A flag counts the same as a number or as text, so "0" hides a column just as 0 does. A flag
    // that was never received hides its column too, so nothing the school has not released is
    // shown by default.
    const Case cases[] = {
        {"all shown", 1, 1, 1, 1, {true, true, true, true}},
        {"class rank off", 1, 0, 1, 1, {true, false, true, true}},
        {"flags as text", "1", "0", "0", "1", {true, false, false, true}},
        {"never received", Value(), Value(), Value(), Value(), {false, false, false, false}},
    };
    const char* hidden[] = {"班级平均分 已隐藏", "班级排名 已隐藏", "年级平均分 已隐藏", "年级排名 已隐藏"};
    // The card is kept across the cases, so a column hidden in one case has to come back in the
    // next one that shows it: the class rank is off in the second case, and the first and last
    // columns go from shown to hidden in the fourth.
    auto card = place(ZBQAReportSubjectInfoView::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& model = *sample->model();
        model.setIsShowClassAvg(c.classAvg);
        model.setIsShowClassRank(c.classRank);
        model.setIsShowGradeAvg(c.gradeAvg);
        model.setIsShowGradeRank(c.gradeRank);
        card->renderViewWithViewModel(*sample);
        card->renderViewWithViewModel(*sample);  // a second render rebuilds, never adds
        settle();
        ASSERT_EQ(card->dataSource().size(), sample->subjectsInfo().size());
        for (std::size_t row = 0; row < card->dataSource().size(); ++row) {
            const auto& item = *card->dataSource()[row];
            const auto& info = sample->subjectsInfo()[row];
            EXPECT_EQ(item.text(), info.subject);
            EXPECT_EQ(item.detailText(), info.score);
            const std::string texts[] = {item.additionTextOne(), item.additionTextTwo(),
                                         item.additionTextThree(), item.additionTextFour()};
            const std::string values[] = {info.classAvg, info.classRank, info.gradeAvg, info.gradeRank};
            // A hidden column keeps its place and its title and only loses its value. With the
            // class rank off, column 1 reads "班级排名 已隐藏" in every row while the other three show
            // the view model's texts.
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(texts[column], c.shown[column] ? values[column] : hidden[column]);
        }
        // The table grows to fit its rows instead of scrolling: the total and five subjects at 72
        // points each make 432.
        EXPECT_NEAR_PT(card->tableView()->frame().size.height, 72.0 * 6);
    }
}

// The flags live in the record, so without one all four columns are hidden even though the row
// below carries values for them. The rows come from subjectsInfo and are still drawn.
TEST_F(AllReportCardTest, SubjectInfoWithoutARecordHidesEverythingAndATotalAloneIsOneRow) {
    auto card = place(ZBQAReportSubjectInfoView::create());
    sample->setModel(nullptr);
    sample->setSubjectsInfo({{"总分", "434", "班级平均分395", "班级排名9", "年级平均分330", "年级排名94"}});
    card->renderViewWithViewModel(*sample);
    settle();
    ASSERT_EQ(card->dataSource().size(), 1u);
    EXPECT_EQ(card->dataSource()[0]->additionTextOne(), "班级平均分 已隐藏");
    EXPECT_EQ(card->dataSource()[0]->additionTextFour(), "年级排名 已隐藏");
    EXPECT_NEAR_PT(card->tableView()->frame().size.height, 72);
    // The comment follows the table's real height: 45 above the table, one row of 72 and a gap of
    // 24 put it at 141. With more rows it moves down by 72 for each.
    EXPECT_NEAR_PT(card->conclusionLabel()->frame().origin.y, 45 + 72 + 24);
}

// ---- Score level ----------------------------------------------------------------------------------------

TEST_F(AllReportCardTest, LevelShowsTheBandsAndMarksTheStudentsBand) {
    auto card = place(ZBQAReportLevelView::create());
    // The marker joins the card only in a render that has bands to draw, so a new card must not
    // show it yet.
    EXPECT_FALSE(card->markerImageView()->superview());
    card->renderViewWithViewModel(*sample);
    settle();
    EXPECT_EQ(card->mineScoreLabel()->text(), "你的成绩:434");
    EXPECT_EQ(card->gradeMaxScoreLabel()->text(), "年级最高分:546.5");
    EXPECT_EQ(card->classMaxScoreLabel()->text(), "班级最高分:454.5");
    EXPECT_EQ(card->markerImageView()->superview().get(), card.get());
    const auto& data = *card->barChartView()->data();
    // Each band is 20 points wide and labelled with its lower bound: index 21 is 21 × 20 = 420 and
    // the last, index 27, is 540. The student's 434 therefore lies in band 21, the bar the marker
    // is expected on. The size is asserted first because index 21 is read directly below.
    ASSERT_EQ(data.xVals().size(), 28u);
    EXPECT_EQ(data.xVals().front(), "0分");
    EXPECT_EQ(data.xVals()[21], "420分");
    EXPECT_EQ(data.xVals().back(), "540分");
    EXPECT_EQ(values(*data.dataSets()[0])[21], 42);
    const auto drawing = card->barChartView()->layoutDrawing();
    const auto markers = drawing.itemsOfKind(ChartItemKind::Marker);
    ASSERT_EQ(markers.size(), 1u);
    const auto bars = drawing.itemsOfKind(ChartItemKind::Bar);
    // The bar is looked up by its xIndex and not by its position in the list, so the test does not
    // depend on every band having a bar item of its own.
    const auto bar =
        std::find_if(bars.begin(), bars.end(), [](const ChartItem* item) { return item->xIndex == 21; });
    ASSERT_NE(bar, bars.end());
    // The marker is centred on the student's bar and its lower edge rests on the bar's top, both
    // within half a point.
    EXPECT_NEAR(CGRectGetMidX(markers[0]->frame), CGRectGetMidX((*bar)->frame), 0.5);
    EXPECT_NEAR(CGRectGetMaxY(markers[0]->frame), CGRectGetMinY((*bar)->frame), 0.5);
    for (const auto* value : drawing.itemsOfKind(ChartItemKind::ValueLabel))
        EXPECT_EQ(*value->stroke, *UIColor::clearColor()) << value->text;
    // Axis labels of both axes arrive in one list. Those with "分" are the score bands, so whatever
    // is left must be a head count and carry "人".
    for (const auto& label : drawing.textsOfKind(ChartItemKind::AxisLabel))
        if (label.find("分") == std::string::npos) {
            EXPECT_NE(label.find("人"), std::string::npos) << label;
        }
    EXPECT_EQ(card->judgeLabel()->text(), sample->model()->totalScoreLevel().value_or(""));
}

TEST_F(AllReportCardTest, LevelScoreTextsDropOnlyAWholeDecimal) {
    // The score is rounded to one decimal first and a zero decimal dropped afterwards: 98.96
    // becomes 99.0 and then "99", 100.04 becomes "100", while 546.5 keeps its decimal. A missing
    // score reads as 0, and a number sent as text is accepted.
    const std::pair<Value, std::string> cases[] = {{98.96, "你的成绩:99"},
                                                   {434, "你的成绩:434"},
                                                   {546.5, "你的成绩:546.5"},
                                                   {Value(), "你的成绩:0"},
                                                   {"100.04", "你的成绩:100"}};
    for (const auto& [score, text] : cases)
        EXPECT_EQ(ZBQAReportLevelView::scoreText("你的成绩:", score), text);
}

// Without the band list the render leaves the whole card as it was, the score label included, not
// just the chart. An index outside the bands is a milder case: the chart is drawn and only the
// marker is left out.
TEST_F(AllReportCardTest, LevelWithoutBandsChangesNothingAndABandOutsideMarksNoBar) {
    auto card = place(ZBQAReportLevelView::create());
    sample->model()->setGroupsStudentNumStr(std::nullopt);
    card->renderViewWithViewModel(*sample);
    EXPECT_FALSE(card->barChartView()->data());
    EXPECT_EQ(card->mineScoreLabel()->text(), "");
    EXPECT_FALSE(card->markerImageView()->superview());

    // With 28 bands the valid indexes are 0 to 27, so 28 is the first one past the end and -1 the
    // last one before the start. A fresh view model is needed each time because the bands were
    // removed from sample above.
    for (const Value& band : {Value(28), Value(-1), Value(400)}) {
        auto viewModel = ZBQAAllReportViewModel::exampleViewModel();
        viewModel->model()->setGroupIndex(band);
        viewModel->model()->setTotalScoreLevel("");
        card->renderViewWithViewModel(*viewModel);
        settle();
        EXPECT_EQ(card->barChartView()->layoutDrawing().count(ChartItemKind::Marker), 0u);
        EXPECT_EQ(card->barChartView()->data()->xVals().size(), 28u);
    }
}

// ---- Progress -------------------------------------------------------------------------------------------

TEST_F(AllReportCardTest, ProgressDrawsTheTotalThenEachSubjectPreviousLeftOfThisExam) {
    auto card = place(ZBQAReportProgressView::create());
    card->renderViewWithViewModel(*sample);
    settle();
    const auto& data = *card->barChartView()->data();
    // The total takes the first place, so a subject's position here is one higher than in the view
    // model's own lists. Index 4, checked below, is 语文.
    EXPECT_EQ(data.xVals(), (std::vector<std::string>{"总分", "数学", "化学", "英语", "语文", "物理"}));
    ASSERT_EQ(data.dataSets().size(), 2u);
    // Data set 0 is the previous exam and data set 1 this one. The shares are stored as fractions
    // and drawn as percentages, so 0.8249 appears as 82.49.
    const auto previous = values(*data.dataSets()[0]), current = values(*data.dataSets()[1]);
    EXPECT_NEAR(previous[0], 84.94, 0.01);
    EXPECT_NEAR(current[0], 82.49, 0.01);
    EXPECT_NEAR(previous[4], 87.92, 0.01);
    EXPECT_NEAR(current[4], 91.34, 0.01);
    EXPECT_EQ(*data.dataSets()[0]->colorAt(0), *UIColor::colorWithRGB(155, 131, 213));
    EXPECT_EQ(*data.dataSets()[1]->colorAt(0), *UIColor::colorWithRGB(247, 190, 56));
    const auto drawing = card->barChartView()->layoutDrawing();  // the bars point into it
    const auto bars = drawing.itemsOfKind(ChartItemKind::Bar);
    ASSERT_FALSE(bars.empty());
    // Only bars of the same position are compared, the previous exam against this one. The
    // assertion above keeps the loops from passing on an empty list.
    for (const auto* left : bars)
        for (const auto* right : bars)
            if (left->xIndex == right->xIndex && left->dataSet == 0 && right->dataSet == 1) {
                EXPECT_LT(left->frame.origin.x, right->frame.origin.x);
            }
    EXPECT_EQ(card->conclusionLabel()->text(), sample->progressJudge());
    // In the normal mode the content starts 45 below the card's top and ends 30 above its bottom.
    // The improve mode uses 20 for both.
    EXPECT_NEAR_PT(card->previousRankLabel()->frame().origin.y, 45);
    EXPECT_NEAR_PT(card->frame().size.height - CGRectGetMaxY(card->conclusionLabel()->frame()), 30);
}

TEST_F(AllReportCardTest, ProgressWithoutAPreviousExamOrWithShortListsDrawsZeros) {
    auto card = place(ZBQAReportProgressView::create());
    // Leaves the previous exam without any subject share, sets its total to 0, and cuts this
    // exam's list to a single subject.
    sample->setPreviousGradeDefeatPercent({});
    sample->setPreviousTotalGradeDefeatPercent(0);
    sample->setSubjectsGradeDefeatPercent({0.5});
    card->renderViewWithViewModel(*sample);
    const auto& data = *card->barChartView()->data();
    EXPECT_EQ(values(*data.dataSets()[0]), std::vector<double>(6, 0));
    // Both series keep six places whatever the length of the lists. The total gives 82.49, the one
    // share of 0.5 gives 50, and the four subjects without a share are filled with 0.
    EXPECT_EQ(values(*data.dataSets()[1]), (std::vector<double>{82.48587570621468, 50, 0, 0, 0, 0}));
}

TEST_F(AllReportCardTest, ProgressWithoutAnExamShowsTheNoDataTextAndARenderWithOneDrawsAgain) {
    auto card = place(ZBQAReportProgressView::create());
    // Data is drawn first, so the render without an exam has to clear a chart that is already
    // filled.
    card->renderViewWithViewModel(*sample);
    auto none = std::make_shared<ZBQAAllReportViewModel>();
    none->setProgressJudge("欢迎");
    card->renderViewWithImproveViewModel(*none);
    EXPECT_FALSE(card->barChartView()->data());
    // The size is passed in, so the drawing does not depend on a layout pass; none has run since
    // the card was rendered.
    const auto empty = card->barChartView()->layoutDrawing(CGSizeMake(300, 142));
    EXPECT_EQ(empty.textsOfKind(ChartItemKind::NoDataText), std::vector<std::string>{"还暂没有数据哦!"});
    EXPECT_TRUE(empty.textsOfKind(ChartItemKind::AxisLabel).empty());
    EXPECT_EQ(card->conclusionLabel()->text(), "欢迎");
    // The empty state must not stick: the next render with an exam puts all six positions back.
    card->renderViewWithViewModel(*sample);
    ASSERT_TRUE(card->barChartView()->data());
    EXPECT_EQ(card->barChartView()->data()->xVals().size(), 6u);
}

TEST_F(AllReportCardTest, ProgressImproveModeIsSquareWithTighterSpacing) {
    auto card = place(ZBQAReportProgressView::create());
    card->renderViewWithImproveViewModel(*sample);
    settle();
    EXPECT_TRUE(card->isPractice());
    EXPECT_EQ(card->layer()->cornerRadius(), 0);
    EXPECT_NEAR_PT(card->previousRankLabel()->frame().origin.y, 20);
    EXPECT_NEAR_PT(card->frame().size.height - CGRectGetMaxY(card->conclusionLabel()->frame()), 20);
    // Going back to the normal mode has to undo the improve spacing on the same card, so both
    // renders must set the mode and its constraints, not only the improve one.
    card->renderViewWithViewModel(*sample);
    settle();
    EXPECT_FALSE(card->isPractice());
    EXPECT_NEAR_PT(card->previousRankLabel()->frame().origin.y, 45);
}

// ---- Contribution ---------------------------------------------------------------------------------------

TEST_F(AllReportCardTest, ContributionRadarOnlyFromThreeSubjects) {
    auto card = place(ZBQAReportContributionView::create());
    // The counts cross the bound of three in both directions on one card: from 3 to 2 the radar
    // must be taken out, and from 0 to 4 it must come back.
    for (std::size_t count : {5u, 3u, 2u, 0u, 4u}) {
        SCOPED_TRACE(count);
        auto viewModel = ZBQAAllReportViewModel::exampleViewModel();
        auto subjects = viewModel->subjects();
        // Only the list of subjects is shortened. The scores and shares keep the sample's length,
        // so the charts must take their number of positions from the subjects.
        subjects.resize(count);
        viewModel->setSubjects(subjects);
        // The two calls fill different parts: the render draws the radar, the update the bar chart
        // with its comment. Both are needed before the checks below.
        card->renderViewWithViewModel(*viewModel);
        card->updateViewWithViewModel(*viewModel);
        settle();
        const bool radar = count >= 3;
        EXPECT_EQ(card->showsRadar(), radar);
        EXPECT_EQ(card->radarChartView()->superview() != nullptr, radar);
        EXPECT_EQ(card->lineView()->superview() != nullptr, radar);
        if (radar) {
            EXPECT_EQ(card->radarChartView()->data()->xVals().size(), count);
            EXPECT_EQ(card->radarChartView()->layoutDrawing().count(ChartItemKind::Polygon), 2u);
            // The average label hangs 23 under the dividing line while the radar is shown. Without
            // the radar that line has left the card too, so the label must be tied to the card's
            // top instead, at 45.
            EXPECT_NEAR_PT(card->avgLabel()->frame().origin.y, CGRectGetMaxY(card->lineView()->frame()) + 23);
        } else {
            EXPECT_NEAR_PT(card->avgLabel()->frame().origin.y, 45);
        }
        // The bar chart has no lower bound: it is drawn for two subjects and even for none.
        EXPECT_EQ(card->barChartView()->data()->xVals(), subjects);
    }
}

TEST_F(AllReportCardTest, ContributionShowsTheSharesTheBandAndTheComments) {
    auto card = place(ZBQAReportContributionView::create());
    card->renderViewWithViewModel(*sample);
    EXPECT_EQ(card->totalRankLabel()->text(), "总成绩击败率:82.5%");
    const auto& radar = *card->radarChartView()->data();
    // The first polygon repeats the total's share for every subject, which makes it an even ring
    // to compare against. The second holds each subject's own share; index 3 is 语文 with about
    // 0.913, the 91.34% of the progress card.
    EXPECT_EQ(values(*radar.dataSets()[0]), std::vector<double>(5, 0.8248587570621468));
    EXPECT_NEAR(values(*radar.dataSets()[1])[3], 0.913, 0.001);
    // After the render alone the bar half is still empty, because its data is only drawn by the
    // update.
    EXPECT_FALSE(card->barChartView()->data());
    EXPECT_EQ(card->barConclusionLabel()->text(), "");

    card->updateViewWithViewModel(*sample);
    const auto& bars = *card->barChartView()->data();
    // Data set 0 is the average of the student's score band and data set 1 the student's own
    // score.
    EXPECT_NEAR(values(*bars.dataSets()[0])[0], 94.98, 0.01);
    EXPECT_EQ(values(*bars.dataSets()[1])[0], 86);
    EXPECT_EQ(card->radarConclusionLabel()->text(), std::string(ZBQAReportContributionView::readingHint) +
                                                        *sample->model()->subjectsCompareMeJudge());
    EXPECT_EQ(card->barConclusionLabel()->text(), *sample->model()->subjectsCompareGroupJudge());

    // A band list written for fewer subjects draws 0 for the others; none at all changes nothing.
    sample->model()->setSameGroupScoreStr("90,80");
    card->updateViewWithViewModel(*sample);
    EXPECT_EQ(values(*card->barChartView()->data()->dataSets()[0]), (std::vector<double>{90, 80, 0, 0, 0}));
    // Holds on to the data object itself, so the comparison below shows that the chart kept the
    // same object and did not get an equal copy.
    const auto before = card->barChartView()->data();
    sample->model()->setSameGroupScoreStr(std::nullopt);
    sample->model()->setSubjectsCompareGroupJudge("另一段");
    // The missing list stops the bar part before its comment is set, so the new text does not
    // appear next to bars it was not written for.
    card->updateViewWithViewModel(*sample);
    EXPECT_EQ(card->barChartView()->data(), before);
    EXPECT_NE(card->barConclusionLabel()->text(), "另一段");
}

}  // namespace

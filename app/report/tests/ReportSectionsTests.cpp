// The sections of the single-subject report one by one: contrast rows and medals, points got and lost,
// the competence trend and its pages, lost points by difficulty, and the title header.
#include <gtest/gtest.h>

#include "AuthorizationCenter.h"
#include "BarChartView.h"
#include "ChartData.h"
#include "LayoutLint.h"
#include "LineChartView.h"
#include "NSAttributedString.h"
#include "RemoteImageLoader.h"
#include "ReportViewTestSupport.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBAccount.h"
#include "ZBQAReportCell.h"
#include "ZBQAReportCompetenceView.h"
#include "ZBQAReportContrastView.h"
#include "ZBQAReportGetAndLostPointCell.h"
#include "ZBQAReportGetAndLostPointView.h"
#include "ZBQAReportHeaderView.h"
#include "ZBQAReportLostPointAnalyticView.h"
#include "ZBQAReportTitleView.h"
#include "ZBReportNumbers.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"

namespace {

// Renders the sections of the single-subject report one at a time in a window and checks their
// texts, colours, frames and chart contents. place() installs a section and lays it out; a test
// then takes a report from reportOf(), overrides the fields it cares about, renders it, and calls
// settle() before reading frames. Several tests render one section repeatedly to show that nothing
// of the earlier report stays. Positions are written as formulas of the screen width instead of
// fixed numbers. One test needs no window: it checks name cutting, with the two pairs of limits
// seen in the points table and the lost-point chart.
bool sameColor(const std::shared_ptr<UIColor>& color, int r, int g, int b) {
    // The pointer is tested first, so a label without a colour fails the expectation instead of
    // crashing the test.
    return color && *color == *UIColor::colorWithRGB(r, g, b);
}

class ReportSectionTest : public ReportViewTest {
protected:
    // The section in the window at the report's card width, laid out.
    template <class Section>
    std::shared_ptr<Section> place(std::shared_ptr<Section> section) {
        window_->addSubview(section);
        // Left, top and width are given but no height, so a section's height comes from its own
        // contents, and tests can check it as a sum of its parts. The width leaves 9 on either
        // side.
        section->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(9);
            make.top().equalTo(40);
            make.width().equalTo(screenWidth() - 18);
        });
        settle();
        return section;
    }
    // A quarter of the table's width, which is the card less 14 on each side: 320 - 46 = 274, so
    // 68.5. The contrast header centres its two titles at one and at three of these.
    static CGFloat quarter() { return (screenWidth() - 46) / 4; }
};

// ---- Contrast -------------------------------------------------------------------------------------------

TEST_F(ReportSectionTest, ContrastRowsShowTheirValuesInTheirColours) {
    auto contrast = place(ZBQAReportContrastView::create());
    // Before any render the rows already exist with a placeholder value, so the table does not
    // change its row count when a report arrives.
    for (const auto& row : contrast->dataSource()) EXPECT_EQ(row->detailText(), "- -");
    contrast->renderViewWithViewModel(*reportOf("数学", 2, 0));
    settle();
    struct Row {
        const char* title;
        const char* value;
        bool accent;
    };
    // The two shares of classmates beaten are the accented rows; averages and highest scores use
    // the plain body colour. A whole number drops its decimal, as in 90分, while 98.5分 and 85.3%
    // keep theirs.
    const Row rows[] = {{"班级平均分", "98.5分", false}, {"班级最高分", "140分", false},
                        {"击败本班同学", "80%", true},   {"年级平均分", "90分", false},
                        {"年级最高分", "145分", false},  {"击败本年级同学", "85.3%", true}};
    auto table = contrast->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    for (long i = 0; i < 6; ++i) {
        auto cell = std::dynamic_pointer_cast<ZBQAReportCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        // The cast gives null for a missing row or another cell type, and the test stops there
        // before the labels are used.
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->titleLabel()->text(), rows[i].title);
        EXPECT_EQ(cell->detailLabel()->text(), rows[i].value);
        EXPECT_TRUE(rows[i].accent ? sameColor(cell->detailLabel()->textColor(), 238, 107, 82)
                                   : sameColor(cell->detailLabel()->textColor(), 118, 104, 100))
            << rows[i].title;
        EXPECT_EQ(cell->frame().size.height, 44);
    }
    // The six rows take 6 x 44 = 264 of the table's 364, so the remaining 100 is not row height.
    EXPECT_EQ(table->frame(), CGRectMake(14, 45, screenWidth() - 46, 364));
    EXPECT_EQ(contrast->conclusionLabel()->text(), "数学对比评语");
    // The section: 45 above the table, the table, the hairline, 24, the comment and 30 below it.
    EXPECT_NEAR_PT(contrast->frame().size.height,
                   45 + 364 + 0.5 + 24 + contrast->conclusionLabel()->frame().size.height + 30);
}

TEST_F(ReportSectionTest, MedalsStandUnderTheirTitleByWhichOfThemWereEarned) {
    auto contrast = place(ZBQAReportContrastView::create());
    auto header = contrast->headerView();
    // The centre of the right-hand column, 205.5 on a screen 320 wide. Two medals sit 26.5 to
    // either side of it; with a width of 36 each, that leaves 17 between them.
    const CGFloat line = 3 * quarter();
    struct Case {
        long long score, progress;
        std::optional<CGFloat> scoreCentre, progressCentre;  // none: no picture, no taps
    };
    // Score medals exist for 1 to 4 and progress medals for 1 to 3. The values just outside, 0, 5
    // and -1 for the score and 0 and 4 for progress, must give no picture. A medal that stands
    // alone takes the centre line, whichever of the two it is.
    const Case cases[] = {
        {1, 1, line - 26.5, line + 26.5},    {4, 3, line - 26.5, line + 26.5}, {2, 0, line, std::nullopt},
        {0, 2, std::nullopt, line},          {5, 2, std::nullopt, line},       {3, 4, line, std::nullopt},
        {-1, 0, std::nullopt, std::nullopt},
    };
    // One section serves all the cases, so each render must also undo the pictures, taps and
    // positions left by the case before it.
    for (const auto& c : cases) {
        auto report = reportOf("数学", 1, 0);
        report->setScoreMedal(c.score);
        report->setProgressMedal(c.progress);
        contrast->renderViewWithViewModel(*report);
        settle();
        const std::pair<std::shared_ptr<UIImageView>, std::optional<CGFloat>> medals[] = {
            {header->leftMedalImageView(), c.scoreCentre}, {header->rightMedalImageView(), c.progressCentre}};
        for (const auto& [view, centre] : medals) {
            EXPECT_EQ(view->image() != nullptr, centre.has_value()) << c.score << "/" << c.progress;
            // Taps follow the picture: an empty medal view that still took touches would explain a
            // medal the student does not have.
            EXPECT_EQ(view->isUserInteractionEnabled(), centre.has_value()) << c.score << "/" << c.progress;
            // A medal that was not earned has no position worth checking.
            if (!centre) continue;
            EXPECT_NEAR_PT(CGRectGetMidX(view->frame()), *centre) << c.score << "/" << c.progress;
            EXPECT_EQ(view->frame().size, CGSizeMake(36, 36));
            EXPECT_NEAR_PT(view->frame().origin.y, CGRectGetMaxY(header->rightTitleLabel()->frame()) + 12);
        }
    }
    EXPECT_NEAR_PT(CGRectGetMidX(header->leftTitleLabel()->frame()), quarter());
    EXPECT_NEAR_PT(CGRectGetMidX(header->rightTitleLabel()->frame()), line);
    EXPECT_EQ(ZBQAReportContrastView::scoreMedalImage(1), "shen_big_icon");
    EXPECT_EQ(ZBQAReportContrastView::progressMedalImage(3), "copper_big_icon");
}

TEST_F(ReportSectionTest, AReRenderClearsTheMedalTheNewSubjectLacks) {
    auto contrast = place(ZBQAReportContrastView::create());
    auto header = contrast->headerView();
    contrast->renderViewWithViewModel(*reportOf("数学", 1, 0));
    settle();
    // Makes sure the first report did show a progress medal; without it the checks after the
    // second render would pass and prove nothing.
    ASSERT_TRUE(header->rightMedalImageView()->image());
    auto english = reportOf("英语", 1, 0);
    english->setProgressMedal(0);
    contrast->renderViewWithViewModel(*english);
    settle();
    EXPECT_FALSE(header->rightMedalImageView()->image());
    EXPECT_FALSE(header->rightMedalImageView()->isUserInteractionEnabled());
    // The one medal left moves onto the column's centre line.
    EXPECT_NEAR_PT(CGRectGetMidX(header->leftMedalImageView()->frame()), 3 * quarter());
}

// ---- Points got and lost --------------------------------------------------------------------------------

TEST_F(ReportSectionTest, PointsTableStartsWithPlaceholdersAndFillsWithTheTypesAndTheirTotal) {
    auto section = place(ZBQAReportGetAndLostPointView::create());
    auto table = section->tableView();
    // Reads the rows as the four columns run from left to right: type, total, lost, got. The
    // report's struct names got before lost, so a swap between the two would show up here.
    auto texts = [&] {
        std::vector<std::vector<std::string>> rows;
        for (const auto& item : section->dataSource())
            rows.push_back(
                {item->text(), item->detailText(), item->additionTextOne(), item->additionTextTwo()});
        return rows;
    };
    using Rows = std::vector<std::vector<std::string>>;
    // The unrendered table has its heading and total rows only, 2 x 44 = 88 high, with 32 above it
    // and 17 below.
    EXPECT_EQ(texts(), (Rows{{"题型", "总分", "失分", "得分"}, {"合计", " - -", " - -", " - -"}}));
    EXPECT_EQ(table->frame().size.height, 88);
    EXPECT_EQ(section->frame().size.height, 32 + 88 + 17);

    auto report = reportOf("数学", 1, 1);
    // The three names test the cut at six characters: 选做题（二选一） has eight and loses its last two,
    // while the names of three and five stay whole. The rows keep the order given here.
    report->setQuestionGetAndLostPointDic(
        {{"选择题", {.total = "10分", .get = "7.5分", .lost = "2.5分"}},
         {"选做题（二选一）", {.total = "12分", .get = "8分", .lost = "4分"}},
         {"填空题甲乙", {.total = "8分", .get = "8分", .lost = "0分"}}});
    section->renderViewWithViewModel(*report);
    settle();
    // The total row shows the report's own overall figures, not a sum of the rows above it: the
    // three types add up to 30分, the row says 150分.
    EXPECT_EQ(texts(), (Rows{{"题型", "总分", "失分", "得分"},
                             {"选择题", "10分", "2.5分", "7.5分"},
                             {"选做题（二选", "12分", "4分", "8分"},
                             {"填空题甲乙", "8分", "0分", "8分"},
                             {"合计", "150分", "30分", "120分"}}));
    EXPECT_EQ(table->frame(), CGRectMake(14, 32, screenWidth() - 46, 220));
    EXPECT_EQ(section->frame().size.height, 32 + 220 + 17);

    // Header in font 15 and the body colour, rows in 14; hairlines between rows, none above the header.
    const CGFloat basis = screenWidth() - 46;
    // Five rows: the heading, three types and the total. The heading differs from the others only
    // in font size, colour and its hidden hairline; all share the same columns.
    for (long i = 0; i < 5; ++i) {
        auto cell = std::dynamic_pointer_cast<ZBQAReportGetAndLostPointCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell) << i;
        const bool header = i == 0;
        for (const auto& label :
             {cell->leftLabel(), cell->centerLeftLabel(), cell->centerRightLabel(), cell->rightLabel()}) {
            EXPECT_EQ(label->font()->pointSize(), header ? 15 : 14) << i;
            EXPECT_TRUE(header ? sameColor(label->textColor(), 84, 66, 61)
                               : sameColor(label->textColor(), 118, 104, 100));
            EXPECT_NEAR_PT(CGRectGetMidY(label->frame()), 22);
        }
        EXPECT_EQ(cell->lineView()->isHidden(), header) << i;
        // Columns start at fixed shares of the table's width. With 274 to divide, the second
        // starts at 109.6 and the last at 235.6, which leaves the last about 38 points.
        EXPECT_NEAR_PT(cell->centerLeftLabel()->frame().origin.x, 0.40 * basis);
        EXPECT_NEAR_PT(cell->rightLabel()->frame().origin.x, 0.86 * basis);
    }

    // A 150-point paper's "112.5分" and "37.5分" stay inside their columns and the row (the table cuts what
    // runs past it): set a size smaller when needed, never below 10; short numbers keep 14.
    report->setQuestionGetAndLostPointDic(
        {{"解答题", {.total = "150分", .get = "112.5分", .lost = "37.5分"}}});
    report->setAllQuestionQuestionAndLostPointDic(
        ZBQAPointTexts{.total = "150分", .get = "112.5分", .lost = "37.5分"});
    section->renderViewWithViewModel(*report);
    settle();
    // The second render leaves one type and the total, so rows 1 and 2 are the ones holding the
    // long numbers.
    for (long i = 1; i < 3; ++i) {
        auto cell = std::dynamic_pointer_cast<ZBQAReportGetAndLostPointCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell) << i;
        const std::shared_ptr<UILabel> labels[] = {cell->leftLabel(), cell->centerLeftLabel(),
                                                   cell->centerRightLabel(), cell->rightLabel()};
        for (std::size_t c = 0; c < 4; ++c) {
            // Each column may run up to the start of the next one, and the last up to the table's
            // right edge.
            const CGFloat end = c + 1 < 4 ? labels[c + 1]->frame().origin.x : basis;
            EXPECT_LE(CGRectGetMaxX(labels[c]->frame()), end + 0.01) << i << " " << labels[c]->text();
            EXPECT_GE(labels[c]->font()->pointSize(), 10);
        }
        EXPECT_EQ(cell->rightLabel()->text(), "112.5分");
        // The longest number has to shrink, but only its own label does: the name in the same row
        // keeps 14.
        EXPECT_LT(cell->rightLabel()->font()->pointSize(), 14);
        EXPECT_EQ(cell->leftLabel()->font()->pointSize(), 14);
    }
    // Reports each layout finding as its own failure with its text, instead of one failure for the
    // whole section.
    for (const auto& finding : lintLayout(*section)) ADD_FAILURE() << finding.text();
}

// A name is cut only when it has at least atLeast units, and is then cut to keep units. With 9 and
// 7, eight letters stay whole but nine become seven, so a cut never removes just one.
TEST(ReportNameCut, CountsAsThePlatformAndNeverSplitsACharacter) {
    struct Case {
        std::string name;
        std::size_t atLeast, keep;
        std::string shown;
    };
    const Case cases[] = {
        {"选择题", 7, 6, "选择题"},
        {"一二三四五六", 7, 6, "一二三四五六"},
        {"一二三四五六七", 7, 6, "一二三四五六"},
        {"abcdefgh", 9, 7, "abcdefgh"},
        {"abcdefghi", 9, 7, "abcdefg"},
        // A character beyond the basic plane counts two and is kept or dropped whole.
        {"第1题\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 9, 7,
         "第1题\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"第12题\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 9, 7, "第12题\xF0\x9F\x98\x80"},
        {"", 7, 6, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBReportNumbers::cutName(c.name, c.atLeast, c.keep), c.shown) << c.name;
}

// ---- Competence trend -----------------------------------------------------------------------------------

TEST_F(ReportSectionTest, CompetenceChartByTheNumberOfExams) {
    // Nothing is built until the first render, unlike the contrast and points sections, which
    // start with placeholders.
    auto competence = place(ZBQAReportCompetenceView::create());
    EXPECT_TRUE(competence->subviews().empty());
    struct Case {
        std::size_t exams;
        std::size_t labels, entries;
        bool rightEnabled;
    };
    // The cases stand on both sides of the five points that fit: with 5 exams there is nothing to
    // page to, with 6 the right arrow comes on. A single exam gives two entries, because a line
    // needs two ends.
    for (const Case& c :
         {Case{1, 2, 2, false}, Case{5, 5, 5, false}, Case{6, 6, 6, true}, Case{12, 12, 12, true}}) {
        auto report = reportOf("数学", c.exams, 0);
        competence->renderViewWithViewModel(*report);
        settle();
        auto chart = competence->lineChartView();
        ASSERT_TRUE(chart->data()) << c.exams;
        EXPECT_EQ(chart->data()->xVals().size(), c.labels);
        const auto& entries = chart->data()->dataSets().at(0)->entries();
        EXPECT_EQ(entries.size(), c.entries);
        // A fresh chart starts at its oldest exam, so the left arrow is off however many exams
        // there are.
        EXPECT_FALSE(competence->leftButton()->isEnabled());
        EXPECT_EQ(competence->rightButton()->isEnabled(), c.rightEnabled) << c.exams;
        EXPECT_EQ(chart->lowestVisibleX(), 0);
        // Five points show at once: the rest lie outside the plot.
        auto drawing = chart->layoutDrawing();
        // All entries are in the data, but only those inside the plot get a value label: 12 exams
        // still draw 5.
        EXPECT_EQ(drawing.count(ChartItemKind::ValueLabel), std::min<std::size_t>(c.entries, 5)) << c.exams;
        EXPECT_EQ(chart->frame(), CGRectMake(10, 40, screenWidth() - 38, 165));
        EXPECT_EQ(competence->conclusionLabel()->text(), "数学能力评语");
    }
    // One exam: a flat segment from the blank category to its date.
    auto one = reportOf("数学", 1, 0);
    competence->renderViewWithViewModel(*one);
    auto data = competence->lineChartView()->data();
    EXPECT_EQ(data->xVals(), (std::vector<std::string>{" ", one->subjectHistoryTime()[0]}));
    const auto& entries = data->dataSets().at(0)->entries();
    EXPECT_EQ(entries[0].value, entries[1].value);
    EXPECT_EQ(entries[1].xIndex, 1);
}

TEST_F(ReportSectionTest, CompetenceValuesReadTheLeadingNumberAsPercent) {
    auto competence = place(ZBQAReportCompetenceView::create());
    auto report = reportOf("数学", 3, 0);
    // The stored text is a fraction with a percent sign after it. The number before the sign is
    // multiplied by 100, so 0.8523% is plotted as 85.23 and labelled 85%; a text with no number
    // counts as 0.
    report->setSubjectHistoryCompetence({"0.8523%", "%", "0.9%"});
    competence->renderViewWithViewModel(*report);
    settle();
    const auto& entries = competence->lineChartView()->data()->dataSets().at(0)->entries();
    EXPECT_NEAR_PT(entries[0].value, 85.23);
    EXPECT_EQ(entries[1].value, 0);
    EXPECT_EQ(entries[2].value, 90);
    auto values = competence->lineChartView()->layoutDrawing().textsOfKind(ChartItemKind::ValueLabel);
    EXPECT_EQ(values, (std::vector<std::string>{"85%", "0%", "90%"}));
    // Unequal lists draw the shorter.
    report->setSubjectHistoryCompetence({"0.5%", "0.6%"});
    competence->renderViewWithViewModel(*report);
    EXPECT_EQ(competence->lineChartView()->data()->xVals().size(), 2u);
}

TEST_F(ReportSectionTest, EveryRenderStartsFromAFreshUnscrolledChart) {
    auto competence = place(ZBQAReportCompetenceView::create());
    auto report = reportOf("数学", 12, 0);
    competence->renderViewWithViewModel(*report);
    settle();
    auto first = competence->lineChartView();
    // The host pages: 12 exams stop at 0, 5 and 7.
    first->moveViewToX(7);
    competence->leftButton()->setEnabled(true);
    competence->rightButton()->setEnabled(false);
    EXPECT_EQ(first->lowestVisibleX(), 7);
    competence->renderViewWithViewModel(*report);
    settle();
    auto second = competence->lineChartView();
    // The chart is replaced, not reset. A host must fetch lineChartView() again after each render,
    // since the one it held is no longer in the section.
    EXPECT_NE(second, first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->lowestVisibleX(), 0);
    EXPECT_FALSE(competence->leftButton()->isEnabled());
    EXPECT_TRUE(competence->rightButton()->isEnabled());
    // Chart, arrows and comment, in that order, once each.
    ASSERT_EQ(competence->subviews().size(), 4u);
    EXPECT_EQ(competence->subviews()[0], second);
    EXPECT_EQ(competence->subviews()[3], competence->conclusionLabel());
}

// ---- Lost points by difficulty --------------------------------------------------------------------------

TEST_F(ReportSectionTest, LostPointChartHasBothRatesPerQuestionFirstQuestionOnTop) {
    auto section = place(ZBQAReportLostPointAnalyticView::create());
    // The chart is in place from the start, without data and 150 high, so the section has a layout
    // before any report arrives.
    auto chart = section->horizontalChartView();
    EXPECT_FALSE(chart->data());
    EXPECT_EQ(chart->frame(), CGRectMake(10, chart->frame().origin.y, screenWidth() - 38, 150));
    EXPECT_EQ(section->conclusionLabel()->text(), "");

    auto report = reportOf("数学", 1, 4);  // names 第4题 … 第1题, as the statistics step delivers them
    report->setQuestionNames({"第4题", "第3题", "选择题第二部分第1题", "选择题第二部分1"});
    // Mine and grade are matched with the names by position, so the three lists need the same
    // order and length.
    report->setMineScorePercent({Value(0.0), Value(1.0), Value(0.5), Value(0.25)});
    report->setGradeScorePercent({Value(0.4), Value(0.8), Value(1.0), Value(0.13)});
    section->renderViewWithViewModel(*report);
    settle();
    auto data = chart->data();
    ASSERT_TRUE(data);
    // A name of 9 characters keeps 7; one of 8 stays whole.
    EXPECT_EQ(data->xVals(),
              (std::vector<std::string>{"第4题", "第3题", "选择题第二部分", "选择题第二部分1"}));
    ASSERT_EQ(data->dataSets().size(), 2u);
    // The grade's bars are the first set and the student's own the second; the colours checked
    // below are what ties each set to its meaning.
    auto grade = data->dataSets()[0], mine = data->dataSets()[1];
    EXPECT_TRUE(sameColor(grade->colorAt(0), 155, 131, 213));
    EXPECT_TRUE(sameColor(mine->colorAt(0), 247, 190, 56));
    EXPECT_EQ(grade->entries()[2].value, 1.0);
    EXPECT_EQ(mine->entries()[0].value, 0.0);
    EXPECT_EQ(grade->barSpace(), 0.33);
    EXPECT_EQ(data->groupSpace(), 0.667);
    // Rendering also moves the chart from 10 to 14 from the left and sets its height by the number
    // of questions: 4 x 40 = 160.
    EXPECT_EQ(chart->frame(), CGRectMake(14, chart->frame().origin.y, screenWidth() - 46, 160));
    EXPECT_NEAR_PT(chart->frame().origin.y, CGRectGetMaxY(section->gradeRateLabel()->frame()) + 20);

    auto drawing = chart->layoutDrawing();
    auto values = drawing.textsOfKind(ChartItemKind::ValueLabel);
    // Four questions with two rates each. The list below has only seven texts because 100% occurs
    // twice, once for each set.
    EXPECT_EQ(values.size(), 8u);
    for (const std::string text : {"0%", "100%", "50%", "25%", "40%", "80%", "13%"})
        EXPECT_NE(std::find(values.begin(), values.end(), text), values.end()) << text;
    // The first entry (the paper's last question) at the bottom, the last (its first question) on top.
    auto bars = drawing.itemsOfKind(ChartItemKind::Bar);
    // Vertical positions grow downwards, so the smaller value is higher on the screen. The
    // starting values make the comparison fail if no bars were drawn: 1e9 is not less than 0.
    double topOfFirst = 0, topOfLast = 1e9;
    for (const auto* bar : bars) {
        if (bar->xIndex == 0) topOfFirst = std::max(topOfFirst, bar->frame.origin.y);
        if (bar->xIndex == 3) topOfLast = std::min(topOfLast, bar->frame.origin.y);
    }
    EXPECT_LT(topOfLast, topOfFirst);

    EXPECT_EQ(section->leftScoreLabel()->text(), "3分");
    EXPECT_EQ(section->centerScoreLabel()->text(), "12分");
    EXPECT_EQ(section->rightScoreLabel()->text(), "15分");
    EXPECT_EQ(section->conclusionLabel()->text(), "数学失分评语");
    ASSERT_TRUE(section->conclusionLabel()->attributedText());
}

// The chart keeps 40 points for each question, so 100 questions give 4000 and all 200 labels, two
// per question, still find room.
TEST_F(ReportSectionTest, AHundredQuestionsGiveATallChartWithEveryBarLabelled) {
    auto section = place(ZBQAReportLostPointAnalyticView::create());
    section->renderViewWithViewModel(*reportOf("数学", 1, 100));
    settle();
    auto chart = section->horizontalChartView();
    EXPECT_EQ(chart->frame().size.height, 4000);
    EXPECT_EQ(chart->layoutDrawing().count(ChartItemKind::ValueLabel), 200u);
    EXPECT_GT(section->frame().size.height, 4000);
    // The same data again draws the same.
    const auto before = chart->layoutDrawing().summary();
    section->renderViewWithViewModel(*reportOf("数学", 1, 100));
    settle();
    EXPECT_EQ(chart->layoutDrawing().summary(), before);
}

TEST_F(ReportSectionTest, LostPointLayoutOfFiguresDividersAndLegend) {
    auto section = place(ZBQAReportLostPointAnalyticView::create());
    // Both widths are needed because the outer figures are placed by the inner width and the
    // middle one by the card. On a screen 320 wide these are 274 and 302, which puts the centres
    // at about 45.7, 151 and 256.3.
    const CGFloat w = screenWidth() - 46, card = screenWidth() - 18;
    EXPECT_NEAR_PT(CGRectGetMidX(section->leftTitleLabel()->frame()), w / 6);
    EXPECT_NEAR_PT(CGRectGetMidX(section->centerTitleLabel()->frame()), card / 2);
    EXPECT_NEAR_PT(CGRectGetMidX(section->rightTitleLabel()->frame()), card - w / 6);
    EXPECT_EQ(section->leftTitleLabel()->frame().origin.y, 45);
    EXPECT_NEAR_PT(section->leftScoreLabel()->frame().origin.y,
                   CGRectGetMaxY(section->leftTitleLabel()->frame()) + 10);
    // 274 / 3 + 14 / 3 = 96 on the same screen; the right divider mirrors it from the card's other
    // edge.
    EXPECT_NEAR_PT(section->leftLineView()->frame().origin.x, w / 3 + 14.0 / 3);
    EXPECT_EQ(section->leftLineView()->frame().size, CGSizeMake(0.5, 64));
    EXPECT_NEAR_PT(CGRectGetMaxX(section->rightLineView()->frame()), card - (w / 3 + 14.0 / 3));
    // The two halves of the legend keep 12.5 on each side of the card's middle, 25 between them,
    // so they stay balanced however wide their labels are.
    EXPECT_NEAR_PT(CGRectGetMaxX(section->gradeRateLabel()->frame()), card / 2 - 12.5);
    EXPECT_NEAR_PT(section->yellowView()->frame().origin.x, card / 2 + 12.5);
    EXPECT_NEAR_PT(CGRectGetMaxX(section->purpleView()->frame()) + 8,
                   section->gradeRateLabel()->frame().origin.x);
    EXPECT_TRUE(sameColor(section->yellowView()->backgroundColor(), 239, 202, 115));
}

// ---- Title header ---------------------------------------------------------------------------------------

TEST_F(ReportSectionTest, RealHeaderKeepsTheStudentLineAndShowsThePlaceholderWithoutAnAvatar) {
    auto account = signInLocally();
    // The name is set before the header is created, because the student line is read from the
    // header before any title is rendered.
    account->setBindingStudentName(std::string("王小明"));
    auto header = place(ZBQAReportTitleView::create(false, false));
    EXPECT_EQ(header->nameLabel()->text(), "王小明专属报告");
    EXPECT_EQ(header->avatarImageView()->image(), UIImage::imageNamed("score_avatar_boy"));
    // Rendered twice so that the second title must replace the first while the student line stays
    // as it was.
    header->renderViewWithTitle("期中考试数学成绩分析");
    header->renderViewWithTitle("期末考试物理成绩分析");
    settle();
    EXPECT_EQ(header->nameLabel()->text(), "王小明专属报告");
    EXPECT_EQ(header->reportNameLabel()->text(), "期末考试物理成绩分析");
    const CGRect avatar = header->avatarImageView()->frame();
    EXPECT_EQ(avatar.origin.y, 30);
    EXPECT_NEAR_PT(CGRectGetMidX(avatar), header->frame().size.width / 2);
    // Half the width as the corner radius makes the square picture a circle.
    EXPECT_EQ(header->avatarImageView()->layer()->cornerRadius(), avatar.size.width / 2);
    EXPECT_NEAR_PT(header->nameLabel()->frame().origin.y, CGRectGetMaxY(avatar) + 15);
    // The report name ends exactly at the header's bottom edge, so a name that wraps must push the
    // header taller, as the long one below does.
    EXPECT_NEAR_PT(CGRectGetMaxY(header->reportNameLabel()->frame()), header->frame().size.height);

    // A long report name wraps and the header grows with it.
    const double height = header->frame().size.height;
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += "高二下学期第二次月考";
    header->renderViewWithTitle(longName);
    settle();
    EXPECT_GT(header->frame().size.height, height + 10);
}

TEST_F(ReportSectionTest, AnAvatarThatFailsToLoadLeavesThePlaceholder) {
    auto account = signInLocally();
    // Set before the header is created, so that it has an address to load. The address is on the
    // test machine itself, which keeps the test off any outside network.
    account->setAvatar(std::string("http://127.0.0.1:9/avatar.png"));
    auto header = place(ZBQAReportTitleView::create(false, false));
    auto& loader = RemoteImageLoader::sharedLoader();
    // Waits until the loader has nothing running; checking earlier would find the placeholder
    // merely because the download had not finished.
    EXPECT_TRUE(waitFor([&] { return loader.runningDownloads() == 0; }));
    settle();
    EXPECT_EQ(header->avatarImageView()->image(), UIImage::imageNamed("score_avatar_boy"));
}

TEST_F(ReportSectionTest, SampleHeadersShowTheLogoAndTheirKindsTitle) {
    struct Case {
        bool isAll;
        const char* title;
    };
    for (const Case& c : {Case{true, "Veltrasco全科样例报告"}, Case{false, "Veltrasco单科样例报告"}}) {
        // The first flag asks for the sample header, the second chooses between the all-subject
        // and the single-subject title. No account is signed in here: the name line comes from the
        // kind of sample.
        auto header = place(ZBQAReportTitleView::create(true, c.isAll));
        header->renderViewWithTitle("样例报告名");
        EXPECT_EQ(header->nameLabel()->text(), c.title);
        EXPECT_EQ(header->reportNameLabel()->text(), "样例报告名");
        EXPECT_EQ(header->avatarImageView()->image(), UIImage::imageNamed("veltrasco_app_logo"));
        // place() puts each header at the same spot in one window, so the first is taken out
        // before the second arrives.
        header->removeFromSuperview();
    }
}

}  // namespace

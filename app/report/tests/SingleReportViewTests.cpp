// The single-subject report page: its stacking and foot, render against update, reuse across subjects,
// and the taps it passes on.
#include <gtest/gtest.h>

#include "BarChartView.h"
#include "LineChartView.h"
#include "ReportViewTestSupport.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "ZBButton.h"
#include "ZBQAReportGetAndLostPointView.h"
#include "ZBQAReportHeaderView.h"
#include "ZBQAReportLostPointAnalyticView.h"
#include "ZBQAReportTitleView.h"
#include "ZBTableItem.h"

namespace {

using Page = std::shared_ptr<ZBQASingleReportView>;

// Listed from top to bottom; the gap check compares each block with the one before it, so the
// order here is part of the expectation.
std::vector<std::shared_ptr<UIView>> blocksOf(const Page& page) {
    return {page->titleView(), page->constrastView(), page->getAndLostPointView(), page->competenceView(),
            page->lostPointView()};
}

// Pairs each title picture with the section it belongs to. The title card has no picture and is
// left out.
std::vector<std::pair<std::shared_ptr<UIImageView>, std::shared_ptr<UIView>>> picturesOf(const Page& page) {
    return {{page->constrastImageView(), page->constrastView()},
            {page->getAndLostPoinImageView(), page->getAndLostPointView()},
            {page->competenceImageView(), page->competenceView()},
            {page->lostpoinImageView(), page->lostPointView()}};
}

// Reads the rows handed to the table, not the drawn cells, so the heading row and the total row
// are included.
std::vector<std::string> typeColumn(const Page& page) {
    std::vector<std::string> texts;
    for (const auto& item : page->getAndLostPointView()->dataSource()) texts.push_back(item->text());
    return texts;
}

class SingleReportViewTest : public ReportViewTest {
protected:
    // The blocks stand one screen wide, 9 in from either side, 53 apart; each title picture straddles the
    // upper edge of its section, 28 above it.
    void expectStacked(const Page& page) {
        // Frames are valid after settle(), so callers settle between the last render or update and
        // this check.
        auto blocks = blocksOf(page);
        EXPECT_EQ(blocks[0]->frame().origin.y, 0);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i]->frame().origin.x, 9) << i;
            EXPECT_EQ(blocks[i]->frame().size.width, screenWidth() - 18) << i;
            // A section without data must still take up space; a collapsed one could otherwise
            // satisfy the gap checks.
            EXPECT_GT(blocks[i]->frame().size.height, 0) << i;
            // The gap of 53 holds the part of the next picture that rises 28 above its section,
            // which leaves 25 points free under the previous block.
            if (i > 0) {
                EXPECT_NEAR_PT(blocks[i]->frame().origin.y, CGRectGetMaxY(blocks[i - 1]->frame()) + 53) << i;
            }
        }
        for (const auto& [picture, section] : picturesOf(page)) {
            // A failed ASSERT leaves this helper, not the calling test, so the test's own checks
            // still run after it.
            ASSERT_TRUE(picture->image());
            EXPECT_NEAR_PT(picture->frame().origin.y, section->frame().origin.y - 28);
            EXPECT_NEAR_PT(CGRectGetMidX(picture->frame()), screenWidth() / 2);
            // With its top 28 above the section, the picture has to be more than 28 tall to reach
            // over the edge.
            EXPECT_GT(CGRectGetMaxY(picture->frame()), section->frame().origin.y);
        }
        // Content as wide as the screen keeps the page from scrolling sideways.
        EXPECT_EQ(page->scrollView()->contentSize().width, screenWidth());
    }
};

// The foot adds up as a gap of 10, buttons of 44 and a margin of 20, together the 74 points
// checked against the share below.
TEST_F(SingleReportViewTest, RealPageStacksItsSectionsAndEndsWithTheButtonRowTheShareLeavesOut) {
    auto page = showPage(false);
    auto report = reportOf("数学", 3, 4);
    page->renderWithViewModel(*report);
    page->updateWithViewModel(*report);
    settle();
    expectStacked(page);

    const CGRect lost = page->lostPointView()->frame();
    const CGRect analytic = page->analyticButton()->frame(), x = page->XButton()->frame();
    EXPECT_NEAR_PT(analytic.origin.y, CGRectGetMaxY(lost) + 10);
    EXPECT_EQ(analytic.size.height, 44);
    EXPECT_EQ(x.origin.y, analytic.origin.y);
    EXPECT_EQ(analytic.origin.x, 9);
    // The buttons leave 9 points between them, half on either side of the middle. On a screen 320
    // wide the left one runs from 9 to 155.5 and the right one from 164.5 to 311.
    EXPECT_NEAR_PT(CGRectGetMaxX(analytic), screenWidth() / 2 - 4.5);
    EXPECT_NEAR_PT(x.origin.x, screenWidth() / 2 + 4.5);
    EXPECT_NEAR_PT(CGRectGetMaxX(x), screenWidth() - 9);
    EXPECT_EQ(page->analyticButton()->titleForState(UIControlStateNormal),
              std::optional<std::string>("查看试题解析"));
    EXPECT_EQ(page->XButton()->titleForState(UIControlStateNormal), std::optional<std::string>("X档案"));
    const double content = page->scrollView()->contentSize().height;
    EXPECT_NEAR_PT(content, CGRectGetMaxY(analytic) + 20);

    // The share leaves out the 74-point foot but its last 20 points: from the section's bottom through
    // the gap and the buttons.
    auto sections = page->shareSections(content);
    // The count is asserted before the first element is read.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NEAR_PT(sections[0].y(), content - 74);
    EXPECT_NEAR_PT(sections[0].y(), CGRectGetMaxY(lost));
    // 54 is the gap of 10 plus the buttons of 44. For a content height of 1000 the omitted strip
    // runs from 926 to 980, and the last 20 points stay as the lower margin of the shared picture.
    EXPECT_EQ(sections[0].height(), 54);

    // The promotion button waits hidden for the host, in the top right corner of the content.
    const auto& promotion = page->daoliuButton();
    EXPECT_TRUE(promotion->isHidden());
    // The expected frame is derived from the size of this picture, so the test must stop here if
    // there is none.
    ASSERT_TRUE(promotion->backgroundImageForState(UIControlStateNormal));
    const CGSize picture = promotion->backgroundImageForState(UIControlStateNormal)->size();
    EXPECT_EQ(promotion->frame(),
              CGRectMake(screenWidth() - picture.width - 14, 14, picture.width, picture.height));
}

// Without the button row the content ends 20 points under the last section instead of 74.
TEST_F(SingleReportViewTest, SampleEndsUnderItsLastSectionWithASampleTitleCard) {
    auto page = showPage(true);
    auto sample = ZBQASingleReportViewModel::exampleViewModel();
    page->renderWithViewModel(*sample);
    page->updateWithViewModel(*sample);
    settle();
    expectStacked(page);
    EXPECT_NEAR_PT(page->scrollView()->contentSize().height,
                   CGRectGetMaxY(page->lostPointView()->frame()) + 20);
    for (const auto& button :
         std::vector<std::shared_ptr<UIView>>{page->analyticButton(), page->XButton(), page->daoliuButton()})
        EXPECT_EQ(button->superview(), nullptr);
    // The sample has no foot to cut out, so the height passed in does not matter here.
    EXPECT_TRUE(page->shareSections(1000).empty());
    EXPECT_TRUE(page->titleView()->isExample());
    EXPECT_FALSE(page->titleView()->isAll());
    EXPECT_EQ(page->titleView()->nameLabel()->text(), "Veltrasco单科样例报告");
    // The card's own heading is fixed for the sample, while the exam name still comes from the
    // view model.
    EXPECT_EQ(page->titleView()->reportNameLabel()->text(), sample->name());
}

// Renders the same page twice, so the second render has to measure the text again and not keep the
// first height.
TEST_F(SingleReportViewTest, ALongerCommentMovesEverySectionBelowItDown) {
    auto page = showPage(false);
    auto report = reportOf("数学", 3, 4);
    page->renderWithViewModel(*report);
    settle();
    const double contrast = page->constrastView()->frame().size.height;
    // Top edge of the last section, the one that every change of height above it reaches.
    const double lowest = page->lostPointView()->frame().origin.y;
    std::string comment;
    for (int i = 0; i < 40; ++i) comment += "很长的对比评语，";
    report->setScoreAnalysisContrastJudge(comment);
    page->renderWithViewModel(*report);
    settle();
    const double grown = page->constrastView()->frame().size.height - contrast;
    // Makes sure the comment really wrapped onto more lines; without growth the next check would
    // pass with nothing moved.
    EXPECT_GT(grown, 40);
    // No other section changed its content, so the last one has to move by exactly the growth of
    // the contrast section.
    EXPECT_NEAR_PT(page->lostPointView()->frame().origin.y, lowest + grown);
    expectStacked(page);
}

// Follows one page through render and update of two subjects, since the sections are filled in two
// steps and the second subject must not end up with rows of the first.
TEST_F(SingleReportViewTest, RenderDrawsTheStoredSectionsAndUpdateTheStatisticSections) {
    auto page = showPage(false);
    auto math = reportOf("数学", 3, 4);
    page->renderWithViewModel(*math);
    settle();
    EXPECT_EQ(page->titleView()->reportNameLabel()->text(), "期中考试数学成绩分析");
    EXPECT_EQ(page->constrastView()->headerView()->scoreLabel()->text(), "120");
    // The history is stored with the report, so the trend chart has its data before any update.
    EXPECT_TRUE(page->competenceView()->lineChartView()->data());
    // Until the update the two statistic sections keep their placeholders.
    EXPECT_EQ(typeColumn(page), (std::vector<std::string>{"题型", "合计"}));
    EXPECT_EQ(page->lostPointView()->leftScoreLabel()->text(), "- -");
    page->updateWithViewModel(*math);
    settle();
    // The question types go between the heading and the total, which both stay in place with or
    // without statistics.
    EXPECT_EQ(typeColumn(page), (std::vector<std::string>{"题型", "选择题", "解答题", "合计"}));
    EXPECT_EQ(page->lostPointView()->leftScoreLabel()->text(), "3分");

    // A reused page: the next subject's render leaves the statistic sections as they were until its update.
    auto physics = reportOf("物理", 2, 0);
    page->renderWithViewModel(*physics);
    settle();
    EXPECT_EQ(page->titleView()->reportNameLabel()->text(), "期中考试物理成绩分析");
    EXPECT_EQ(typeColumn(page), (std::vector<std::string>{"题型", "选择题", "解答题", "合计"}));
    // The loss comment still names the first subject, which shows that render alone does not touch
    // this section.
    EXPECT_EQ(page->lostPointView()->conclusionLabel()->text(), "数学失分评语");
    // Its update has no statistics: the placeholders come back, not the previous subject's rows.
    page->updateWithViewModel(*physics);
    settle();
    EXPECT_EQ(typeColumn(page), (std::vector<std::string>{"题型", "合计"}));
    // The total row writes its placeholder with a leading space, unlike the score labels.
    EXPECT_EQ(page->getAndLostPointView()->dataSource().back()->detailText(), " - -");
    EXPECT_EQ(page->lostPointView()->leftScoreLabel()->text(), "- -");
    EXPECT_EQ(page->lostPointView()->conclusionLabel()->text(), "");
    // The chart has to drop its old data as well as the labels, and it keeps a height of 150 so
    // that the section does not collapse.
    EXPECT_FALSE(page->lostPointView()->horizontalChartView()->data());
    EXPECT_EQ(page->lostPointView()->horizontalChartView()->frame().size.height, 150);
    expectStacked(page);
}

TEST_F(SingleReportViewTest, ASubjectWithoutDataShowsThePlaceholdersOfEverySection) {
    auto page = showPage(false);
    // Fills every section first; on a fresh page the checks below could not tell a cleared section
    // from one never filled.
    auto math = reportOf("数学", 7, 4);
    page->renderWithViewModel(*math);
    page->updateWithViewModel(*math);
    settle();
    // A subject of an exam whose score row is gone: no texts, no history, no statistics.
    auto empty = ZBQASingleReportViewModel::viewModelWithPaperId("p", "化学");
    page->renderWithViewModel(*empty);
    page->updateWithViewModel(*empty);
    settle();
    auto contrast = page->constrastView();
    // The missing score is shown as empty text, while the rows under it show dashes.
    EXPECT_EQ(contrast->headerView()->scoreLabel()->text(), "");
    for (const auto& row : contrast->dataSource()) EXPECT_EQ(row->detailText(), "- -") << row->text();
    EXPECT_FALSE(contrast->headerView()->leftMedalImageView()->image());
    // A medal that is not there must not report taps either.
    EXPECT_FALSE(contrast->headerView()->rightMedalImageView()->isUserInteractionEnabled());
    EXPECT_EQ(contrast->conclusionLabel()->text(), "");
    // The trend card is empty again, as it was before the first render.
    auto competence = page->competenceView();
    EXPECT_TRUE(competence->subviews().empty());
    EXPECT_EQ(competence->frame().size.height, 45);
    EXPECT_EQ(typeColumn(page), (std::vector<std::string>{"题型", "合计"}));
    EXPECT_EQ(page->lostPointView()->rightScoreLabel()->text(), "- -");
    // The stacking holds for the empty page too, with the bare trend card counting as a block of
    // 45 points.
    expectStacked(page);
}

// Rendering alone is enough here, because none of the tapped views lies in the two statistic
// sections.
TEST_F(SingleReportViewTest, TapsReachTheDelegateAndADelegateWithoutThemIgnoresThem) {
    auto page = showPage(false);
    auto report = reportOf("数学", 8, 2);
    page->renderWithViewModel(*report);
    settle();
    auto header = page->constrastView()->headerView();
    struct Tap {
        std::shared_ptr<UIView> view;
        std::string message;
    };
    const std::vector<Tap> taps = {{header->leftMedalImageView(), "titleMedal"},
                                   {header->rightMedalImageView(), "badgeMedal"},
                                   {page->competenceView()->rightButton(), "right"},
                                   {page->analyticButton(), "analytic"},
                                   {page->XButton(), "X"}};
    auto delegate = std::make_shared<RecordingReportDelegate>();
    page->setDelegate(delegate);
    for (const auto& tap : taps) {
        // Cleared before each tap, so the comparison also catches a message sent twice or one sent
        // by the wrong view.
        delegate->messages.clear();
        // The button row and the trend card can lie below the visible part of the page, where a
        // tap would not reach them.
        ASSERT_TRUE(driver_.scrollToView(tap.view)) << tap.message;
        ASSERT_TRUE(driver_.tap(tap.view)) << tap.message;
        EXPECT_EQ(delegate->messages, std::vector<std::string>{tap.message});
    }
    // The left arrow starts disabled; once enabled, as the host does after paging, it reports too.
    delegate->messages.clear();
    page->competenceView()->leftButton()->setEnabled(true);
    ASSERT_TRUE(driver_.tap(page->competenceView()->leftButton()));
    EXPECT_EQ(delegate->messages, std::vector<std::string>{"left"});

    // The base delegate is used as it is, so these taps run into its default methods.
    auto silent = std::make_shared<ZBQaSingleReportViewDelegate>();
    page->setDelegate(silent);
    for (const auto& tap : taps) {
        ASSERT_TRUE(driver_.scrollToView(tap.view));
        driver_.tap(tap.view);
    }
    // The recorder still holds the one message from before the switch: once replaced, it hears
    // nothing more.
    EXPECT_EQ(delegate->messages, std::vector<std::string>{"left"});
}

}  // namespace

// The all-subject report page: card order and gaps, the conclusion card's height after each update pass,
// and the scroll content that a share captures.
#include <gtest/gtest.h>

#include "ReportViewTestSupport.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "ZBQAAllReportView.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportConclusionView.h"
#include "ZBQAReportContributionView.h"
#include "ZBQAReportLevelView.h"
#include "ZBQAReportProgressView.h"
#include "ZBQAReportSubjectInfoView.h"
#include "ZBQAReportTitleView.h"

namespace {

class AllReportViewTest : public ReportViewTest {
protected:
    // The page starts 45 below the top of the screen and ends 64 above its bottom. It is put into
    // the window and settled while still empty, so the tests start from a page that already has
    // its width.
    std::shared_ptr<ZBQAAllReportView> showAllPage() {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        auto page = ZBQAAllReportView::create(CGRectMake(0, 45, screen.width, screen.height - 109), false);
        window_->addSubview(page);
        settle();
        return page;
    }
    // The order is the expected order from top to bottom, and expectCardsInOrder() relies on it
    // for the gaps and for pairing pictures with cards. A new card has to be entered at its place
    // in both lists.
    static std::vector<std::shared_ptr<UIView>> cards(ZBQAAllReportView& page) {
        return {page.titleView(), page.conclusionView(), page.subjectInfoView(),
                page.levelView(), page.progressView(),   page.contributionView()};
    }
    // Every card 9 in from the sides and 53 under the one before; each picture 28 over its card's top.
    static void expectCardsInOrder(ZBQAAllReportView& page) {
        const auto all = cards(page);
        EXPECT_NEAR_PT(all[0]->frame().origin.y, 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_NEAR_PT(all[i]->frame().origin.x, 9);
            EXPECT_NEAR_PT(all[i]->frame().size.width, screenWidth() - 18);
            if (i > 0) {
                EXPECT_NEAR_PT(all[i]->frame().origin.y, CGRectGetMaxY(all[i - 1]->frame()) + 53);
            }
        }
        const std::shared_ptr<UIImageView> pictures[] = {
            page.conclusionImageView(), page.subjectInfoImageView(), page.levelImageView(),
            page.progressImageView(), page.contributionImageView()};
        // The title card has no picture, so picture i belongs to card i + 1.
        for (std::size_t i = 0; i < std::size(pictures); ++i) {
            EXPECT_NEAR_PT(pictures[i]->frame().origin.y, all[i + 1]->frame().origin.y - 28);
            EXPECT_NEAR_PT(CGRectGetMidX(pictures[i]->frame()), screenWidth() / 2);
        }
        // The scroll content ends 20 under the last card, so it must grow along with any card
        // above.
        EXPECT_NEAR_PT(page.scrollView()->contentSize().height, CGRectGetMaxY(all.back()->frame()) + 20);
    }
};

// The page is filled in two passes. The render leaves the conclusion card without its text, and
// the update measures that text and sets the card's height. The gaps are checked after each pass,
// because the cards below must follow the new height.
TEST_F(AllReportViewTest, CardsStandInTheirOrderBeforeAndAfterTheUpdatePass) {
    auto page = showAllPage();
    auto viewModel = ZBQAAllReportViewModel::exampleViewModel();
    page->renderViewWithViewModel(*viewModel);
    settle();
    // Before the update the conclusion card is only its insets.
    EXPECT_NEAR_PT(page->conclusionView()->frame().size.height, 75);
    expectCardsInOrder(*page);

    page->updateWithViewModel(*viewModel);
    settle();
    EXPECT_GT(page->conclusionViewHeight(), 75);
    EXPECT_NEAR_PT(page->conclusionView()->frame().size.height, page->conclusionViewHeight());
    expectCardsInOrder(*page);
    EXPECT_EQ(page->levelView()->mineScoreLabel()->text(), "你的成绩:434");
    EXPECT_EQ(page->subjectInfoView()->dataSource().size(), 6u);
}

TEST_F(AllReportViewTest, ALongerConclusionMovesEveryCardBelowItDown) {
    auto page = showAllPage();
    auto viewModel = ZBQAAllReportViewModel::exampleViewModel();
    page->renderViewWithViewModel(*viewModel);
    page->updateWithViewModel(*viewModel);
    settle();
    // Read after settling, so that both values describe the same finished layout.
    const double before = page->conclusionViewHeight();
    const double levelTop = page->levelView()->frame().origin.y;
    // Two more paragraphs are added to the existing comment and only the update is repeated; no
    // new render is needed for the height to change.
    viewModel->model()->setExamJudge(*viewModel->model()->examJudge() + "\n多出来的一段评价，\n又一段评价。");
    page->updateWithViewModel(*viewModel);
    settle();
    const double grown = page->conclusionViewHeight() - before;
    // Makes sure the card really grew, as the shift check below would also hold for a growth of 0.
    EXPECT_GT(grown, 20);
    // The level card is not directly under the conclusion: the subject table lies between them and
    // keeps its height, so the whole growth must arrive here unchanged.
    EXPECT_NEAR_PT(page->levelView()->frame().origin.y, levelTop + grown);
    expectCardsInOrder(*page);
}

}  // namespace

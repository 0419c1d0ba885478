// The intro pages: placement of the dots and the skip button, the skip button on the last page only, and
// the one finish event, by the skip button (after its fade) or by paging past the last page.
#include <gtest/gtest.h>

#include <memory>

#include "Dispatch.h"
#include "IntroView.h"

namespace {

// Drives a three-page intro on a 375 by 667 host through its scroll view and skip button, and
// checks what its delegate and the view tree then show. The fixture builds a fresh intro for each
// test and lets FinishCounter count the finish events, so a doubled event shows up as a wrong
// number. Fades run on the manual clock, which lets a test stop just before a fade ends and look
// again just after.
class FinishCounter : public IntroViewDelegate {
public:
    int finishes = 0;
    IntroView* finished = nullptr;
    void introDidFinish(IntroView& intro) override {
        ++finishes;
        finished = &intro;
    }
};

class IntroViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = UIView::create(CGRectMake(0, 0, 375, 667));
        std::vector<std::shared_ptr<IntroPage>> pages;
        for (int i = 0; i < 3; ++i) {
            auto page = IntroPage::page();
            page->setBgImage(UIImage::imageWithColor(UIColor::whiteColor(), CGSizeMake(10, 10)));
            pages.push_back(page);
        }
        intro = IntroView::create(host->bounds(), pages);
        counter = std::make_shared<FinishCounter>();
        intro->setDelegate(counter);
        intro->setShowSkipButtonOnlyOnLastPage(true);
        intro->setSkipButtonY(80);
        intro->setPageControlY(109);
        intro->setSkipButtonSideMargin(100);
        intro->showInView(host, 0.3);
    }
    // A page is as wide as the host, so dragging by 375 turns one page; from the last page the
    // same drag goes past the end.
    void pageOn() { intro->scrollView()->dragBy(CGPointMake(375, 0)); }

    // Declared first, so it is built before the other members and destroyed after them.
    ScopedManualClock clock;
    std::shared_ptr<UIView> host;
    std::shared_ptr<IntroView> intro;
    std::shared_ptr<FinishCounter> counter;
};

TEST_F(IntroViewTest, CoversTheViewWithDotsAndSkipButtonAtTheirOffsetsFromTheBottom) {
    EXPECT_EQ(intro->superview(), host);
    EXPECT_EQ(intro->frame(), host->bounds());
    // The clock has not moved since showInView was given 0.3 seconds, so alpha must read its end
    // value at once.
    EXPECT_EQ(intro->alpha(), 1);
    intro->layoutIfNeeded();
    EXPECT_EQ(intro->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(intro->pageControl()->frame().origin.y, 667 - 109);
    const CGRect skip = intro->skipButton()->frame();
    EXPECT_EQ(skip.origin.y, 667 - 80);
    EXPECT_EQ(skip.origin.x, 100);
    // The side margin counts on both sides: 375 - 2 × 100 leaves 175.
    EXPECT_EQ(skip.size.width, 375 - 200);
}

TEST_F(IntroViewTest, SkipButtonShowsOnTheLastPageOnlyAndFinishesAfterItsFade) {
    intro->layoutIfNeeded();
    EXPECT_TRUE(intro->skipButton()->isHidden());
    pageOn();
    EXPECT_EQ(intro->currentPageIndex(), 1);
    EXPECT_EQ(intro->pageControl()->currentPage(), 1);
    EXPECT_TRUE(intro->skipButton()->isHidden());
    pageOn();
    EXPECT_EQ(intro->currentPageIndex(), 2);
    EXPECT_FALSE(intro->skipButton()->isHidden());

    intro->skipButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    clock.advance(0.29);
    EXPECT_EQ(counter->finishes, 0);
    EXPECT_EQ(intro->superview(), host);
    clock.advance(0.01);
    EXPECT_EQ(counter->finishes, 1);
    EXPECT_EQ(counter->finished, intro.get());
    EXPECT_EQ(intro->superview(), nullptr);

    // The intro still holds its button after leaving the host, so a late tap can arrive and must
    // not count again.
    intro->skipButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    clock.advance(1);
    EXPECT_EQ(counter->finishes, 1);
}

TEST_F(IntroViewTest, PagingPastTheLastPageFinishesAtOnceAndOnlyOnce) {
    intro->layoutIfNeeded();
    pageOn();
    pageOn();
    EXPECT_EQ(counter->finishes, 0);
    // No clock step follows, so finishing by paging must not wait for a fade.
    pageOn();
    EXPECT_EQ(counter->finishes, 1);
    EXPECT_TRUE(intro->isFinished());
    EXPECT_EQ(intro->superview(), nullptr);

    intro->hideWithFadeOutDuration(0.3);
    clock.advance(1);
    EXPECT_EQ(counter->finishes, 1);
}

}  // namespace

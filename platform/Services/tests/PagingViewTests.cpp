// The pager: pages from the data source at the pager's size, only the shown page and its neighbours
// alive (reused as they scroll out), moves by code over the animation time on the manual clock, swipes
// ignored with user scrolling off, reloads, and indexes out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch.h"
#include "PagingView.h"
#include "ScreenDriver.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

// Pages are labels reading "page N"; counts the pages it had to make.
class Pages : public PagingViewDataSource, public PagingViewDelegate {
public:
    long numberOfItemsInPagingView(PagingView&) override { return count; }
    std::shared_ptr<UIView> pagingViewViewForItemAtIndex(PagingView&, long index,
                                                         std::shared_ptr<UIView> reusing) override {
        auto label = std::dynamic_pointer_cast<UILabel>(reusing);
        if (!label) {
            label = UILabel::create();
            ++made;
        }
        label->setText("page " + std::to_string(index));
        return label;
    }
    void pagingViewCurrentItemIndexDidChange(PagingView& view) override {
        changes.push_back(view.currentItemIndex());
    }
    void pagingViewDidEndScrollingAnimation(PagingView&) override { ++animationEnds; }

    long count = 0;
    int made = 0;
    std::vector<long> changes;
    int animationEnds = 0;
};

class PagingViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        pager_ = PagingView::create({{0, 100}, {375, 300}});
        pages_ = std::make_shared<Pages>();
        pager_->setDataSource(pages_);
        pager_->setDelegate(pages_);
        pager_->setScrollEnabled(false);
        window_->addSubview(pager_);
        driver_.settle();
    }
    void TearDown() override { window_->setHidden(true); }
    void show(long count) {
        pages_->count = count;
        pager_->reloadData();
        driver_.settle();
    }
    bool showsText(const std::string& text) {
        auto view = driver_.findViewWithText(text);
        return view && driver_.isVisible(*view);
    }

    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<PagingView> pager_;
    std::shared_ptr<Pages> pages_;
    ScreenDriver driver_;
};

TEST_F(PagingViewTest, WithoutPagesItShowsNothingAndIgnoresMoves) {
    show(0);
    EXPECT_TRUE(pager_->indexesForLiveItems().empty());
    pager_->scrollToPage(2);
    clock_.advance(1);
    EXPECT_EQ(pager_->currentItemIndex(), 0);
    EXPECT_EQ(pages_->animationEnds, 0);
    EXPECT_TRUE(pages_->changes.empty());
}

TEST_F(PagingViewTest, PagesFillThePagerAndOnlyTheShownOneAndItsNeighboursLive) {
    show(5);
    EXPECT_EQ(pager_->indexesForLiveItems(), (std::vector<long>{0, 1}));
    EXPECT_EQ(pager_->itemViewAtIndex(0)->frame(), CGRectMake(0, 0, 375, 300));
    EXPECT_EQ(pager_->itemViewAtIndex(1)->frame(), CGRectMake(375, 0, 375, 300));
    EXPECT_TRUE(showsText("page 0"));
    EXPECT_FALSE(showsText("page 1"));

    pager_->scrollToPage(3);
    EXPECT_EQ(pager_->indexesForLiveItems(), (std::vector<long>{2, 3, 4}));
    EXPECT_TRUE(showsText("page 3"));
    EXPECT_EQ(pages_->changes, (std::vector<long>{3}));
    // Pages that scrolled out were built on again rather than made anew.
    EXPECT_LE(pages_->made, 3);

    // A new size moves every page along and keeps the shown one in place.
    pager_->setFrame({{0, 100}, {300, 200}});
    driver_.settle();
    EXPECT_EQ(pager_->itemViewAtIndex(3)->frame(), CGRectMake(900, 0, 300, 200));
    EXPECT_EQ(pager_->scrollView()->contentOffset().x, 900);
    EXPECT_TRUE(showsText("page 3"));
}

TEST_F(PagingViewTest, AMoveByCodeEndsAfterItsAnimationOnTheClock) {
    show(3);
    pager_->scrollToPage(2);
    EXPECT_TRUE(showsText("page 2"));
    clock_.advance(0.2);
    EXPECT_EQ(pages_->animationEnds, 0);
    clock_.advance(0.05);
    EXPECT_EQ(pages_->animationEnds, 1);
    // A move during another one: only the last reports its end.
    pager_->scrollToPage(0);
    clock_.advance(0.1);
    pager_->scrollToPage(1);
    clock_.advance(0.3);
    EXPECT_EQ(pages_->animationEnds, 2);
    EXPECT_EQ(pager_->currentItemIndex(), 1);
}

TEST_F(PagingViewTest, SwipesDoNothingWhileUserScrollingIsOff) {
    show(3);
    ASSERT_TRUE(driver_.swipe(pager_, "left"));
    EXPECT_EQ(pager_->currentItemIndex(), 0);
    EXPECT_TRUE(showsText("page 0"));
    // With scrolling on, a swipe of a third of a page springs back and a longer drag turns it.
    pager_->setScrollEnabled(true);
    ASSERT_TRUE(driver_.swipe(pager_, "left"));
    EXPECT_EQ(pager_->currentItemIndex(), 0);
    ASSERT_TRUE(driver_.drag({300, 250}, {50, 250}));
    EXPECT_EQ(pager_->currentItemIndex(), 1);
    EXPECT_TRUE(showsText("page 1"));
}

TEST_F(PagingViewTest, IndexesOutOfRangeAreClampedAndAShrinkingReloadKeepsAValidPage) {
    show(4);
    for (long index : {-5L, 100L}) pager_->scrollToPage(index, 0);
    EXPECT_EQ(pager_->currentItemIndex(), 3);
    EXPECT_EQ(pager_->itemViewAtIndex(7), nullptr);
    show(2);
    EXPECT_EQ(pager_->currentItemIndex(), 1);
    EXPECT_EQ(pager_->indexesForLiveItems(), (std::vector<long>{0, 1}));
    EXPECT_TRUE(showsText("page 1"));
    // The pages are built again on reload: the data source's new texts show.
    show(0);
    EXPECT_TRUE(pager_->indexesForLiveItems().empty());
    EXPECT_FALSE(showsText("page 1"));
}

}  // namespace

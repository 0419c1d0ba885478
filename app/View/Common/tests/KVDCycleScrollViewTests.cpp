// The endless banner on the manual clock: advancing every 4 seconds with wrap-around, swiping both ways
// past the ends, a single picture shown alone, taps reported with the current index.
#include <gtest/gtest.h>

#include "CommonTestSupport.h"
#include "KVDCycleScrollView.h"

namespace {

// Keeps each reported index in order, so comparing the whole vector catches a missing tap, a
// repeated tap and a wrong index alike.
struct TapRecorder : KVDCycleScrollViewDelegate {
    std::vector<long> taps;
    void cycleScrollViewTapped(long index) override { taps.push_back(index); }
};

// Runs the banner in a real window as wide as the screen, so one page is W_ wide and the content
// offset W_ means the middle of three pages.
class KVDCycleScrollViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        W_ = UIScreen::mainScreen().bounds().size.width;
        banner_ = KVDCycleScrollView::create({{0, 100}, {W_, 150}});
        banner_->setDelegate(recorder_);
        window_->addSubview(banner_);
        // Three separate picture objects. The tests compare the pointers, so a banner that showed
        // an equal-looking copy or a neighbour would fail.
        for (int i = 0; i < 3; ++i)
            pictures_.push_back(UIImage::imageWithColor(UIColor::blackColor(), {10.0 + i, 10}));
    }
    // The picture in the middle page.
    std::shared_ptr<UIImage> shown() { return banner_->curViews().at(1)->image(); }

    CGFloat W_ = 0;
    std::shared_ptr<KVDCycleScrollView> banner_;
    // Created together with the fixture, before SetUp runs, so it already exists when SetUp hands
    // it to the banner.
    std::shared_ptr<TapRecorder> recorder_ = std::make_shared<TapRecorder>();
    std::vector<std::shared_ptr<UIImage>> pictures_;
};

TEST_F(KVDCycleScrollViewTest, AdvancesEveryFourSecondsAndWraps) {
    banner_->setImages({pictures_[0], pictures_[1], pictures_[2]});
    EXPECT_EQ(banner_->pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(banner_->pageControl()->isHidden());
    EXPECT_EQ(shown(), pictures_[0]);
    EXPECT_EQ(banner_->rootScrollView()->contentOffset().x, W_);
    // Starting from index 0, the four ticks of 4 seconds give 1 and 2, wrap to 0 after the last
    // picture, and reach 1 again.
    const long expected[] = {1, 2, 0, 1};
    for (long index : expected) {
        advance(4);
        EXPECT_EQ(banner_->currentIndex(), index);
        EXPECT_EQ(banner_->pageControl()->currentPage(), index);
        EXPECT_EQ(shown(), pictures_[static_cast<std::size_t>(index)]);
        EXPECT_EQ(banner_->rootScrollView()->contentOffset().x, W_);  // back in the middle page
    }
    // After four advances there are still just three page views, so paging must not pile up
    // subviews.
    EXPECT_EQ(banner_->rootScrollView()->subviews().size(), 3u);
}

TEST_F(KVDCycleScrollViewTest, SwipesPastBothEndsAndReportsTaps) {
    banner_->setImages({pictures_[0], pictures_[1], pictures_[2]});
    // The offset rests at W_, so dragging by -W_ brings it to 0, the left page. From index 0 that
    // is the step before the first picture, which wraps to 2.
    banner_->rootScrollView()->dragBy({-W_, 0});  // back from the first
    advance(1);
    EXPECT_EQ(banner_->currentIndex(), 2);
    EXPECT_EQ(shown(), pictures_[2]);
    banner_->rootScrollView()->dragBy({W_, 0});  // on from the last
    advance(1);
    EXPECT_EQ(banner_->currentIndex(), 0);
    EXPECT_EQ(banner_->currentImagesArray().size(), 3u);
    // The middle page is the one on screen, so this is the view a finger would hit; the index
    // reported must be that of the picture, 0, and not the page position, 1.
    ASSERT_TRUE(driver_.tap(banner_->curViews().at(1)));
    advance(1);
    EXPECT_EQ(recorder_->taps, std::vector<long>{0});

    // An empty list changes nothing.
    banner_->setImages({});
    EXPECT_EQ(banner_->images().size(), 3u);
}

TEST_F(KVDCycleScrollViewTest, OnePictureShowsAloneWithoutDotsOrTimer) {
    banner_->setImages({pictures_[0], pictures_[1], pictures_[2]});
    // Moves the index to 1 before the list is replaced, so the later check for index 0 proves that
    // a new list starts over instead of keeping the old position.
    advance(4);
    banner_->setImages({pictures_[2]});
    EXPECT_TRUE(banner_->pageControl()->isHidden());
    EXPECT_FALSE(banner_->timer());
    // An assertion that stops the test, because the next line takes the first subview without
    // checking.
    ASSERT_EQ(banner_->rootScrollView()->subviews().size(), 1u);
    auto only = std::dynamic_pointer_cast<UIImageView>(banner_->rootScrollView()->subviews()[0]);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->image(), pictures_[2]);
    // Two full periods of 4 seconds: a timer left over from the three-picture list would have
    // moved the index by now.
    advance(8);
    EXPECT_EQ(banner_->currentIndex(), 0);
    ASSERT_TRUE(driver_.tap(only));
    advance(1);
    EXPECT_EQ(recorder_->taps, std::vector<long>{0});
}

TEST_F(KVDCycleScrollViewTest, IndexLabelFollowsSetCurrentIndexOnly) {
    banner_->setIndexLabel(UILabel::create());
    banner_->setImages({pictures_[0], pictures_[1], pictures_[2]});
    banner_->setCurrentIndex(1);
    // The label counts from one while the index counts from zero, so index 1 of three pictures
    // reads "2/3".
    EXPECT_EQ(banner_->indexLabel()->text(), "2/3");
    advance(4);  // paging moves the index but not the label
    EXPECT_EQ(banner_->currentIndex(), 2);
    EXPECT_EQ(banner_->indexLabel()->text(), "2/3");
}

}  // namespace

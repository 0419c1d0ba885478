// The widget demo at the end of the chart gallery, driven as a person would: a time picked by dragging,
// the pager moved by its buttons but not by swipes, pictures that arrive later and answer taps, and the
// list that loads ten more rows when scrolled to its end.
#include "LoadMoreFooter.h"
#include "MeScreensTestSupport.h"
#include "PagingView.h"
#include "RichTextLabel.h"
#include "UIDatePicker.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "ZBChartGalleryViewController.h"
#include "ZBWidgetDemoView.h"

namespace {

class WidgetDemoTest : public MeScreenTest {
protected:
    void SetUp() override {
        MeScreenTest::SetUp();
        gallery_ = std::make_shared<ZBChartGalleryViewController>();
        showRoot(gallery_);
        demo_ = std::dynamic_pointer_cast<ZBWidgetDemoView>(gallery_->widgetSection());
        ASSERT_TRUE(demo_);
    }
    std::shared_ptr<ZBChartGalleryViewController> gallery_;
    std::shared_ptr<ZBWidgetDemoView> demo_;
};

TEST_F(WidgetDemoTest, APickedTimeShowsUnderThePicker) {
    ASSERT_TRUE(driver_.scrollToView(demo_->timeLabel()));
    ASSERT_TRUE(driver_.pickTime(demo_->datePicker(), 7, 5));
    EXPECT_EQ(demo_->timeLabel()->text(), "提醒时间 7:05");
    EXPECT_EQ(ZBWidgetDemoView::timeText(20, 0), "提醒时间 20:00");
}

TEST_F(WidgetDemoTest, ThePagerFollowsItsButtonsAndIgnoresSwipes) {
    // The pager and its buttons on screen.
    const CGFloat top = demo_->frame().origin.y + demo_->pagingView()->frame().origin.y;
    gallery_->scrollView()->setContentOffset({0, top - 100});
    driver_.settle();
    ASSERT_TRUE(driver_.swipe(demo_->pagingView(), "left"));
    EXPECT_EQ(demo_->pagingView()->currentItemIndex(), 0);
    ASSERT_TRUE(driver_.tapText("下一页"));
    ASSERT_TRUE(driver_.tapText("下一页"));
    ASSERT_TRUE(driver_.tapText("下一页"));  // the last page stays
    EXPECT_EQ(demo_->pagingView()->currentItemIndex(), 2);
    EXPECT_TRUE(driver_.findViewWithText("第3页"));
    ASSERT_TRUE(driver_.tapText("上一页"));
    EXPECT_EQ(demo_->pagingView()->currentItemIndex(), 1);
}

TEST_F(WidgetDemoTest, PicturesArriveInTheirBoxesAndATapNamesThePicture) {
    ASSERT_TRUE(driver_.scrollToView(demo_->tapLabel()));
    auto placements = demo_->pictureLabel()->attachmentPlacements();
    ASSERT_EQ(placements.size(), 2u);
    auto box = std::dynamic_pointer_cast<UIImageView>(placements[1].attachment->view());
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->image());
    advance(0.6);
    EXPECT_TRUE(box->image());
    EXPECT_EQ(box->frame(), placements[1].rect);
    ASSERT_TRUE(driver_.tap(box));
    EXPECT_EQ(demo_->tapLabel()->text(), "点了第2张图");
}

TEST_F(WidgetDemoTest, ScrollingTheListToItsEndLoadsTenMoreRows) {
    ASSERT_TRUE(driver_.scrollToView(demo_->listView()));
    for (int i = 0; i < 4 && !demo_->footer()->isRefreshing(); ++i)
        ASSERT_TRUE(driver_.scroll(demo_->listView(), 0, 150));
    ASSERT_TRUE(demo_->footer()->isRefreshing());
    EXPECT_EQ(demo_->rowCount(), 10);
    advance(0.6);
    EXPECT_EQ(demo_->rowCount(), 20);
    EXPECT_FALSE(demo_->footer()->isRefreshing());
}

}  // namespace

// The load-more footer under a table: started once by a user scroll that reaches the end of the
// content, never by reloads or offsets set in code, again only after endRefreshing and a new drag.
#include <gtest/gtest.h>

#include <string>

#include "Dispatch.h"
#include "LoadMoreFooter.h"
#include "ScreenDriver.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UIWindow.h"

namespace {

class Rows : public UITableViewDataSource {
public:
    long numberOfRowsInSection(UITableView&, long) override { return count; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText("row " + std::to_string(indexPath.row));
        return cell;
    }
    long count = 20;
};

class LoadMoreFooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        table_ = UITableView::create({{0, 64}, {375, 603}}, UITableViewStyle::Plain);
        table_->setRowHeight(50);
        rows_ = std::make_shared<Rows>();
        table_->setDataSource(rows_);
        window_->addSubview(table_);
        footer_ = LoadMoreFooter::footerWithRefreshingBlock([this] { ++loads_; });
        footer_->attachToScrollView(table_);
        table_->reloadData();
        driver_.settle();
    }
    void TearDown() override { window_->setHidden(true); }

    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<Rows> rows_;
    std::shared_ptr<LoadMoreFooter> footer_;
    ScreenDriver driver_;
    int loads_ = 0;
};

TEST_F(LoadMoreFooterTest, SitsUnderTheContentAndWidensTheBottomInset) {
    EXPECT_EQ(footer_->superviewPointer(), table_.get());
    EXPECT_EQ(footer_->frame(), CGRectMake(0, 1000, 375, LoadMoreFooter::kHeight));
    EXPECT_EQ(table_->contentInset().bottom, LoadMoreFooter::kHeight);
    EXPECT_EQ(footer_->stateLabel()->text(), "上拉加载更多");
    rows_->count = 30;
    table_->reloadData();
    EXPECT_EQ(footer_->frame().origin.y, 1500);
}

TEST_F(LoadMoreFooterTest, AUserScrollToTheEndStartsItOnceAndEndRefreshingRearmsIt) {
    ASSERT_TRUE(driver_.scroll(table_, 0, 200));  // not yet at the end
    EXPECT_EQ(loads_, 0);
    // One stroke past the end: many offset changes, one load.
    ASSERT_TRUE(driver_.scroll(table_, 0, 300));
    EXPECT_EQ(loads_, 1);
    EXPECT_TRUE(footer_->isRefreshing());
    EXPECT_EQ(footer_->stateLabel()->text(), "正在加载…");
    // Scrolling on while it loads starts nothing.
    ASSERT_TRUE(driver_.scroll(table_, 0, -100));
    ASSERT_TRUE(driver_.scroll(table_, 0, 100));
    EXPECT_EQ(loads_, 1);

    // The page arrived: more rows, the footer idle. The next stroke to the new end loads again.
    rows_->count = 40;
    table_->reloadData();
    footer_->endRefreshing();
    EXPECT_EQ(footer_->stateLabel()->text(), "上拉加载更多");
    EXPECT_EQ(loads_, 1);
    ASSERT_TRUE(driver_.scroll(table_, 0, 300));
    EXPECT_EQ(loads_, 1);
    for (int i = 0; i < 4 && loads_ == 1; ++i) ASSERT_TRUE(driver_.scroll(table_, 0, 300));
    EXPECT_EQ(loads_, 2);
}

TEST_F(LoadMoreFooterTest, OffsetsSetInCodeAndReloadsNeverStartIt) {
    table_->setContentOffset({0, table_->maximumContentOffset().y});
    table_->setContentOffset({0, 0}, true);
    table_->setContentOffset({0, table_->maximumContentOffset().y}, true);
    clock_.advance(1);
    rows_->count = 2;  // the content now ends above the footer's place on screen
    table_->reloadData();
    driver_.settle();
    EXPECT_EQ(loads_, 0);
    EXPECT_FALSE(footer_->isRefreshing());
}

TEST_F(LoadMoreFooterTest, ADragOnAShortListReachesTheEnd) {
    rows_->count = 3;
    table_->reloadData();
    driver_.settle();
    EXPECT_EQ(loads_, 0);
    ASSERT_TRUE(driver_.scroll(table_, 0, 100));
    EXPECT_EQ(loads_, 1);
    // No end-of-list state: an empty page ends the refreshing and the next drag asks again.
    footer_->endRefreshing();
    ASSERT_TRUE(driver_.scroll(table_, 0, 100));
    EXPECT_EQ(loads_, 2);
}

}  // namespace

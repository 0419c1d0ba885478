// The empty state of a table: shown with the source's texts when there are no rows, hidden otherwise.
#include <gtest/gtest.h>

#include "EmptyDataSet.h"

namespace {

// Data source whose row count the test changes through `rows`; each change is followed by
// reloadData and then EmptyDataSet::reload, so that both see it.
class Rows : public UITableViewDataSource {
public:
    long rows = 0;
    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return UITableViewCell::create(UITableViewCellStyle::Default, "row");
    }
};

// One object serves as source and as delegate; `display` lets the test refuse the empty state
// while the table has no rows.
class Source : public EmptyDataSetSource, public EmptyDataSetDelegate {
public:
    bool display = true;
    std::shared_ptr<NSAttributedString> titleForEmptyDataSet(UIScrollView&) override {
        return std::make_shared<NSAttributedString>("暂无数据");
    }
    std::shared_ptr<NSAttributedString> descriptionForEmptyDataSet(UIScrollView&) override {
        return std::make_shared<NSAttributedString>("稍后再来看看");
    }
    // A negative offset moves the group up: in a table 480 high its middle is expected at 240 - 50
    // = 190.
    CGFloat verticalOffsetForEmptyDataSet(UIScrollView&) override { return -50; }
    bool emptyDataSetShouldDisplay(UIScrollView&) override { return display; }
};

TEST(EmptyDataSet, ShownOnlyWhileTheTableHasNoRows) {
    auto table = UITableView::create(CGRectMake(0, 0, 320, 480));
    auto rows = std::make_shared<Rows>();
    auto source = std::make_shared<Source>();
    table->setDataSource(rows);
    EmptyDataSet empty;
    empty.setSource(source);
    empty.setDelegate(source);

    table->reloadData();
    empty.reload(*table);
    ASSERT_TRUE(empty.isVisible());
    auto view = empty.view();
    EXPECT_EQ(view->superview(), table);
    EXPECT_EQ(view->titleLabel()->text(), "暂无数据");
    EXPECT_EQ(view->detailLabel()->text(), "稍后再来看看");
    // The label frames are measured next, so pending layout is forced first.
    view->layoutIfNeeded();
    // The group sits 50 above the centre.
    CGFloat top = view->titleLabel()->frame().origin.y;
    CGFloat bottom = CGRectGetMaxY(view->detailLabel()->frame());
    EXPECT_NEAR((top + bottom) / 2, 240 - 50, 1);
    // Source supplies texts and no image, so the image view has to be hidden.
    EXPECT_TRUE(view->imageView()->isHidden());

    rows->rows = 3;
    table->reloadData();
    empty.reload(*table);
    EXPECT_FALSE(empty.isVisible());

    // The table is empty again, but now the delegate's refusal has to win over the missing rows.
    rows->rows = 0;
    source->display = false;
    table->reloadData();
    empty.reload(*table);
    EXPECT_FALSE(empty.isVisible());
}

// With no source set, an empty table alone must not bring up the view.
TEST(EmptyDataSet, NothingWithoutASource) {
    auto table = UITableView::create(CGRectMake(0, 0, 320, 480));
    EmptyDataSet empty;
    empty.reload(*table);
    EXPECT_FALSE(empty.isVisible());
}

}  // namespace

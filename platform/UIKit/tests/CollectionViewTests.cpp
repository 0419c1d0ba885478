// Collection views: flow layout geometry, building only what shows, reuse, selection, scrolling.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {
// Exercises a collection view with a flow layout inside a window, from frame arithmetic to cell
// reuse, tapping and paging. One object serves as both data source and delegate, and it records
// what the view asks for, hands out and reports as selected. The fixture wires view, layout and
// source together and runs a first layout pass on ten default items. Tests then change the layout
// or the counts and call reloadData before they read frames, offsets or those records.
struct Source : UICollectionViewDataSource, UICollectionViewDelegate {
    std::vector<long> counts{10};
    std::vector<NSIndexPath> asked, selected;
    // Addresses kept only for counting: a cell handed out again adds nothing, so the size is the
    // number of different cells.
    std::set<UICollectionViewCell*> made;
    // Left empty, the flow layout gets the delegate's inherited answer; a test sets it to give
    // items sizes of their own.
    std::function<CGSize(const NSIndexPath&)> size;
    long numberOfSectionsInCollectionView(UICollectionView&) override { return long(counts.size()); }
    long numberOfItemsInSection(UICollectionView&, long section) override {
        return counts[std::size_t(section)];
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& cv,
                                                                 const NSIndexPath& ip) override {
        // Logged before the dequeue, so the list holds one entry per request, whether the cell is
        // new or reused.
        asked.push_back(ip);
        auto cell = cv.dequeueReusableCellWithReuseIdentifier("cell", ip);
        made.insert(cell.get());
        return cell;
    }
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
        UICollectionView& cv, const std::string& kind, const NSIndexPath& ip) override {
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "header", ip);
    }
    CGSize sizeForItemAtIndexPath(UICollectionView& cv, UICollectionViewFlowLayout& layout,
                                  const NSIndexPath& ip) override {
        return size ? size(ip) : UICollectionViewDelegate::sizeForItemAtIndexPath(cv, layout, ip);
    }
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
};

// The clock is declared first, so it is in place before the window and view are built and is
// destroyed after them. The view has no initializer because it needs the frame given to the
// constructor.
struct Grid {
    ScopedManualClock clock;
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<UICollectionViewFlowLayout> layout = UICollectionViewFlowLayout::create();
    std::shared_ptr<UICollectionView> view;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    explicit Grid(CGRect frame = CGRectMake(0, 0, 300, 400)) {
        view = UICollectionView::create(frame, layout);
        // Both identifiers must be registered before the layout pass below, since the source
        // dequeues by these names as soon as items are shown.
        view->registerCellClass<UICollectionViewCell>("cell");
        view->registerSupplementaryClass<UICollectionReusableView>(UICollectionElementKindSectionHeader,
                                                                   "header");
        view->setDataSource(source);
        view->setDelegate(source);
        window->makeKeyAndVisible();
        window->addSubview(view);
        // This pass already requests cells for the ten default items, so the source's records are
        // not empty when a test begins.
        view->layoutIfNeeded();
    }
    ~Grid() { window->setHidden(true); }
    // Dereferences the answer unchecked, so the item must exist in the data last loaded.
    CGRect frame(long item, long section = 0) {
        return *view->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section));
    }
};
}  // namespace

TEST(CollectionView, FlowLayoutPlacesItemsInLines) {
    {
        // 80-wide items in 300 - 2 * 10: three per row, spread over the row; the last row keeps that spacing.
        Grid g;
        g.layout->setItemSize({80, 50});
        g.layout->setSectionInset({5, 10, 5, 10});
        g.layout->setMinimumLineSpacing(8);
        g.layout->setHeaderReferenceSize({0, 30});
        g.source->counts = {5, 1};
        g.view->reloadData();
        // The row has 280 points inside the insets; three items take 240 and the other 40 make two
        // gaps of 20, hence x at 10, 110 and 210. The y of 35 is the header's 30 plus the top
        // inset of 5.
        EXPECT_EQ(g.frame(0), CGRectMake(10, 35, 80, 50));
        EXPECT_EQ(g.frame(1), CGRectMake(110, 35, 80, 50));
        EXPECT_EQ(g.frame(2), CGRectMake(210, 35, 80, 50));
        // Next line: 35 + 50 + a line spacing of 8 = 93.
        EXPECT_EQ(g.frame(3), CGRectMake(10, 93, 80, 50));
        EXPECT_EQ(g.frame(4), CGRectMake(110, 93, 80, 50));
        // Section 0 ends at 93 + 50 + a bottom inset of 5 = 148. The header there spans the full
        // 300, as the side insets apply to items only.
        EXPECT_EQ(*g.view->frameForSupplementaryElementOfKind(UICollectionElementKindSectionHeader, 1),
                  CGRectMake(0, 148, 300, 30));
        // 148 + 30 of header + 5 of inset = 183; the item's 50 and the bottom inset of 5 then give
        // a content height of 238.
        EXPECT_EQ(g.frame(0, 1), CGRectMake(10, 183, 80, 50));
        EXPECT_EQ(g.view->contentSize(), CGSizeMake(300, 238));
        // The frames above come without a layout pass; the header view itself is looked up only
        // after one.
        g.view->layoutIfNeeded();
        EXPECT_TRUE(g.view->supplementaryViewForElementKind(UICollectionElementKindSectionHeader, 0));
    }
    {
        // Sizes from the delegate, no spacing: a grid of W/5 columns, rows as tall as their tallest item.
        Grid g;
        // Five items of 60 fill 300 exactly, so any minimum gap above zero would push the fifth to
        // the next row.
        g.layout->setMinimumInteritemSpacing(0);
        g.layout->setMinimumLineSpacing(0);
        g.source->size = [](const NSIndexPath& ip) { return CGSizeMake(60, ip.row == 1 ? 70 : 58); };
        g.view->reloadData();
        EXPECT_EQ(g.frame(4), CGRectMake(240, 6, 60, 58));  // centred in the 70-high row
        EXPECT_EQ(g.frame(5), CGRectMake(0, 70, 60, 58));
    }
    {
        // Scrolling sideways: columns from top to bottom, then to the right.
        Grid g(CGRectMake(0, 0, 300, 120));
        g.layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
        g.layout->setItemSize({100, 50});
        // Two items and the gap, 50 + 20 + 50, fill the height of 120, so the third item opens a
        // new column. It starts at 110: 100 of width plus the layout's default line spacing of 10.
        g.layout->setMinimumInteritemSpacing(20);
        g.source->counts = {3};
        g.view->reloadData();
        EXPECT_EQ(g.frame(0), CGRectMake(0, 0, 100, 50));
        EXPECT_EQ(g.frame(1), CGRectMake(0, 70, 100, 50));
        EXPECT_EQ(g.frame(2), CGRectMake(110, 0, 100, 50));
        EXPECT_EQ(g.view->contentSize(), CGSizeMake(210, 120));
    }
}

TEST(CollectionView, BuildsOnlyVisibleItemsAndReusesCells) {
    Grid g;
    g.layout->setItemSize({300, 100});
    g.layout->setMinimumLineSpacing(0);
    g.source->counts = {50};
    // Drops the requests made while the fixture was set up, so that the count below covers this
    // reload alone.
    g.source->asked.clear();
    g.view->reloadData();
    g.view->layoutIfNeeded();
    // Rows of 100 in a height of 400 show four of the fifty items.
    EXPECT_EQ(g.source->asked.size(), 4u);
    EXPECT_EQ(g.view->visibleCells().size(), 4u);
    // Each step moves two rows out and two in. The last offset, 19 * 200 = 3800, puts row 38 at
    // the top.
    for (int i = 0; i < 20; ++i) g.view->setContentOffset({0, CGFloat(i) * 200});
    // Ten cells allow for the fixture's default items and four for one screenful; rows 0 to 41
    // pass by in the loop.
    EXPECT_LE(g.source->made.size(), 10u + 4u) << "cells scrolled out must be reused";
    auto visible = g.view->indexPathsForVisibleItems();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front().row, 38);
    EXPECT_EQ(g.view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)), nullptr);
}

TEST(CollectionView, TapSelectsAndTellsTheDelegateCodeDoesNot) {
    Grid g;
    g.layout->setItemSize({100, 100});
    // Three items of 100 need the whole width of 300; with a gap between them fewer would fit, and
    // the tap would meet another item.
    g.layout->setMinimumInteritemSpacing(0);
    g.view->reloadData();
    ScreenDriver driver;
    EXPECT_TRUE(driver.tapPoint({150, 150}));  // row 1, middle column
    ASSERT_EQ(g.source->selected.size(), 1u);
    EXPECT_EQ(g.source->selected[0], NSIndexPath::indexPathForItem(4, 0));
    EXPECT_TRUE(g.view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(4, 0))->isSelected());

    // Selecting from code replaces the tapped item, because one selection is held at a time, but
    // the delegate's list stays at one entry.
    g.view->selectItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0), false,
                                  UICollectionViewScrollPositionNone);
    EXPECT_EQ(g.source->selected.size(), 1u);
    EXPECT_EQ(g.view->indexPathsForSelectedItems(),
              std::vector<NSIndexPath>{NSIndexPath::indexPathForItem(0, 0)});
    EXPECT_FALSE(g.view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(4, 0))->isSelected());
}

TEST(CollectionView, ScrollsToItemsAndPages) {
    Grid g;
    g.layout->setItemSize({300, 100});
    g.layout->setMinimumLineSpacing(0);
    g.source->counts = {20};
    g.view->reloadData();
    struct Case {
        long item;
        UICollectionViewScrollPosition position;
        CGFloat y;
    };
    // Item 5 covers 500 to 600 in a view 400 high: centred gives 550 - 200 = 350, bottom gives 600
    // - 400 = 200. Item 19 would want 1900, but 2000 of content stops at 1600; item 0 centred
    // would want -150 and stops at 0.
    for (const Case& c : {Case{5, UICollectionViewScrollPositionTop, 500},
                          Case{5, UICollectionViewScrollPositionCenteredVertically, 350},
                          Case{5, UICollectionViewScrollPositionBottom, 200},
                          Case{19, UICollectionViewScrollPositionTop, 1600},  // held inside the content
                          Case{0, UICollectionViewScrollPositionCenteredVertically, 0}}) {
        g.view->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(c.item, 0), c.position, false);
        EXPECT_EQ(g.view->contentOffset().y, c.y) << c.item << " at " << c.position;
    }
    // The last case left the offset at 0, which is the value that must survive this call.
    g.view->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(99, 0), UICollectionViewScrollPositionTop,
                                    false);
    EXPECT_EQ(g.view->contentOffset().y, 0);  // a missing item is logged and ignored

    // A horizontal pager snaps to whole pages.
    Grid p(CGRectMake(0, 0, 300, 200));
    p.layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    p.layout->setItemSize({300, 200});
    p.layout->setMinimumLineSpacing(0);
    p.source->counts = {4};
    p.view->setPagingEnabled(true);
    p.view->reloadData();
    p.view->layoutIfNeeded();
    // 200 is more than half of a 300-wide page, so the drag settles on the second page instead of
    // returning to the first.
    p.view->dragBy({200, 0});
    EXPECT_EQ(p.view->contentOffset().x, 300);
}

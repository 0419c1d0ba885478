// A list dragged past its end and let go settles back into its content, with the delegate's end calls,
// whatever happened under the finger meanwhile: a reload while the finger rests (a page of rows arriving)
// may take the very row that was touched out of the window, or free it, and then no row is chosen. A list
// whose content shrinks under its offset while nobody drags it moves back within its content at once; under
// a dragging finger it stays where the finger holds it until the finger lifts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UIWindow.h"

namespace {

class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    long rows = 20;
    CGFloat rowHeight = 44;
    bool reuseCells = true;  // false: every reload builds new cells, and the old ones are freed
    std::vector<std::string> log;
    std::vector<long> selected;

    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& ip) override {
        auto cell = reuseCells ? table.dequeueReusableCellWithIdentifier("row") : nullptr;
        if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, reuseCells ? "row" : "");
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return rowHeight; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override { selected.push_back(ip.row); }
    void scrollViewWillBeginDragging(UIScrollView&) override { log.push_back("begin dragging"); }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { log.push_back("end dragging"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { log.push_back("end decelerating"); }
};

// A window with a 440 pt list of 20 rows of 44 pt (880 pt of content), scrolled to its end.
struct List {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<UITableView> table = UITableView::create(CGRectMake(0, 0, 375, 440));

    explicit List(UIEdgeInsets insets = {}, bool reuseCells = true) {
        rows->reuseCells = reuseCells;
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->setContentInset(insets);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        table->setContentOffset(table->maximumContentOffset());
        window->layoutIfNeeded();
    }
    ~List() { window->setHidden(true); }
};

}  // namespace

TEST(ScrollRelease, AListLetGoPastItsEndSettlesIntoItsContent) {
    struct Case {
        const char* what;
        CGFloat fingerMoves;               // upwards, points
        std::function<void(List&)> pause;  // while the finger rests
        bool dragged;                      // whether the touch was a drag
        bool reuseCells = true;
    };
    const Case cases[] = {
        {"drag past the end, rest, let go", 150, nullptr, true},
        {"the rows reloaded while the finger rests", 150, [](List& l) { l.table->reloadData(); }, true},
        {"fewer rows came while the finger rests: the touched row is gone", 150,
         [](List& l) {
             l.rows->rows = 6;
             l.table->reloadData();
         },
         true},
        {"a finger resting on a row the reload took: no drag, no row chosen", 0,
         [](List& l) {
             l.rows->rows = 6;
             l.table->reloadData();
         },
         false},
        {"the rows rebuilt while the finger rests: the touched row's cell is freed", 150,
         [](List& l) { l.table->reloadData(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        List list({}, c.reuseCells);
        const CGPoint start{180, 420};  // on the last row
        ASSERT_TRUE(list.table->indexPathForRowAtPoint(list.table->convertPointFromView(start, list.window)));
        list.window->touchBegan(start, 1);
        for (int i = 1; i <= 10; ++i)
            list.window->touchMoved({start.x, start.y - c.fingerMoves * i / 10}, 1 + i * 0.016);
        if (c.dragged) {
            EXPECT_GT(list.table->contentOffset().y, list.table->maximumContentOffset().y + 100);
        }
        clock.advance(1);  // the finger rests
        if (c.pause) c.pause(list);
        clock.advance(1);
        list.window->touchEnded({start.x, start.y - c.fingerMoves}, 3);
        RunLoop::main().runUntilIdle();

        if (c.dragged) {
            EXPECT_EQ(list.table->contentOffset().y, list.table->maximumContentOffset().y);
        }
        EXPECT_FALSE(list.table->isDragging());
        EXPECT_FALSE(list.window->isTracking());
        EXPECT_TRUE(list.rows->selected.empty());
        const std::vector<std::string> heard =
            c.dragged ? std::vector<std::string>{"begin dragging", "end dragging", "end decelerating"}
                      : std::vector<std::string>{};
        EXPECT_EQ(list.rows->log, heard);
    }
}

// A finger that rests on a row and lifts without moving chooses it, unless the row's cell left the
// window meanwhile (a reload, kept for reuse or freed): other content may lie under the finger by then.
TEST(ScrollRelease, AFingerLiftedFromARowAReloadTookOutOfTheWindowChoosesNoRow) {
    struct Case {
        const char* what;
        CGPoint finger;
        std::function<void(List&)> pause;  // while the finger rests
        std::vector<long> chosen;
        bool reuseCells = true;
    };
    const Case cases[] = {
        {"nothing reloaded: the row is chosen", {180, 20}, nullptr, {10}},
        {"taller rows came: the touched row's cell waits for reuse, another row lies under the finger",
         {180, 20},
         [](List& l) {
             l.rows->rowHeight = 88;
             l.table->reloadData();
         },
         {}},
        {"the same rows rebuilt: the touched row's cell is freed",
         {180, 420},
         [](List& l) { l.table->reloadData(); },
         {},
         false},
        {"a page of newer rows arrived in new cells: the touched row's cell is freed",
         {180, 420},
         [](List& l) {
             l.rows->rows = 30;
             l.table->reloadData();
         },
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        List list({}, c.reuseCells);
        list.window->touchBegan(c.finger, 1);
        clock.advance(1);
        if (c.pause) c.pause(list);
        clock.advance(1);
        list.window->touchEnded(c.finger, 3);
        RunLoop::main().runUntilIdle();

        EXPECT_EQ(list.rows->selected, c.chosen);
        EXPECT_FALSE(list.window->isTracking());
        EXPECT_TRUE(list.rows->log.empty());
    }
}

TEST(ScrollRelease, AListWhoseContentShrinksUnderItsOffsetMovesBackWithinIt) {
    struct Case {
        const char* what;
        UIEdgeInsets insets;
        std::optional<CGFloat> from;  // the offset before the reload; none: the list's end
        long rowsAfter;
        CGFloat offset;          // after the reload
        long firstRow, lastRow;  // the rows shown then
    };
    const Case cases[] = {
        {"fewer rows: the last ones fill the list", {}, std::nullopt, 12, 88, 2, 11},
        {"fewer rows than the list holds: back at the top", {}, std::nullopt, 6, 0, 0, 5},
        {"no rows left", {}, std::nullopt, 0, 0, -1, -1},
        {"with insets: the end lies past the bottom inset", {15, 0, 40, 0}, std::nullopt, 12, 128, 2, 11},
        {"with insets: a short list rests below the top inset", {15, 0, 40, 0}, std::nullopt, 6, -15, 0, 5},
        {"fewer rows that still reach past the list: it stays", {}, 100, 14, 100, 2, 12},
        {"more rows: it stays", {}, std::nullopt, 30, 440, 10, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        List list(c.insets);
        if (c.from) list.table->setContentOffset({0, *c.from});
        list.rows->rows = c.rowsAfter;
        list.table->reloadData();
        RunLoop::main().runUntilIdle();

        EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, c.offset));
        const auto shown = list.table->indexPathsForVisibleRows();
        if (c.firstRow < 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().row, c.firstRow);
            EXPECT_EQ(shown.back().row, c.lastRow);
        }
        EXPECT_TRUE(list.rows->log.empty()) << "no drag was heard";
    }
}

// A content size set smaller in code, along either axis, and a finger resting on the list (not yet
// dragging) when its rows shrink: the content moves back at once and the finger drags on from there.
TEST(ScrollRelease, ContentSetSmallerOrShrunkUnderARestingFingerMovesBackWithinIt) {
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 440));
    scroll->setContentSize({1000, 1000});
    scroll->setContentOffset({625, 560});
    scroll->setContentSize({500, 600});
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(125, 160));
    scroll->setContentSize({300, 300});
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));

    ScopedManualClock clock;
    List list;
    const CGPoint finger{180, 200};
    list.window->touchBegan(finger, 1);
    clock.advance(1);
    list.rows->rows = 12;
    list.table->reloadData();
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 88));
    // Pulled down 50 points: the content follows the finger from where it now stands.
    for (int i = 1; i <= 5; ++i) list.window->touchMoved({finger.x, finger.y + 10 * i}, 1 + i * 0.016);
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 38));
    list.window->touchEnded({finger.x, finger.y + 50}, 2);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 38));
    EXPECT_TRUE(list.rows->selected.empty());
    EXPECT_EQ(list.rows->log,
              (std::vector<std::string>{"begin dragging", "end dragging", "end decelerating"}));
}

// A list whose rows shrink under a dragging finger (a reload with shorter rows) stays under the finger:
// the offset is where the finger put it, the next move shifts it by the finger's travel, and only the
// lift settles it within the shorter content.
TEST(ScrollRelease, RowsThatShrinkDuringADragLeaveTheContentUnderTheFinger) {
    ScopedManualClock clock;
    List list;  // 880 pt of rows, resting at its end (440)
    const CGPoint finger{180, 200};
    list.window->touchBegan(finger, 1);
    for (int i = 1; i <= 10; ++i) list.window->touchMoved({finger.x, finger.y + 10 * i}, 1 + i * 0.016);
    ASSERT_EQ(list.table->contentOffset(), CGPointMake(0, 340));

    list.rows->rowHeight = 30;  // 600 pt of rows: the end now lies at 160
    list.table->reloadData();
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 340));
    list.window->touchMoved({finger.x, finger.y + 120}, 1.3);
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 320));
    EXPECT_TRUE(list.table->isDragging());

    list.window->touchEnded({finger.x, finger.y + 120}, 1.4);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 160));
    EXPECT_EQ(list.table->indexPathsForVisibleRows().back().row, 19);
    EXPECT_TRUE(list.rows->selected.empty());
    EXPECT_EQ(list.rows->log,
              (std::vector<std::string>{"begin dragging", "end dragging", "end decelerating"}));
}

// A list whose rows shrink as a drag ends (its end asks for the rows again, and fewer come at once):
// the settling lands within what is left, not where the longer content ended.
TEST(ScrollRelease, RowsThatShrinkAsADragEndsSettleWithinWhatIsLeft) {
    ScopedManualClock clock;
    List list;
    list.table->addScrollListener([&list](UIScrollView&, UIScrollViewEvent event) {
        if (event != UIScrollViewEvent::DidEndDragging) return;
        list.rows->rows = 12;
        list.table->reloadData();
    });
    const CGPoint finger{180, 420};
    list.window->touchBegan(finger, 1);
    for (int i = 1; i <= 10; ++i) list.window->touchMoved({finger.x, finger.y - 15 * i}, 1 + i * 0.016);
    list.window->touchEnded({finger.x, finger.y - 150}, 2);
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(list.table->contentOffset(), CGPointMake(0, 88));
    EXPECT_EQ(list.table->indexPathsForVisibleRows().back().row, 11);
    EXPECT_EQ(list.rows->log,
              (std::vector<std::string>{"begin dragging", "end dragging", "end decelerating"}));
}

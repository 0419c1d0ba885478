// A list dragged past its end and let go settles back into its content, with the delegate's end calls,
// whatever happened under the finger meanwhile: a reload while the finger rests (a page of rows arriving)
// may take the very row that was touched out of the window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
    std::vector<std::string> log;
    std::vector<long> selected;

    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44; }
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

    List() {
        window->makeKeyAndVisible();
        window->addSubview(table);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        List list;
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

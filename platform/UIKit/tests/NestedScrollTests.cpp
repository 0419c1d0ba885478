// Nested scroll views lock a drag to the direction of its first movement: the innermost scroll view
// under the finger that can move that way takes it, so a vertical drag inside a horizontally paging view
// scrolls the page and a horizontal one inside a vertical list turns the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWindow.h"

namespace {

struct Recorder : UIScrollViewDelegate {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void scrollViewWillBeginDragging(UIScrollView&) override { log->push_back(name + " begin"); }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { log->push_back(name + " end"); }
};

// A window holding a horizontally paging view of three pages; the middle of the first page holds a
// vertical list and a horizontal strip (a row of chips), one below the other.
struct Nest {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIScrollView> pager = UIScrollView::create(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIScrollView> list = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    std::shared_ptr<UIScrollView> strip = UIScrollView::create(CGRectMake(0, 400, 375, 100));
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Recorder>> recorders;

    Nest() {
        window->makeKeyAndVisible();
        window->addSubview(pager);
        pager->setPagingEnabled(true);
        pager->setContentSize({375 * 3, 667});
        pager->addSubview(list);
        list->setContentSize({375, 2000});
        pager->addSubview(strip);
        strip->setContentSize({1000, 100});
        for (auto& [view, name] :
             {std::pair{pager, "pager"}, std::pair{list, "list"}, std::pair{strip, "strip"}}) {
            auto recorder = std::make_shared<Recorder>();
            recorder->name = name;
            recorder->log = &log;
            view->setDelegate(recorder);
            recorders.push_back(recorder);
        }
    }
    ~Nest() { window->setHidden(true); }
};

}  // namespace

TEST(NestedScroll, TheDragsFirstMovementPicksTheScrollViewThatMovesThatWay) {
    struct Case {
        const char* what;
        CGPoint from, to;
        const char* mover;           // the view whose drag it is
        CGPoint pager, list, strip;  // offsets after the drag
    };
    const Case cases[] = {
        {"vertical inside the horizontal pager: the list scrolls",
         {200, 300},
         {200, 100},
         "list",
         {0, 0},
         {0, 200},
         {0, 0}},
        {"horizontal on the vertical list: the pager turns a page",
         {300, 200},
         {50, 200},
         "pager",
         {375, 0},
         {0, 0},
         {0, 0}},
        {"horizontal on the strip: the strip scrolls, the pager stays",
         {300, 450},
         {100, 450},
         "strip",
         {0, 0},
         {0, 0},
         {200, 0}},
        {"vertical on the strip: no view moves that way; the strip keeps it, unmoved",
         {200, 480},
         {200, 420},
         "strip",
         {0, 0},
         {0, 0},
         {0, 0}},
        {"diagonal on the list: the list takes it, along its one axis",
         {300, 300},
         {200, 200},
         "list",
         {0, 0},
         {0, 100},
         {0, 0}},
        {"mostly vertical with a sideways wobble: still the list's",
         {200, 300},
         {230, 150},
         "list",
         {0, 0},
         {0, 150},
         {0, 0}},
        {"mostly horizontal with a wobble on the list: the pager's",
         {300, 200},
         {60, 230},
         "pager",
         {375, 0},
         {0, 0},
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Nest nest;
        ScreenDriver driver;
        driver.drag(c.from, c.to);
        EXPECT_EQ(nest.pager->contentOffset(), c.pager);
        EXPECT_EQ(nest.list->contentOffset(), c.list);
        EXPECT_EQ(nest.strip->contentOffset(), c.strip);
        const std::string mover = c.mover;
        EXPECT_EQ(nest.log, (std::vector<std::string>{mover + " begin", mover + " end"}));
    }
}

TEST(NestedScroll, AHandedOnDragTakesNoTapAndTheNextTouchStartsAfresh) {
    ScopedManualClock clock;
    Nest nest;
    ScreenDriver driver;
    // Handed to the pager by its sideways start, the drag stays the pager's when it turns downwards.
    auto window = nest.window;
    window->touchBegan({300, 200}, 0);
    window->touchMoved({250, 205}, 0.016);
    window->touchMoved({250, 100}, 0.032);
    EXPECT_EQ(nest.list->contentOffset(), CGPointMake(0, 0));
    EXPECT_TRUE(nest.pager->isDragging());
    window->touchEnded({250, 100}, 0.048);
    EXPECT_FALSE(nest.pager->isDragging());
    EXPECT_EQ(nest.pager->contentOffset(), CGPointMake(0, 0)) << "50 points do not turn the page";
    // The next touch, vertical, is the list's again.
    driver.drag({200, 300}, {200, 250});
    EXPECT_EQ(nest.list->contentOffset(), CGPointMake(0, 50));
}

TEST(NestedScroll, AScrollViewWithScrollingOffHandsItsDragsToTheOneAroundIt) {
    // A table laid out whole inside a page, as the report's pages hold them.
    ScopedManualClock clock;
    Nest nest;
    auto table = UIScrollView::create(CGRectMake(0, 50, 375, 100));
    table->setContentSize({375, 300});
    table->setScrollEnabled(false);
    nest.list->addSubview(table);
    ScreenDriver driver;
    driver.drag({200, 140}, {200, 40});
    EXPECT_EQ(nest.list->contentOffset(), CGPointMake(0, 100));
    EXPECT_EQ(table->contentOffset(), CGPointMake(0, 0));
    driver.drag({300, 100}, {100, 100});
    EXPECT_EQ(nest.pager->contentOffset(), CGPointMake(375, 0));
}

/*
 * Checks where a one-axis stack and a grid made of such stacks place their content views. Table
 * cases hold the settings, a size and the expected frames; the settings go in first, then the
 * views, and then a root view runs the layout. That order matters, because a stack applies its
 * margins when the views are set. Further tests cover the spacers between views with a width of
 * their own, setting views a second time, and the blank cells that fill a short row.
 */
#include <gtest/gtest.h>

#include "ZBGroupStackView.h"
#include "ZBStackView.h"

namespace {

// A view with a width of its own, for the equalMargin style.
class SizedView : public UIView {
public:
    explicit SizedView(CGFloat width) : width_(width) {}
    // Only the width is fixed. The height has no intrinsic value, so the row is free to stretch
    // the view to its own height.
    CGSize intrinsicContentSize() override { return {width_, UIViewNoIntrinsicMetric}; }

private:
    CGFloat width_;
};

// These views have no size of their own, so the frames found later come from the stack alone.
std::vector<std::shared_ptr<UIView>> makeViews(int n) {
    std::vector<std::shared_ptr<UIView>> views;
    for (int i = 0; i < n; ++i) views.push_back(UIView::create());
    return views;
}

// Lays out a stack of the given size inside a root view and returns it.
template <class Stack>
void layOut(const std::shared_ptr<Stack>& stack, CGSize size, std::shared_ptr<UIView>& root) {
    // The root goes back to the caller, which can then run further layout passes through it after
    // changing the stack.
    root = UIView::create({{0, 0}, {400, 800}});
    stack->setFrame({{0, 0}, size});
    root->addSubview(stack);
    root->layoutIfNeeded();
}

// The small tolerance absorbs rounding in the layout arithmetic, and the text names the case that
// failed.
void expectFrame(const std::shared_ptr<UIView>& view, CGRect expected, const std::string& what) {
    const CGRect f = view->frame();
    EXPECT_NEAR(f.origin.x, expected.origin.x, 0.01) << what;
    EXPECT_NEAR(f.origin.y, expected.origin.y, 0.01) << what;
    EXPECT_NEAR(f.size.width, expected.size.width, 0.01) << what;
    EXPECT_NEAR(f.size.height, expected.size.height, 0.01) << what;
}

// The frames are in the stack's coordinates, one for each view. There must be as many as the count
// says, since the loop indexes them by view.
struct StackCase {
    const char* what;
    ZBStackView::DirectionStyle direction;
    ZBStackView::LayoutStyle style;
    int count;
    UIEdgeInsets margins;  // top, left, bottom, right
    CGFloat space;
    CGSize size;
    std::vector<CGRect> frames;
};

TEST(ZBStackViewTest, LayoutsByAxisAndStyle) {
    using D = ZBStackView::DirectionStyle;
    using S = ZBStackView::LayoutStyle;
    // In the row, 210 less margins of 20 and two gaps of 5 leaves 180, so each view is 60 wide and
    // they start at 10, 75 and 140. In the column, 220 less 20 for margins and 20 of space leaves
    // 90 each, and the second starts at 10 + 90 + 20 = 120. A single view takes all the room
    // inside the margins, 94 by 46, and its space of 9 plays no part.
    const StackCase cases[] = {
        {"row of three, margins 10, space 5",
         D::Horizontal,
         S::equalWidth,
         3,
         {4, 10, 6, 10},
         5,
         {210, 50},
         {{{10, 4}, {60, 40}}, {{75, 4}, {60, 40}}, {{140, 4}, {60, 40}}}},
        {"column of two with space",
         D::Vertical,
         S::equalWidth,
         2,
         {10, 5, 10, 5},
         20,
         {100, 220},
         {{{5, 10}, {90, 90}}, {{5, 120}, {90, 90}}}},
        {"single view in a row",
         D::Horizontal,
         S::equalWidth,
         1,
         {1, 2, 3, 4},
         9,
         {100, 50},
         {{{2, 1}, {94, 46}}}},
        {"single view in a column, equalMargin",
         D::Vertical,
         S::equalMargin,
         1,
         {1, 2, 3, 4},
         9,
         {100, 50},
         {{{2, 1}, {94, 46}}}},
    };
    for (const auto& c : cases) {
        auto stack = ZBStackView::create();
        stack->setDirection(c.direction);
        stack->setStyle(c.style);
        stack->setContentEdge(c.margins);
        stack->setSpace(c.space);
        std::shared_ptr<UIView> root;
        stack->setFrame({{0, 0}, c.size});
        const auto views = makeViews(c.count);
        stack->setContainViews(views);
        layOut(stack, c.size, root);
        // Equal counts also show that none of these cases adds a spacer, not even the single view
        // in the equalMargin style.
        ASSERT_EQ(stack->subviews().size(), views.size()) << c.what;
        for (std::size_t i = 0; i < views.size(); ++i) expectFrame(views[i], c.frames[i], c.what);
    }
}

TEST(ZBStackViewTest, EqualMarginRowSharesTheRestBetweenSpacers) {
    auto stack = ZBStackView::create();
    stack->setStyle(ZBStackView::LayoutStyle::equalMargin);
    stack->setSpace(7);  // no effect in a row of this style
    // The widths add up to 120 of the row's 200 points. The remaining 80 is split between two
    // spacers of 40, so the views start at 0, 80 and 180.
    const std::vector<std::shared_ptr<UIView>> views{
        std::make_shared<SizedView>(40), std::make_shared<SizedView>(60), std::make_shared<SizedView>(20)};
    stack->setContainViews(views);
    std::shared_ptr<UIView> root;
    layOut(stack, {200, 30}, root);
    ASSERT_EQ(stack->spaceViews().size(), 2u);
    // Views and spacers alternate, three and two, which makes five laid out in all.
    ASSERT_EQ(stack->layoutContentViews().size(), 5u);
    expectFrame(views[0], {{0, 0}, {40, 30}}, "first");
    expectFrame(stack->spaceViews()[0], {{40, 0}, {40, 30}}, "spacer 1");
    expectFrame(views[1], {{80, 0}, {60, 30}}, "second");
    expectFrame(stack->spaceViews()[1], {{140, 0}, {40, 30}}, "spacer 2");
    expectFrame(views[2], {{180, 0}, {20, 30}}, "third");

    // Setting the same views again lays them out once, with fresh spacers.
    const auto oldSpacer = stack->spaceViews()[0];
    stack->setContainViews(views);
    root->layoutIfNeeded();
    EXPECT_EQ(stack->subviews().size(), 5u);
    // The old spacer is still held here, so a new one cannot reuse its address and make the two
    // look the same.
    EXPECT_NE(stack->spaceViews()[0], oldSpacer);
    expectFrame(views[1], {{80, 0}, {60, 30}}, "second again");
}

TEST(ZBStackViewTest, SettingViewsClearsEverySubviewAndMarginsApplyOnlyThen) {
    auto stack = ZBStackView::create({{0, 0}, {100, 100}});
    // This view was added directly and not through the stack's own setter, and setting an empty
    // list removes it all the same.
    stack->addSubview(UIView::create());
    stack->setContainViews({});
    EXPECT_TRUE(stack->subviews().empty());

    const auto views = makeViews(1);
    stack->setContainViews(views);
    std::shared_ptr<UIView> root;
    layOut(stack, {100, 100}, root);
    expectFrame(views[0], {{0, 0}, {100, 100}}, "before margins");

    stack->setContentEdge({10, 20, 30, 40});
    EXPECT_EQ(stack->topMargin(), 10);
    EXPECT_EQ(stack->leftMargin(), 20);
    EXPECT_EQ(stack->bottomMargin(), 30);
    EXPECT_EQ(stack->rightMargin(), 40);
    // A full layout pass runs here to show that new margins alone do not move views that are
    // already placed.
    root->layoutIfNeeded();
    expectFrame(views[0], {{0, 0}, {100, 100}}, "stored only");

    stack->setContainViews(views);
    root->layoutIfNeeded();
    // Now the margins count: 100 - 20 - 40 leaves a width of 40 and 100 - 10 - 30 a height of 60,
    // starting at (20, 10).
    expectFrame(views[0], {{20, 10}, {40, 60}}, "after setting the views again");
}

struct GridCase {
    const char* what;
    long column;
    int count;
    CGFloat space;
    CGFloat verticalSpace;
    UIEdgeInsets margins;
    CGSize size;
    std::vector<CGRect> frames;  // of the content views, in the grid view's coordinates
};

TEST(ZBGroupStackViewTest, GridLayouts) {
    // With a vertical space of 0 the rows use the general space: two gaps of 10 in 320 leave three
    // rows of 100. The fifth view keeps its width of 100 although it is alone in its row. In four
    // columns, 364 - 20 - 3 * 8 = 320 gives 80 each. With a vertical space of 25, two rows share
    // 100, so the second starts at 50 + 25 = 75.
    const GridCase cases[] = {
        {"5 views in 2 columns: 3 rows",
         2,
         5,
         10,
         0,
         {},
         {210, 320},
         {{{0, 0}, {100, 100}},
          {{110, 0}, {100, 100}},
          {{0, 110}, {100, 100}},
          {{110, 110}, {100, 100}},
          {{0, 220}, {100, 100}}}},
        {"4 views in 4 columns fill one row inside the margins",
         4,
         4,
         8,
         0,
         {5, 10, 5, 10},
         {364, 60},
         {{{10, 5}, {80, 50}}, {{98, 5}, {80, 50}}, {{186, 5}, {80, 50}}, {{274, 5}, {80, 50}}}},
        {"vertical space 25 wins over space",
         1,
         2,
         8,
         25,
         {},
         {100, 125},
         {{{0, 0}, {100, 50}}, {{0, 75}, {100, 50}}}},
        {"column 0 counts as one column",
         0,
         2,
         0,
         0,
         {},
         {100, 100},
         {{{0, 0}, {100, 50}}, {{0, 50}, {100, 50}}}},
        {"negative column counts as one column", -3, 1, 0, 0, {}, {100, 100}, {{{0, 0}, {100, 100}}}},
    };
    // The column count, the spaces and the margins are all in place before the views are handed
    // over, because that call builds the nested stacks.
    for (const auto& c : cases) {
        auto grid = ZBGroupStackView::create();
        grid->setColumn(c.column);
        grid->setSpace(c.space);
        grid->setVerticalSpace(c.verticalSpace);
        grid->setContentEdge(c.margins);
        const auto views = makeViews(c.count);
        grid->setContainViews(views);
        std::shared_ptr<UIView> root;
        layOut(grid, c.size, root);
        for (std::size_t i = 0; i < views.size(); ++i) {
            // A content view sits inside a row stack, so its own frame is relative to that row.
            // Converting its bounds gives the position within the whole grid.
            const CGRect inGrid = views[i]->convertRectToView(views[i]->bounds(), grid);
            const std::string what = std::string(c.what) + " view " + std::to_string(i);
            EXPECT_NEAR(inGrid.origin.x, c.frames[i].origin.x, 0.01) << what;
            EXPECT_NEAR(inGrid.origin.y, c.frames[i].origin.y, 0.01) << what;
            EXPECT_NEAR(inGrid.size.width, c.frames[i].size.width, 0.01) << what;
            EXPECT_NEAR(inGrid.size.height, c.frames[i].size.height, 0.01) << what;
        }
    }
}

TEST(ZBGroupStackViewTest, ShortLastRowPaddedAndGridReplacedOnReset) {
    auto grid = ZBGroupStackView::create();
    grid->setColumn(2);
    auto views = makeViews(3);
    grid->setContainViews(views);
    // The grid's one subview is a stack of rows, and each row is again a stack holding the cells.
    // Three views in two columns therefore make two rows.
    ASSERT_EQ(grid->subviews().size(), 1u);
    const auto column = std::dynamic_pointer_cast<ZBStackView>(grid->subviews()[0]);
    ASSERT_TRUE(column);
    ASSERT_EQ(column->containViews().size(), 2u);
    const auto lastRow = std::dynamic_pointer_cast<ZBStackView>(column->containViews()[1]);
    // The second row holds the third view and a filler, which keeps that view as wide as the cells
    // above it.
    ASSERT_EQ(lastRow->containViews().size(), 2u);
    EXPECT_EQ(lastRow->containViews()[0], views[2]);
    EXPECT_TRUE(lastRow->containViews()[1]->subviews().empty());  // a blank filler cell

    // An empty list with two columns gives one row of blank cells.
    grid->setContainViews({});
    // The count stays at one, so the new column of rows took the place of the old one instead of
    // joining it.
    ASSERT_EQ(grid->subviews().size(), 1u);
    const auto emptyColumn = std::dynamic_pointer_cast<ZBStackView>(grid->subviews()[0]);
    EXPECT_EQ(emptyColumn->containViews().size(), 1u);
    // The test's own vector keeps the earlier view alive, so it can still be asked whether it left
    // the grid.
    EXPECT_FALSE(views[0]->isDescendantOfView(grid.get()));
}

}  // namespace

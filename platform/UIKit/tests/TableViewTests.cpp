// Table view: only visible rows are built, cells are reused on scroll, headers, selection.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ConstraintMaker.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UIWindow.h"

namespace {
class Source : public UITableViewDataSource, public UITableViewDelegate {
public:
    long sections = 2;
    long rows = 50;
    std::set<NSIndexPath> asked;
    int created = 0;
    std::vector<NSIndexPath> selected;

    long numberOfSectionsInTableView(UITableView&) override { return sections; }
    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& ip) override {
        asked.insert(ip);
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++created;
            cell = UITableViewCell::create(UITableViewCellStyle::Value1, "row");
        }
        cell->textLabel()->setText("row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, long s) override {
        return "section " + std::to_string(s);
    }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 30; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override { selected.push_back(ip); }
};

struct Fixture {
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<UITableView> table = UITableView::create(CGRectMake(0, 0, 375, 440));
    Fixture() {
        table->setDataSource(source);
        table->setDelegate(source);
        table->reloadData();
    }
};
}  // namespace

TEST(TableView, BuildsOnlyVisibleRowsAndReusesCellsOnScroll) {
    Fixture f;
    // 440 pt: a 30 pt header and ten 44 pt rows (the tenth partly).
    EXPECT_EQ(f.source->asked.size(), 10u);
    EXPECT_EQ(f.table->visibleCells().size(), 10u);
    EXPECT_EQ(f.table->contentSize().height, 2 * (30 + 50 * 44));
    const int createdBefore = f.source->created;
    f.table->setContentOffset(CGPointMake(0, 44 * 20));
    EXPECT_EQ(f.table->visibleCells().size(), 11u);   // the header is off screen: rows 20..30 show
    EXPECT_EQ(f.source->created, createdBefore + 1);  // the rest came back from the pool
    EXPECT_FALSE(f.source->asked.count({0, 40}));
    auto cell = f.table->cellForRowAtIndexPath({0, 20});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "row 0.20");
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0}), nullptr);
}

TEST(TableView, CellsLieInRowOrderWhateverOrderTheyCameInto) {
    // Scrolled down, back up and reloaded row by row, rows come into view in other orders; the cells
    // still lie an earlier row above a later one, so that where rows meet the picture is the same.
    Fixture f;
    f.table->setContentOffset(CGPointMake(0, 44 * 5));
    f.table->setContentOffset(CGPointMake(0, 0));
    f.table->reloadRowsAtIndexPaths({{0, 3}}, UITableViewRowAnimation::None);
    f.table->reloadRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::None);
    std::vector<std::string> order;
    for (const auto& view : f.table->subviews())
        if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(view))
            order.push_back(cell->textLabel()->text());
    ASSERT_EQ(order.size(), 10u);
    for (std::size_t row = 0; row < order.size(); ++row)  // back to front
        EXPECT_EQ(order[row], "row 0." + std::to_string(order.size() - 1 - row));
}

TEST(TableView, SectionsWithHeadersAndPinnedPlainHeader) {
    Fixture f;
    EXPECT_EQ(f.table->numberOfSections(), 2);
    EXPECT_EQ(f.table->rectForHeaderInSection(1).origin.y, 30 + 50 * 44);
    auto header = f.table->headerViewForSection(0);
    ASSERT_TRUE(header);
    auto label = std::dynamic_pointer_cast<UILabel>(header->viewWithTag(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "section 0");
    f.table->setContentOffset(CGPointMake(0, 500));
    EXPECT_EQ(header->frame().origin.y, 500);  // plain tables pin the header at the top
}

TEST(TableView, GroupedZeroHeightMeansDefaultAndTinyHeightMeansNone) {
    struct Heights : Source {
        CGFloat header = 0;
        std::optional<std::string> titleForHeaderInSection(UITableView&, long) override {
            return std::nullopt;
        }
        CGFloat heightForHeaderInSection(UITableView&, long) override { return header; }
    };
    auto source = std::make_shared<Heights>();
    auto table = UITableView::create(CGRectMake(0, 0, 375, 600), UITableViewStyle::Grouped);
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    EXPECT_GT(table->rectForHeaderInSection(0).size.height, 1);
    source->header = 0.001;
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).size.height, 0.001);
}

TEST(TableView, GroupedTableKeepsATopBlankUnlessAHeaderViewOrFirstHeaderTakesItsPlace) {
    struct Heights : Source {
        CGFloat header = 0.001;
        std::optional<std::string> titleForHeaderInSection(UITableView&, long) override {
            return std::nullopt;
        }
        CGFloat heightForHeaderInSection(UITableView&, long) override { return header; }
    };
    struct Case {
        const char* name;
        UITableViewStyle style;
        CGFloat header;
        bool headerView;  // a table header view of 0.001 points
        CGFloat firstRowTop;
    };
    const std::vector<Case> cases = {
        {"grouped, near-zero header", UITableViewStyle::Grouped, 0.001, false, 35.001},
        {"grouped, near-zero header under a tiny header view", UITableViewStyle::Grouped, 0.001, true, 0.002},
        {"grouped, a 20 point first header", UITableViewStyle::Grouped, 20, false, 20},
        {"plain, near-zero header", UITableViewStyle::Plain, 0.001, false, 0.001},
    };
    for (const auto& c : cases) {
        auto source = std::make_shared<Heights>();
        source->header = c.header;
        auto table = UITableView::create(CGRectMake(0, 0, 375, 600), c.style);
        if (c.headerView) table->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0, 0.001)));
        table->setDataSource(source);
        table->setDelegate(source);
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_NEAR(table->rectForRowAtIndexPath({0, 0}).origin.y, c.firstRowTop, 1e-9) << c.name;
    }
}

TEST(TableView, SelectionReachesTheDelegateAndCodeSelectionDoesNot) {
    Fixture f;
    f.table->tapRowAtIndexPath({0, 3});
    ASSERT_EQ(f.source->selected.size(), 1u);
    EXPECT_EQ(f.source->selected[0], (NSIndexPath{0, 3}));
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 3})->isSelected());
    f.table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(f.table->indexPathForSelectedRow());
    f.table->selectRowAtIndexPath(NSIndexPath{0, 4}, false, UITableViewScrollPosition::None);
    EXPECT_EQ(f.source->selected.size(), 1u);
    f.table->setAllowsSelection(false);
    f.table->tapRowAtIndexPath({0, 5});
    EXPECT_EQ(f.source->selected.size(), 1u);
}

namespace {
// A plain table in a window, scrolled so that its first section's header is pinned over rows: rows of 44
// from y 30, the header at 500..530 covers the end of row 10 and the start of row 11. The header is the
// table's title view, or a label of the delegate's; each row has a button over its right half.
struct PinnedHeaderTable {
    struct Headers : Source {
        bool labelHeader = false;
        std::vector<long> pressed;  // rows whose button was pressed
        std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long s) override {
            if (!labelHeader) return nullptr;
            auto label = std::make_shared<UILabel>();
            label->setText("label " + std::to_string(s));
            return label;
        }
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
            auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
            auto button = UIButton::buttonWithType(UIButtonType::Custom);
            button->setFrame(CGRectMake(200, 0, 175, 44));
            button->addTarget([this, row = ip.row](UIControl&) { pressed.push_back(row); },
                              UIControlEventTouchUpInside);
            cell->contentView()->addSubview(button);
            return cell;
        }
    };
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<Headers> source = std::make_shared<Headers>();
    std::shared_ptr<UITableView> table = UITableView::create(CGRectMake(0, 0, 375, 440));

    explicit PinnedHeaderTable(bool labelHeader) {
        window->makeKeyAndVisible();
        source->labelHeader = labelHeader;
        window->addSubview(table);
        table->setDataSource(source);
        table->setDelegate(source);
        table->reloadData();
        table->setContentOffset(CGPointMake(0, 500));
        window->layoutIfNeeded();
    }
    ~PinnedHeaderTable() { window->setHidden(true); }
    void tap(CGFloat x, CGFloat y, double time) {
        window->touchBegan({x, y}, time);
        window->touchEnded({x, y}, time + 0.1);
    }
};
}  // namespace

// A tap on the pinned header chooses no row and presses nothing in the row, whether the header is the
// table's title view or a label of the delegate's (a label takes no touches itself, so the row under it was
// hit); a tap below the header chooses the row there, and a drag begun on the header still scrolls the list.
TEST(TableView, APinnedHeaderTakesItsOwnTapsAndTheRowsBelowItTheirs) {
    for (const bool labelHeader : {false, true}) {
        SCOPED_TRACE(labelHeader ? "a label of the delegate's" : "the table's title view");
        PinnedHeaderTable f(labelHeader);
        auto& table = f.table;
        auto& source = f.source;
        ASSERT_EQ(table->headerViewForSection(0)->frame().origin.y, 500);

        for (const CGFloat x : {100.0, 300.0}) f.tap(x, 15, 1);  // over the row's face and over its button
        EXPECT_TRUE(source->selected.empty());
        EXPECT_FALSE(table->indexPathForSelectedRow());
        EXPECT_TRUE(source->pressed.empty());

        f.tap(100, 80, 2);  // content y 580: row 12 (558..602)
        EXPECT_EQ(source->selected, (std::vector<NSIndexPath>{{0, 12}}));
        f.tap(300, 80, 2.5);
        EXPECT_EQ(source->pressed, (std::vector<long>{12}));

        f.window->touchBegan({100, 15}, 3);
        for (int i = 1; i <= 10; ++i) f.window->touchMoved({100, 15.0 + 10 * i}, 3 + i * 0.016);
        f.window->touchEnded({100, 115}, 3.5);
        EXPECT_EQ(table->contentOffset().y, 400);
        EXPECT_EQ(source->selected.size(), 1u);
    }
}

// The same header hidden, or fully clear, as a screen makes a header it has nothing to show in: it takes no
// touch, so a tap where it lies chooses the row beneath and a tap on that row's button presses it.
TEST(TableView, AHiddenOrClearPinnedHeaderLeavesItsTapsToTheRowBeneath) {
    const struct {
        const char* name;
        void (*hide)(UIView&);
    } cases[] = {
        {"hidden", [](UIView& header) { header.setHidden(true); }},
        {"alpha 0", [](UIView& header) { header.setAlpha(0); }},
    };
    for (const bool labelHeader : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                std::string(labelHeader ? "a label of the delegate's, " : "the table's title view, ") +
                c.name);
            PinnedHeaderTable f(labelHeader);
            auto header = f.table->headerViewForSection(0);
            ASSERT_TRUE(header);
            c.hide(*header);
            f.window->layoutIfNeeded();
            ASSERT_EQ(header->frame().origin.y, 500);

            f.tap(100, 15, 1);  // content y 515: row 11 (514..558), under the header
            EXPECT_EQ(f.source->selected, (std::vector<NSIndexPath>{{0, 11}}));
            EXPECT_EQ(f.table->indexPathForSelectedRow(), std::optional<NSIndexPath>(NSIndexPath{0, 11}));
            f.tap(300, 15, 2);
            EXPECT_EQ(f.source->pressed, (std::vector<long>{11}));
        }
    }
}

TEST(TableView, BrokenUpdateIsLoggedNotFatalAndSwipeDeleteCommits) {
    struct Editable : Source {
        std::vector<NSIndexPath> deleted;
        bool canEditRowAtIndexPath(UITableView&, const NSIndexPath&) override { return true; }
        void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle,
                                const NSIndexPath& ip) override {
            deleted.push_back(ip);
            --rows;
            table.deleteRowsAtIndexPaths({ip}, UITableViewRowAnimation::Left);
        }
        std::string titleForDeleteConfirmationButton(UITableView&, const NSIndexPath&) override {
            return "删除";
        }
    };
    auto source = std::make_shared<Editable>();
    auto table = UITableView::create(CGRectMake(0, 0, 375, 440));
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    // Claims an insert the data source does not have: the table shows what the source says.
    table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 50);

    ASSERT_TRUE(table->swipeToRevealDeleteAtIndexPath({0, 2}));
    auto button = table->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(source->deleted.size(), 1u);
    EXPECT_EQ(source->deleted[0], (NSIndexPath{0, 2}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 49);
    EXPECT_FALSE(table->deleteConfirmationButton());
}

TEST(TableView, ScrollToRowPositions) {
    Fixture f;
    f.table->scrollToRowAtIndexPath({0, 30}, UITableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->contentOffset().y, 30 + 30 * 44);
    f.table->scrollToRowAtIndexPath({1, 49}, UITableViewScrollPosition::Bottom, false);
    EXPECT_EQ(f.table->contentOffset().y, f.table->maximumContentOffset().y);
}

// A value-1 cell's title keeps the width left of its detail, so a cell that restyles its labels after the
// layout pass (a bigger font, as the app's cells do) does not cut its title to the old text's width.
TEST(TableViewCell, Value1TitleKeepsTheWidthLeftOfTheDetail) {
    auto cell = UITableViewCell::create(UITableViewCellStyle::Value1, "cell");
    cell->setFrame(CGRectMake(0, 0, 375, 50));
    cell->textLabel()->setFont(UIFont::systemFontOfSize(15));
    cell->textLabel()->setText("我的头像");
    cell->detailTextLabel()->setText("小明");
    cell->layoutIfNeeded();
    const CGRect title = cell->textLabel()->frame();
    const CGRect detail = cell->detailTextLabel()->frame();
    EXPECT_GT(detail.size.width, 0);
    EXPECT_NEAR(CGRectGetMaxX(title) + 8, CGRectGetMinX(detail), 0.5);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(17));
    EXPECT_GE(title.size.width, cell->textLabel()->intrinsicContentSize().width);
}

namespace {
class TitledSections : public UITableViewDataSource {
public:
    std::vector<std::string> footers;
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(footers.size()); }
    long numberOfRowsInSection(UITableView&, long) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return UITableViewCell::create(UITableViewCellStyle::Default, "");
    }
    std::optional<std::string> titleForFooterInSection(UITableView&, long s) override { return footers[s]; }
};

// The cell's separator line: its one 0.5 pt high subview.
std::shared_ptr<UIView> separatorOf(const std::shared_ptr<UITableViewCell>& cell) {
    for (const auto& view : cell->subviews())
        if (view->frame().size.height == 0.5f) return view;
    return nullptr;
}
}  // namespace

// A grouped section closes with a line from edge to edge; the rows above it keep the inset.
TEST(TableView, GroupedSectionsCloseWithAFullWidthSeparator) {
    auto source = std::make_shared<TitledSections>();
    source->footers = {"", ""};
    auto table = UITableView::create(CGRectMake(0, 0, 320, 400), UITableViewStyle::Grouped);
    table->setSeparatorInset(UIEdgeInsets{0, 15, 0, 0});
    table->setDataSource(source);
    table->reloadData();
    table->layoutIfNeeded();
    for (long row : {0L, 1L}) {
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        auto line = separatorOf(cell);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->frame().origin.x, row == 1 ? 0 : 15) << row;
        EXPECT_EQ(CGRectGetMaxX(line->frame()), 320) << row;
    }
}

// A footer title is never cut: the footer grows to the wrapped text; a short one keeps the set height.
TEST(TableView, GroupedFooterTitlesGrowToTheirText) {
    auto source = std::make_shared<TitledSections>();
    source->footers = {
        "短",
        "缓存过的试题可再断网的情况下查看，清空缓存候，需要流量加载。缓存过的试题可再断网的情况下查看。", ""};
    auto table = UITableView::create(CGRectMake(0, 0, 320, 600), UITableViewStyle::Grouped);
    table->setSectionFooterHeight(15);
    table->setDataSource(source);
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForFooterInSection(2).size.height, 15);
    for (long section : {0L, 1L}) {
        auto footer = table->footerViewForSection(section);
        ASSERT_TRUE(footer);
        auto label = std::dynamic_pointer_cast<UILabel>(footer->viewWithTag(1));
        ASSERT_TRUE(label);
        const CGFloat needed = label->sizeThatFits({label->frame().size.width, 10000}).height;
        EXPECT_GE(std::ceil(label->frame().size.height), std::ceil(needed)) << section;
        EXPECT_LE(CGRectGetMaxY(label->frame()), footer->frame().size.height) << section;
    }
    EXPECT_GT(table->rectForFooterInSection(1).size.height, table->rectForFooterInSection(0).size.height);
}

TEST(TableView, ReusedCellIsPreparedBeforeItIsHandedOutAgain) {
    struct CountingCell : UITableViewCell {
        CountingCell() : UITableViewCell(UITableViewCellStyle::Default, "row") {}
        int prepared = 0;
        std::string shownWhenPrepared;  // what the cell showed when it was prepared
        void prepareForReuse() override {
            ++prepared;
            shownWhenPrepared = textLabel()->text();
        }
    };
    struct CountingSource : Source {
        std::vector<std::shared_ptr<CountingCell>> made;
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                               const NSIndexPath& ip) override {
            auto cell =
                std::dynamic_pointer_cast<CountingCell>(table.dequeueReusableCellWithIdentifier("row"));
            if (!cell) {
                cell = std::make_shared<CountingCell>();
                made.push_back(cell);
            }
            cell->textLabel()->setText("row " + std::to_string(ip.row));
            return cell;
        }
    };
    auto source = std::make_shared<CountingSource>();
    source->sections = 1;
    auto table = UITableView::create(CGRectMake(0, 0, 375, 440));
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    for (const auto& cell : source->made) EXPECT_EQ(cell->prepared, 0);  // new cells need no preparing

    table->setContentOffset(CGPointMake(0, 44 * 20));
    int prepared = 0;
    for (const auto& cell : source->made) {
        prepared += cell->prepared;
        if (cell->prepared) {
            EXPECT_NE(cell->shownWhenPrepared, cell->textLabel()->text());  // prepared before reuse
        }
    }
    EXPECT_GE(prepared, 9);  // every row now on screen came back from the pool
}

// Rows that size themselves to their cell's constraints get their content's height, whether the cell makes
// its constraints when it is made or in updateConstraints once it has been configured.
TEST(TableView, SelfSizingRowsTakeTheirCellsHeightWhereverItsConstraintsAreMade) {
    struct TextCell : UITableViewCell {
        explicit TextCell(bool later) : UITableViewCell(UITableViewCellStyle::Default, "text"), later(later) {
            text->setFont(UIFont::systemFontOfSize(14));
            text->setNumberOfLines(0);
            contentView()->addSubview(text);
            if (!later) makeText();
        }
        void makeText() {
            auto content = contentView();
            text->remakeConstraints([&](ConstraintMaker& make) {
                make.left().top().equalTo(content).offset(10);
                make.right().bottom().equalTo(content).offset(-10);
            });
        }
        void updateConstraints() override {
            if (later) makeText();
            UITableViewCell::updateConstraints();
        }
        bool later;
        std::shared_ptr<UILabel> text = UILabel::create();
    };
    struct TextSource : Source {
        bool later = false;
        std::vector<std::string> texts;
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                               const NSIndexPath& ip) override {
            auto cell = std::dynamic_pointer_cast<TextCell>(table.dequeueReusableCellWithIdentifier("text"));
            if (!cell) cell = std::make_shared<TextCell>(later);
            cell->text->setText(texts[std::size_t(ip.row)]);
            cell->setNeedsUpdateConstraints();  // as a configured cell asks for its constraints again
            return cell;
        }
        CGFloat heightForHeaderInSection(UITableView&, long) override { return 0; }
    };
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "constraints in updateConstraints" : "constraints when made");
        auto source = std::make_shared<TextSource>();
        source->later = later;
        source->sections = 1;
        source->texts = {"一行",
                         std::string(60, 'x') + " " + std::string(60, 'y') + " " + std::string(60, 'z')};
        source->rows = long(source->texts.size());
        auto table = UITableView::create(CGRectMake(0, 0, 375, 440));
        table->setEstimatedRowHeight(65);
        table->setRowHeight(UITableViewAutomaticDimension);
        table->setDataSource(source);
        table->setDelegate(source);
        table->reloadData();
        table->layoutIfNeeded();
        auto probe = UILabel::create();
        probe->setFont(UIFont::systemFontOfSize(14));
        probe->setNumberOfLines(0);
        for (long row = 0; row < source->rows; ++row) {
            probe->setText(source->texts[std::size_t(row)]);
            const CGFloat text = probe->intrinsicContentSizeForWidth(375 - 20).height;
            EXPECT_NEAR(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).size.height,
                        text + 20, 1)
                << "row " << row;
        }
    }
}

namespace {
// A screen's list: its rows are read with at(), so a row it no longer holds throws, as a screen's own
// vector would. Heights come from the delegate, which reads the list the same way.
class ListSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::vector<std::string>> list;

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(list.size()); }
    long numberOfRowsInSection(UITableView&, long section) override {
        return static_cast<long>(list.at(static_cast<std::size_t>(section)).size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& ip) override {
        const std::string& text = row(ip);
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText(text);
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        row(ip);
        return 44;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, long s) override {
        return "section " + std::to_string(s);
    }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 30; }

    const std::string& row(const NSIndexPath& ip) const {
        return list.at(static_cast<std::size_t>(ip.section)).at(static_cast<std::size_t>(ip.row));
    }
    static std::vector<std::vector<std::string>> make(const std::string& name, long sections, long rows) {
        std::vector<std::vector<std::string>> list(static_cast<std::size_t>(sections));
        for (long s = 0; s < sections; ++s)
            for (long r = 0; r < rows; ++r)
                list[static_cast<std::size_t>(s)].push_back(name + " " + std::to_string(s) + "." +
                                                            std::to_string(r));
        return list;
    }
};

// The content height of `list` under a table header and footer: 30 per section header, 44 per row.
CGFloat listHeight(const std::vector<std::vector<std::string>>& list, CGFloat header, CGFloat footer) {
    CGFloat height = header + footer;
    for (const auto& section : list) height += 30 + 44 * static_cast<CGFloat>(section.size());
    return height;
}

// The rows of `list` that lie in [top, bottom) below a table header `header` tall.
std::set<NSIndexPath> rowsBetween(const std::vector<std::vector<std::string>>& list, CGFloat header,
                                  CGFloat top, CGFloat bottom) {
    std::set<NSIndexPath> rows;
    CGFloat y = header;
    for (std::size_t s = 0; s < list.size(); ++s) {
        y += 30;
        for (std::size_t r = 0; r < list[s].size(); ++r, y += 44)
            if (y + 44 > top && y < bottom) rows.insert({static_cast<long>(s), static_cast<long>(r)});
    }
    return rows;
}
}  // namespace

// A screen puts its new, shorter list in place and sets its table header or footer (or the table is
// resized) before it reloads: the layout that follows at once never asks for a row the list no longer
// holds, shows only rows it holds, and the reload then lays the table out as for that list from the start.
TEST(TableView, AListThatShrankBeforeItsReloadIsNeverAskedForARowItNoLongerHolds) {
    enum class Place { Top, Middle, End };
    struct Shrink {
        const char* name;
        long fromSections;    // the old list's, of 20 rows each
        long sections, rows;  // the new list's
    };
    struct Edge {
        const char* name;
        CGFloat header, footer, tableHeight;  // the changed sizes
    };
    const CGFloat kHeader = 120, kFooter = 80, kTableHeight = 440;
    const Shrink shrinks[] = {{"to nothing", 3, 0, 0},
                              {"to fewer sections", 3, 1, 20},
                              {"to fewer rows", 3, 3, 2},
                              {"one section, to fewer rows", 1, 1, 2}};
    const Edge edges[] = {{"header taller", 400, kFooter, kTableHeight},
                          {"header shorter", 10, kFooter, kTableHeight},
                          {"footer taller", kHeader, 400, kTableHeight},
                          {"footer shorter", kHeader, 10, kTableHeight},
                          {"table taller", kHeader, kFooter, 600}};
    for (Place place : {Place::Top, Place::Middle, Place::End}) {
        for (const Shrink& shrink : shrinks) {
            for (const Edge& edge : edges) {
                SCOPED_TRACE(std::string(place == Place::Top      ? "top"
                                         : place == Place::Middle ? "middle"
                                                                  : "end") +
                             ", " + shrink.name + ", " + edge.name);
                auto source = std::make_shared<ListSource>();
                source->list = ListSource::make("old", shrink.fromSections, 20);
                auto table = UITableView::create(CGRectMake(0, 0, 375, kTableHeight));
                auto header = UIView::create(CGRectMake(0, 0, 375, kHeader));
                auto footer = UIView::create(CGRectMake(0, 0, 375, kFooter));
                table->setDataSource(source);
                table->setDelegate(source);
                table->setTableHeaderView(header);
                table->setTableFooterView(footer);
                table->reloadData();
                ASSERT_EQ(table->contentSize().height, listHeight(source->list, kHeader, kFooter));
                const CGFloat end = table->contentSize().height - kTableHeight;
                table->setContentOffset(CGPointMake(0, place == Place::Top      ? 0
                                                       : place == Place::Middle ? std::round(end / 2)
                                                                                : end));

                source->list = ListSource::make("new", shrink.sections, shrink.rows);
                EXPECT_NO_THROW({
                    if (edge.header != kHeader) {
                        header->setFrame(CGRectMake(0, 0, 375, edge.header));
                        table->setTableHeaderView(header);
                    }
                    if (edge.footer != kFooter) {
                        footer->setFrame(CGRectMake(0, 0, 375, edge.footer));
                        table->setTableFooterView(footer);
                    }
                    if (edge.tableHeight != kTableHeight)
                        static_cast<UIView&>(*table).setFrame(CGRectMake(0, 0, 375, edge.tableHeight));
                    for (const NSIndexPath& ip : table->indexPathsForVisibleRows())
                        EXPECT_EQ(table->cellForRowAtIndexPath(ip)->textLabel()->text(), source->row(ip));
                    table->reloadData();
                });

                const CGFloat height = listHeight(source->list, edge.header, edge.footer);
                EXPECT_EQ(table->contentSize().height, height);
                const CGFloat offset = table->contentOffset().y;
                EXPECT_GE(offset, 0);
                EXPECT_LE(offset, std::max<CGFloat>(0, height - edge.tableHeight));
                const auto visible = table->indexPathsForVisibleRows();
                EXPECT_EQ(std::set<NSIndexPath>(visible.begin(), visible.end()),
                          rowsBetween(source->list, edge.header, offset, offset + edge.tableHeight));
                for (const NSIndexPath& ip : visible) {
                    EXPECT_EQ(table->cellForRowAtIndexPath(ip)->textLabel()->text(), source->row(ip));
                    EXPECT_EQ(table->rectForRowAtIndexPath(ip).origin.y,
                              edge.header + 30 * static_cast<CGFloat>(ip.section + 1) +
                                  44 * static_cast<CGFloat>(ip.section * shrink.rows + ip.row));
                }
                EXPECT_EQ(table->tableFooterView()->frame().origin.y, height - edge.footer);
            }
        }
    }
}

// A tap that lands on a row the list has just dropped, before its reload (a list of 20 rows shrunk to 2, a
// tap on row 5), selects nothing and tells the delegate nothing; a row the list still holds is chosen as
// usual.
TEST(TableView, ATapOnARowTheListNoLongerHoldsSelectsNothing) {
    struct Chosen : ListSource {
        std::vector<NSIndexPath> selected;
        void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
            row(ip);
            selected.push_back(ip);
        }
    };
    auto source = std::make_shared<Chosen>();
    source->list = ListSource::make("old", 1, 20);
    auto table = UITableView::create(CGRectMake(0, 0, 375, 440));
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    table->layoutIfNeeded();

    source->list = ListSource::make("new", 1, 2);
    EXPECT_NO_THROW(table->tapRowAtIndexPath({0, 5}));
    EXPECT_TRUE(source->selected.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());

    EXPECT_NO_THROW(table->tapRowAtIndexPath({0, 1}));
    EXPECT_EQ(source->selected, (std::vector<NSIndexPath>{{0, 1}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (std::optional<NSIndexPath>(NSIndexPath{0, 1})));
}

// The layout engine's kept relations: a change deep in one subtree rebuilds only what it touches, and the
// frames it gives are those a solve from nothing gives.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "LayoutEngine.h"
#include "UIApplication.h"
#include "UILabel.h"
#include "UIView.h"

// The application's layout engine, whose counts and oracle the tests read.
inline LayoutEngine& layoutEngine() {
    // The engine is shared by the whole application and its counts run on from test to test, so a
    // test takes a count before a step and compares the difference.
    return UIApplication::sharedApplication().layoutEngine();
}

namespace {

// A column of cards of fixed height; each card holds a title and a panel, the panel a name label, a
// leaf placed after the name, a badge, a wrapping note, and a frame-placed holder with a view pinned to it.
struct Card {
    // The views are made here but joined and constrained by Column; a Card on its own has no tree.
    std::shared_ptr<UIView> card = UIView::create(), panel = UIView::create(), leaf = UIView::create(),
                            badge = UIView::create(), pinned = UIView::create();
    std::shared_ptr<UIView> holder = UIView::create(CGRectMake(200, 40, 60, 60));
    std::shared_ptr<UILabel> title = UILabel::create(), name = UILabel::create(), note = UILabel::create();
};

struct Column {
    static constexpr int kCards = 4;
    std::shared_ptr<UIView> root = UIView::create(CGRectMake(0, 0, 400, 1000));
    // Four default cards, as an int cannot become a Card and the braces fall back to the size
    // constructor. The vector is not resized later, so references to its elements stay good.
    std::vector<Card> cards{kCards};
    std::uint64_t fullBuild = 0;  // relations built by the first pass

    Column() {
        std::shared_ptr<UIView> previous;
        for (int i = 0; i < kCards; ++i) {
            Card& c = cards[std::size_t(i)];
            // The views are joined into one tree before any constraint is made, so both views of
            // each constraint already have a common ancestor.
            root->addSubview(c.card);
            c.card->addSubview(c.title);
            c.card->addSubview(c.panel);
            for (const auto& v : {c.name, c.note}) c.panel->addSubview(v);
            for (const auto& v : {c.leaf, c.badge, c.holder}) c.panel->addSubview(v);
            c.holder->addSubview(c.pinned);
            c.title->setText("卡片 " + std::to_string(i + 1));
            c.name->setText("名字");
            c.note->setNumberOfLines(0);
            c.note->setText("短的说明");
            // Each card is 380 wide (400 less 10 on either side) and hangs on the one above,
            // giving tops at 10, 240, 470 and 700. The cards are thereby linked, which makes it
            // worth testing that a change in one stays there.
            c.card->makeConstraints([&](ConstraintMaker& make) {
                make.left().right().equalTo(root).insets(UIEdgeInsetsMake(0, 10, 0, 10));
                if (previous)
                    make.top().equalTo(previous, Attribute::Bottom).offset(10);
                else
                    make.top().equalTo(root).offset(10);
                make.height().equalTo(220);
            });
            c.title->makeConstraints(
                [&](ConstraintMaker& make) { make.left().top().equalTo(c.card).offset(12); });
            // The panel is 356 wide (380 - 24) and has no height of its own: it takes what is left
            // between the title and the card's lower edge.
            c.panel->makeConstraints([&](ConstraintMaker& make) {
                make.left().right().equalTo(c.card).insets(UIEdgeInsetsMake(0, 12, 0, 12));
                make.top().equalTo(c.title, Attribute::Bottom).offset(8);
                make.bottom().equalTo(c.card).offset(-12);
            });
            // No width or height is given, so the size comes from the text. A new text therefore
            // changes the label's right edge and moves the leaf that hangs on it.
            c.name->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(c.panel).offset(8);
                make.top().equalTo(c.panel).offset(8);
            });
            c.leaf->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(c.name, Attribute::Right).offset(8);
                make.top().equalTo(c.panel).offset(6);
                // Two widths that cannot both hold. The stronger one gives 40; when it is removed
                // or deactivated, the weaker one takes over and gives 60, which is how two of the
                // cases see their effect.
                make.width().equalTo(40).priority(750);
                make.width().equalTo(60).priority(500);
                make.height().equalTo(30);
            });
            c.badge->makeConstraints([&](ConstraintMaker& make) {
                make.right().equalTo(c.panel).offset(-8);
                // Weaker than required, so that a case can add a required bottom: with the height
                // fixed at 20, the top is then the constraint that gives way.
                make.top().equalTo(c.panel).offset(6).priority(500);
                make.size().equalTo(CGSizeMake(20, 20));
            });
            c.note->makeConstraints([&](ConstraintMaker& make) {
                // The note is 356 - 8 - 150 = 198 wide with no fixed height, so a long text has to
                // wrap and make it taller.
                make.left().right().equalTo(c.panel).insets(UIEdgeInsetsMake(0, 8, 0, 150));
                make.top().equalTo(c.leaf, Attribute::Bottom).offset(4);
            });
            c.pinned->makeConstraints([&](ConstraintMaker& make) {
                make.left().top().equalTo(c.holder).offset(4);
                // With the holder 60 wide this gives 52. The holder is placed by its frame, so a
                // new frame has to reach this view through the constraint.
                make.width().equalTo(c.holder).offset(-8);
                make.height().equalTo(10);
            });
            previous = c.card;
        }
        root->layoutIfNeeded();  // from nothing: nothing kept yet
        // The first change builds the tree's relations, all of them; later changes rebuild what they touch.
        std::uint64_t before = layoutEngine().builtRelationCount();
        root->setNeedsUpdateConstraints();
        root->layoutIfNeeded();
        // The yardstick for later changes: a quarter of this number is one card's share.
        fullBuild = layoutEngine().builtRelationCount() - before;
    }

    // Frames are in each superview's coordinates and keyed by view, so two snapshots are equal
    // only if the same views are in the tree with identical frames. A view taken out of the tree
    // drops out of the map.
    std::map<const UIView*, CGRect> frames() const {
        std::map<const UIView*, CGRect> out;
        std::function<void(const UIView&)> walk = [&](const UIView& v) {
            out[&v] = v.frame();
            for (const auto& sub : v.subviews()) walk(*sub);
        };
        walk(*root);
        return out;
    }
};

// Both keys are needed, since the leaf has two width constraints that differ in priority alone.
// Gives null when nothing matches; the exact comparison works because the priorities are small
// whole numbers.
std::shared_ptr<LayoutConstraint> constraintOf(const UIView& view, Attribute attribute, float priority) {
    for (const auto& c : view.installedConstraints())
        if (c->firstAttribute() == attribute && c->priority() == priority) return c;
    return nullptr;
}

TEST(LayoutEngine, AChangeDeepInOneCardRebuildsOnlyThatCardAndMatchesASolveFromNothing) {
    struct Case {
        const char* name;
        std::function<void(Card&)> change;
        std::function<void(const Card&)> check;  // the change took effect
    };
    // Each change comes with a check of its visible effect, as a change that did nothing would
    // pass the other comparisons. For the new holder frame, for instance, the pinned view must
    // become 90 - 8 = 82 wide.
    const std::vector<Case> cases = {
        {"a constant changed",
         [](Card& c) {
             // Alters the constant of the top constraint already there, from 6 to 14, and leaves
             // the leaf's other constraints as they were.
             c.leaf->updateConstraints(
                 [&](ConstraintMaker& make) { make.top().equalTo(c.panel).offset(14); });
         },
         [](const Card& c) { EXPECT_EQ(c.leaf->frame().origin.y, 14); }},
        {"a constraint added",
         [](Card& c) {
             // Adds to the constraints already there. The new bottom is required and the top has
             // priority 500, so the badge leaves the top and settles 6 above the panel's lower
             // edge.
             c.badge->makeConstraints(
                 [&](ConstraintMaker& make) { make.bottom().equalTo(c.panel).offset(-6); });
         },
         [](const Card& c) {
             EXPECT_EQ(CGRectGetMaxY(c.badge->frame()), c.panel->bounds().size.height - 6);
         }},
        {"a constraint removed",
         [](Card& c) { c.leaf->removeConstraint(constraintOf(*c.leaf, Attribute::Width, 750)); },
         [](const Card& c) { EXPECT_EQ(c.leaf->frame().size.width, 60); }},
        {"a constraint deactivated",
         [](Card& c) { constraintOf(*c.leaf, Attribute::Width, 750)->setActive(false); },
         [](const Card& c) { EXPECT_EQ(c.leaf->frame().size.width, 60); }},
        {"a frame set", [](Card& c) { c.holder->setFrame(CGRectMake(150, 30, 90, 50)); },
         [](const Card& c) { EXPECT_EQ(c.pinned->frame(), CGRectMake(4, 4, 82, 10)); }},
        {"an intrinsic size changed by new text", [](Card& c) { c.name->setText("一个长得多的名字"); },
         [](const Card& c) { EXPECT_EQ(c.leaf->frame().origin.x, CGRectGetMaxX(c.name->frame()) + 8); }},
        {"wrapping text grew a line",
         [](Card& c) { c.note->setText("一段长得多的说明，长到要在这张卡片里折成好几行才能放下"); },
         [](const Card& c) { EXPECT_GT(c.note->frame().size.height, 2 * c.name->frame().size.height); }},
        {"a view removed", [](Card& c) { c.name->removeFromSuperview(); },
         [](const Card& c) { EXPECT_EQ(c.leaf->frame().origin.x, 0); }},  // nothing places it across now
        {"a view added",
         [](Card& c) {
             auto extra = UIView::create();
             c.panel->addSubview(extra);
             extra->makeConstraints([&](ConstraintMaker& make) {
                 make.left().equalTo(c.leaf, Attribute::Right).offset(4);
                 make.top().equalTo(c.leaf);
                 make.size().equalTo(CGSizeMake(10, 10));
             });
         },
         [](const Card& c) {
             // The new view is local to the change, so it is found again as the panel's last
             // subview. It shares the leaf's top, hence the 6.
             const auto& extra = c.panel->subviews().back();
             EXPECT_EQ(extra->frame(), CGRectMake(CGRectGetMaxX(c.leaf->frame()) + 4, 6, 10, 10));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Built anew for each case, so the changes do not pile up and the relation count starts
        // from a settled tree.
        Column column;
        ASSERT_GT(column.fullBuild, 0u);
        // The third card has a card above it and one below, so effects leaking in either direction
        // would show.
        Card& changed = column.cards[2];
        std::map<const UIView*, CGRect> untouched;
        for (std::size_t i = 0; i < column.cards.size(); ++i)
            if (i != 2) untouched[column.cards[i].note.get()] = column.cards[i].note->frame();

        std::uint64_t before = layoutEngine().builtRelationCount();
        test.change(changed);
        column.root->layoutIfNeeded();
        // Less than one card's share of the whole tree's relations (a removal may rebuild none).
        EXPECT_LT(layoutEngine().builtRelationCount() - before, column.fullBuild / Column::kCards);
        test.check(changed);
        for (const auto& [view, frame] : untouched) EXPECT_EQ(view->frame(), frame);

        std::map<const UIView*, CGRect> incremental = column.frames();
        // Makes the next pass solve from nothing. Its frames must equal the incremental ones
        // exactly, with no tolerance, since the same tree is solved by both ways.
        UIView::markLayoutChanged();
        column.root->layoutIfNeeded();
        EXPECT_EQ(column.frames(), incremental);
    }
}

TEST(LayoutEngine, APassWithNothingChangedRebuildsNothing) {
    Column column;
    std::uint64_t before = layoutEngine().builtRelationCount();
    // Two counts are watched: relations might be kept while a system is still solved again, and
    // this test rules out both.
    std::uint64_t solved = layoutEngine().solvedSystemCount();
    auto frames = column.frames();
    // Asks for a pass at the root and deep inside a card without touching any constraint, text or
    // frame.
    column.root->setNeedsLayout();
    column.cards[1].name->setNeedsLayout();
    column.root->layoutIfNeeded();
    EXPECT_EQ(layoutEngine().builtRelationCount(), before);
    EXPECT_EQ(layoutEngine().solvedSystemCount(), solved);
    EXPECT_EQ(column.frames(), frames);
}

TEST(LayoutEngine, AViewMovedToAnotherCardIsPlacedByItsNewConstraintsAndTheOldCardForgetsIt) {
    Column column;
    Card& from = column.cards[0];
    Card& to = column.cards[3];
    to.panel->addSubview(from.badge);  // its constraints still name its old panel: placed across cards
    column.root->layoutIfNeeded();
    // No frames are written out for this odd arrangement; what is required is that the incremental
    // pass and the solve from nothing agree on it.
    auto incremental = column.frames();
    UIView::markLayoutChanged();
    column.root->layoutIfNeeded();
    EXPECT_EQ(column.frames(), incremental);

    from.panel->addSubview(from.badge);  // back: its constraints apply again
    column.root->layoutIfNeeded();
    // Right edge 8 inside the panel and 20 wide, so x is the panel's width less 28: 356 - 28 =
    // 328. The top of 6 holds again, as nothing opposes it.
    EXPECT_EQ(from.badge->frame(), CGRectMake(from.panel->bounds().size.width - 28, 6, 20, 20));
    incremental = column.frames();
    UIView::markLayoutChanged();
    column.root->layoutIfNeeded();
    EXPECT_EQ(column.frames(), incremental);
}

// A list's rows stacked top to bottom: every row's place depends on all the rows above it, in one system.
struct Stack {
    // Long enough to make one deep chain. The rows end at 16602.5, well inside the root's height
    // of 30000.
    static constexpr int kRows = 400;
    std::shared_ptr<UIView> root = UIView::create(CGRectMake(0, 0, 375, 30000));
    std::vector<std::shared_ptr<UIView>> rows;
    std::vector<std::shared_ptr<UILabel>> labels;

    Stack() {
        std::shared_ptr<UIView> previous;
        for (int i = 0; i < kRows; ++i) {
            auto row = UIView::create();
            auto label = UILabel::create();
            root->addSubview(row);
            row->addSubview(label);
            label->setText("第" + std::to_string(i + 1) + "行");
            row->makeConstraints([&](ConstraintMaker& make) {
                make.left().right().equalTo(root);
                if (previous)
                    make.top().equalTo(previous, Attribute::Bottom).offset(0.5);
                else
                    make.top().equalTo(root).offset(4);
                // Heights repeat as 40, 41, 42, so a row given its neighbour's height shows up in
                // the frames.
                make.height().equalTo(40 + i % 3);
            });
            label->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(row).offset(12);
                make.centerY().equalTo(row);
            });
            rows.push_back(row);
            labels.push_back(label);
            previous = row;
        }
        root->layoutIfNeeded();
    }

    // Where row `k` starts when rows [0, k) have the given heights.
    static CGFloat topOf(int k) {
        // Counts the gap after each row as well, so topOf(3) is 4 + 40.5 + 41.5 + 42.5 = 128.5.
        // For k equal to kRows it is half a point beyond the last row's lower edge.
        CGFloat y = 4;
        for (int i = 0; i < k; ++i) y += 40 + i % 3 + 0.5;
        return y;
    }

    std::map<const UIView*, CGRect> frames() const {
        std::map<const UIView*, CGRect> out;
        for (const auto& row : rows) out[row.get()] = row->frame();
        for (const auto& label : labels) out[label.get()] = label->frame();
        return out;
    }
};

TEST(LayoutEngine, ALongStackOfRowsIsPlacedRowByRowAndAChangeGivesTheFramesOfASolveFromNothing) {
    struct Case {
        const char* name;
        std::function<void(Stack&)> change;
        std::function<void(const Stack&)> check;  // the change took effect
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Stack&) {},
         [](const Stack& s) {
             // The first two rows, one in the middle and the last: an error that builds up along
             // the chain is largest at the end.
             for (int k : {0, 1, 199, Stack::kRows - 1})
                 EXPECT_EQ(s.rows[std::size_t(k)]->frame(), CGRectMake(0, Stack::topOf(k), 375, 40 + k % 3));
         }},
        {"a row in the middle grew",
         [](Stack& s) {
             // Row 200 was 42 high (200 % 3 is 2), so every row below it must move down by 48.
             s.rows[200]->updateConstraints([](ConstraintMaker& make) { make.height().equalTo(90); });
         },
         [](const Stack& s) {
             // topOf(200) stops before row 200, so the new height and the gap after it are added
             // by hand.
             EXPECT_EQ(s.rows[201]->frame().origin.y, Stack::topOf(200) + 90 + 0.5);
             EXPECT_EQ(CGRectGetMaxY(s.rows[Stack::kRows - 1]->frame()),
                       Stack::topOf(Stack::kRows) - 0.5 + 90 - (40 + 200 % 3));
         }},
        {"the first row moved down",
         [](Stack& s) {
             // The offset goes from 4 to 30. The whole stack hangs on this row, so the last row
             // must move by the same 26.
             s.rows[0]->updateConstraints(
                 [&](ConstraintMaker& make) { make.top().equalTo(s.root).offset(30); });
         },
         [](const Stack& s) {
             EXPECT_EQ(s.rows[Stack::kRows - 1]->frame().origin.y, Stack::topOf(Stack::kRows - 1) + 26);
         }},
        {"a label near the end got a longer text",
         [](Stack& s) { s.labels[390]->setText("第三百九十一行，长得多的一行字"); },
         [](const Stack& s) {
             EXPECT_GT(s.labels[390]->frame().size.width, 2 * s.labels[389]->frame().size.width);
         }},
        {"a row added at the end",
         [](Stack& s) {
             auto extra = UIView::create();
             s.root->addSubview(extra);
             extra->makeConstraints([&](ConstraintMaker& make) {
                 make.left().right().equalTo(s.root);
                 // No gap here, so the new row starts right at the last row's lower edge,
                 // topOf(kRows) less the half point.
                 make.top().equalTo(s.rows.back(), Attribute::Bottom);
                 make.height().equalTo(10);
             });
             // Put in the list so that the check finds it and frames() includes it in the
             // comparison below.
             s.rows.push_back(extra);
         },
         [](const Stack& s) {
             EXPECT_EQ(s.rows.back()->frame().origin.y, Stack::topOf(Stack::kRows) - 0.5);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Stack stack;
        test.change(stack);
        stack.root->layoutIfNeeded();
        test.check(stack);
        // A label's frame is in its row's coordinates, so its middle is half the row's height
        // wherever the row stands: 20 for row 0, and 20.5 for rows 100 and 250, which are 41 high.
        for (int k : {0, 100, 250})  // each label centred in its row
            EXPECT_EQ(CGRectGetMidY(stack.labels[std::size_t(k)]->frame()),
                      stack.rows[std::size_t(k)]->bounds().size.height / 2);
        std::map<const UIView*, CGRect> incremental = stack.frames();
        UIView::markLayoutChanged();
        stack.root->layoutIfNeeded();
        EXPECT_EQ(stack.frames(), incremental);
    }
}

}  // namespace

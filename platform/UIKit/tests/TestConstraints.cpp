// The constraint builder and solver: a table of layouts, intrinsic sizes, priorities and conflicts.
#include <gtest/gtest.h>

#include "ConstraintMaker.h"
#include "LayoutEngine.h"
#include "Log.h"
#include "UIApplication.h"
#include "UILabel.h"
#include "UIView.h"

// The application's layout engine, whose counts and oracle the tests read.
inline LayoutEngine& layoutEngine() {
    return UIApplication::sharedApplication().layoutEngine();
}

namespace {

// A fresh hierarchy for one layout. Only the root has a size of its own; the frames of the three
// subviews must come from constraints or, for the label, from its content.
struct Scene {
    std::shared_ptr<UIView> root = UIView::create(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIView> a = UIView::create();
    std::shared_ptr<UIView> b = UIView::create();
    std::shared_ptr<UILabel> label = UILabel::create();
    Scene() {
        root->addSubview(a);
        root->addSubview(b);
        root->addSubview(label);
        // Four characters, each 17 points wide at this font size, give the intrinsic width of 68
        // that the expected frames below use.
        label->setText("考试成绩");
        label->setFont(UIFont::systemFontOfSize(17));
    }
};

TEST(Constraints, TableOfLayouts) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        // The view is looked up through a function because the scene it belongs to does not exist
        // until the loop runs the case.
        std::function<std::shared_ptr<UIView>(Scene&)> subject;
        CGRect expected;
    };
    std::vector<Case> cases = {
        {"edges with insets",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 // Insets are top, left, bottom, right, and shrink the view inwards on each side:
                 // width 375 - 20 - 40 = 315, height 667 - 10 - 30 = 627.
                 make.edges().equalTo(s.root).insets(UIEdgeInsetsMake(10, 20, 30, 40));
             });
         },
         [](Scene& s) { return s.a; }, CGRectMake(20, 10, 315, 627)},
        {"pinned edges with offsets and a fixed size",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 // Offsets are added to the target's edge, so moving inwards from the right or
                 // bottom needs a negative one. The right edge is 375 - 15 = 360, which puts x at
                 // 260; the bottom is 647, which puts y at 603.
                 make.right().equalTo(s.root).offset(-15);
                 make.bottom().equalTo(s.root).offset(-20);
                 make.width().equalTo(100);
                 make.height().equalTo(44);
             });
         },
         [](Scene& s) { return s.a; }, CGRectMake(260, 603, 100, 44)},
        {"centred",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 // (375 - 100) / 2 = 137.5 and (667 - 50) / 2 = 308.5: the half points must
                 // survive, so frames are not rounded to whole points.
                 make.center().equalTo(s.root);
                 make.size().equalTo(CGSizeMake(100, 50));
             });
         },
         [](Scene& s) { return s.a; }, CGRectMake(137.5, 308.5, 100, 50)},
        {"chained siblings",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 make.left().top().equalTo(s.root).offset(10);
                 make.width().height().equalTo(40);
             });
             s.b->makeConstraints([&](ConstraintMaker& make) {
                 // The first view ends at 10 + 40 = 50, so this one starts at 60. Its right edge
                 // is 365, and the width of 305 follows from the two edges without being stated.
                 make.left().equalTo(s.a, Attribute::Right).offset(10);
                 // With no attribute named, the target's matching one is used: top to top here,
                 // height to height below.
                 make.top().equalTo(s.a);
                 make.right().equalTo(s.root).offset(-10);
                 make.height().equalTo(s.a).multipliedBy(0.5);
             });
         },
         [](Scene& s) { return s.b; }, CGRectMake(60, 10, 305, 20)},
        {"at-most width wins over a wider wish",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 make.left().top().equalTo(s.root);
                 make.height().equalTo(10);
                 make.width().lessThanOrEqualTo(200);
                 // The cap has no priority given and so is required, while this wish may be
                 // broken. It still pulls the width as far as the cap allows, to 200 rather than
                 // to some smaller value.
                 make.width().equalTo(300).priority(500);
             });
         },
         [](Scene& s) { return s.a; }, CGRectMake(0, 0, 200, 10)},
        {"label takes its intrinsic size",
         [](Scene& s) {
             s.label->makeConstraints([&](ConstraintMaker& make) {
                 // Only the position is given; width and height must come from the label's
                 // intrinsic size, 68 by 25.
                 make.left().equalTo(s.root).offset(15);
                 make.top().equalTo(s.root).offset(20);
             });
         },
         [](Scene& s) { return s.label; }, CGRectMake(15, 20, 68, 25)},
        {"priorities decide a conflict",
         [](Scene& s) {
             s.a->makeConstraints([&](ConstraintMaker& make) {
                 make.left().top().equalTo(s.root);
                 make.height().equalTo(10);
                 // The stronger wish is met in full and the weaker one dropped; the result is 120,
                 // not a value between 120 and 80.
                 make.width().equalTo(120).priority(750);
                 make.width().equalTo(80).priority(250);
             });
         },
         [](Scene& s) { return s.a; }, CGRectMake(0, 0, 120, 10)},
        {"equal width to a sibling, trailing chain",
         [](Scene& s) {
             // The width is left open on purpose. It is settled only by the sibling: the second
             // view starts where this one ends, reaches 375 and has the same width, so 2w = 375
             // and w = 187.5.
             s.a->makeConstraints([&](ConstraintMaker& make) { make.left().top().bottom().equalTo(s.root); });
             s.b->makeConstraints([&](ConstraintMaker& make) {
                 make.left().equalTo(s.a, Attribute::Right);
                 make.right().top().bottom().equalTo(s.root);
                 make.width().equalTo(s.a);
             });
         },
         [](Scene& s) { return s.b; }, CGRectMake(187.5, 0, 187.5, 667)},
    };
    for (auto& c : cases) {
        // Each case gets its own scene, so constraints from one row of the table cannot affect the
        // next.
        Scene s;
        c.build(s);
        s.root->layoutIfNeeded();
        EXPECT_EQ(NSStringFromCGRect(c.subject(s)->frame()), NSStringFromCGRect(c.expected)) << c.name;
    }
}

TEST(Constraints, ConflictingRequiredConstraintIsLoggedAndBroken) {
    std::vector<std::string> lines;
    Log::setCapture([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Scene s;
    s.a->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(s.root);
        make.height().equalTo(10);
        // Both widths are required and cannot hold together. The one added first is kept, so the
        // order of these two lines decides the expected 100.
        make.width().equalTo(100);
        make.width().equalTo(50);  // contradicts the line above
    });
    s.root->layoutIfNeeded();
    Log::setCapture(nullptr);
    EXPECT_EQ(s.a->frame().size.width, 100);
    bool logged = false;
    // The log may hold other lines as well, so one match anywhere is enough.
    for (const auto& line : lines) logged |= line.find("unable to satisfy") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Constraints, UpdateRemakeAndWrappingLabel) {
    Scene s;
    s.a->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(s.root);
        make.width().height().equalTo(40);
    });
    s.root->layoutIfNeeded();
    // The update finds the installed width and changes its constant from 40 to 90. Adding a second
    // width instead would conflict with the first.
    s.a->updateConstraints([&](ConstraintMaker& make) { make.width().equalTo(90); });
    s.root->layoutIfNeeded();
    EXPECT_EQ(s.a->frame(), CGRectMake(0, 0, 90, 40));
    // A chained call such as left().top() installs one constraint per attribute, which makes four:
    // left, top, width and height.
    EXPECT_EQ(s.a->installedConstraints().size(), 4u);  // updated, not added
    // Remaking first drops the four old constraints; left at 0 would otherwise contradict left at
    // 5. An inset of 5 on each side leaves 365 by 657.
    s.a->remakeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(s.root).inset(5); });
    s.root->layoutIfNeeded();
    EXPECT_EQ(s.a->frame(), CGRectMake(5, 5, 365, 657));

    // A multi-line label wraps at the width its constraints give it, and its height follows.
    s.label->setNumberOfLines(0);
    // Twenty characters of 17 points each: a width of 85 holds five to a line, so the text takes
    // four lines.
    s.label->setText("一二三四五六七八九十一二三四五六七八九十");
    s.label->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(s.root).offset(10);
        make.width().equalTo(85);
        make.top().equalTo(s.root);
    });
    s.root->layoutIfNeeded();
    EXPECT_EQ(s.label->frame().size.width, 85);
    // The label rounds its height up to a whole point. The small subtraction keeps floating-point
    // noise just above a whole number from adding another point.
    EXPECT_EQ(s.label->frame().size.height, std::ceil(4 * UIFont::systemFontOfSize(17)->lineHeight() - 1e-6));
}

TEST(Constraints, FittingSizeAndDistribution) {
    // A container sized by its content: the fitting height follows the label inside it.
    auto header = UIView::create();
    auto label = UILabel::create();
    label->setText("标题");
    header->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        // The label is pinned 12 from the top and 12 from the bottom, so the container's height is
        // the label's plus 24. Without the bottom constraint nothing would tie the height to the
        // content.
        make.left().top().equalTo(header).offset(12);
        make.bottom().equalTo(header).offset(-12);
    });
    // The width of 375 is required at priority 1000, while the height of 0 has only 50 and gives
    // way to the label and its margins.
    CGSize fitting = header->systemLayoutSizeFittingSize(CGSizeMake(375, 0), 1000, 50);
    EXPECT_EQ(fitting.width, 375);
    EXPECT_EQ(fitting.height, 24 + label->intrinsicContentSize().height);

    auto root = UIView::create(CGRectMake(0, 0, 320, 100));
    std::vector<std::shared_ptr<UIView>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(UIView::create());
        root->addSubview(items.back());
        // These set only the vertical placement; x and width are left to the distribution call,
        // which needs the views to be in their common superview already.
        items.back()->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(root);
            make.height().equalTo(30);
        });
    }
    // Gaps are fixed at 10 and the ends at 15, so the items share what is left: (320 - 30 - 20) /
    // 3 = 90. Each item then starts 100 after the one before.
    distributeViewsAlongAxis(items, UILayoutConstraintAxis::Horizontal, 10, 15, 15);
    root->layoutIfNeeded();
    EXPECT_EQ(items[0]->frame(), CGRectMake(15, 0, 90, 30));
    EXPECT_EQ(items[1]->frame(), CGRectMake(115, 0, 90, 30));
    EXPECT_EQ(items[2]->frame(), CGRectMake(215, 0, 90, 30));

    auto row = UIView::create(CGRectMake(0, 0, 300, 50));
    std::vector<std::shared_ptr<UIView>> dots;
    for (int i = 0; i < 3; ++i) {
        dots.push_back(UIView::create());
        row->addSubview(dots.back());
        dots.back()->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(row);
            make.height().equalTo(10);
        });
    }
    // Here the length is fixed at 20 and the gaps take the rest: (300 - 20 - 3 * 20) / 2 = 110.
    // Each dot starts 130 after the one before: 10, 140, 270.
    distributeViewsAlongAxisWithFixedItemLength(dots, UILayoutConstraintAxis::Horizontal, 20, 10, 10);
    row->layoutIfNeeded();
    EXPECT_EQ(dots[0]->frame().origin.x, 10);
    EXPECT_EQ(dots[1]->frame().origin.x, 140);
    EXPECT_EQ(dots[2]->frame().origin.x, 270);
}

TEST(Constraints, LayoutSubviewsRunsAfterTheSolveAndUpdateConstraintsHookRuns) {
    // Overriding the hook without arguments would hide the base overload of the same name that
    // takes a builder, so the using line brings it back into scope.
    struct Panel : UIView {
        using UIView::updateConstraints;
        std::shared_ptr<UIView> box = UIView::create();
        int updates = 0;
        CGRect seen;
        Panel() { addSubview(box); }
        void updateConstraints() override {
            ++updates;
            // Remaking rather than making lets the hook run any number of times without piling up
            // duplicate constraints.
            box->remakeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(shared()).inset(4); });
        }
        // Records the child's frame at the moment of the call. It can only be 92 by 52, the
        // panel's 100 by 60 less 4 on each side, if the solved frames were applied beforehand.
        void layoutSubviews() override { seen = box->frame(); }
    };
    auto root = UIView::create(CGRectMake(0, 0, 200, 200));
    auto panel = std::make_shared<Panel>();
    root->addSubview(panel);
    panel->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(root);
        make.size().equalTo(CGSizeMake(100, 60));
    });
    root->layoutIfNeeded();
    EXPECT_EQ(panel->updates, 1);
    EXPECT_EQ(panel->seen, CGRectMake(4, 4, 92, 52));
}

TEST(Constraints, ViewsInDifferentContainersThatShareAnUnknownAreSolvedTogether) {
    // Two rows, each with its own box; the second box's width follows the first and is capped, so
    // the first box cannot have the width it prefers: the rows' relations must be solved as one.
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    auto row1 = UIView::create(), row2 = UIView::create();
    auto a = UIView::create(), b = UIView::create();
    root->addSubview(row1);
    root->addSubview(row2);
    row1->addSubview(a);
    row2->addSubview(b);
    auto title = UILabel::create();
    title->setFont(UIFont::systemFontOfSize(17));
    title->setText("考试成绩");
    row1->addSubview(title);
    row1->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(root);
        // The title starts 8 below the row's top and the row ends 8 below the title, so the row is
        // 8 + title height + 8 high and the second row moves down with it.
        make.bottom().equalTo(title).offset(8);  // the row's height comes from its label
    });
    row2->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(root);
        make.top().equalTo(row1, Attribute::Bottom);
        make.height().equalTo(50);
    });
    title->makeConstraints([&](ConstraintMaker& make) { make.left().top().equalTo(row1).offset(8); });
    a->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(title, Attribute::Right).offset(10);
        make.top().equalTo(row1);
        make.height().equalTo(10);
        make.width().greaterThanOrEqualTo(100);
        // The wish for 300 meets the cap of 200 on the other box, which has to be equally wide.
        // Both end at 200, still above the minimum of 100. Solved alone, this row would settle on
        // 300.
        make.width().equalTo(300).priority(500);
    });
    b->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(a);  // across the rows: in root's coordinates
        make.top().equalTo(row2).offset(5);
        make.height().equalTo(20);
        make.width().equalTo(a);
        make.width().lessThanOrEqualTo(200);
    });
    root->layoutIfNeeded();
    CGFloat rowHeight = 8 + title->intrinsicContentSize().height + 8;
    EXPECT_EQ(row1->frame(), CGRectMake(0, 0, 375, rowHeight));
    EXPECT_EQ(row2->frame(), CGRectMake(0, rowHeight, 375, 50));
    EXPECT_EQ(a->frame(), CGRectMake(8 + title->intrinsicContentSize().width + 10, 0, 200, 10));
    // Both rows start at x 0 in the root, so equal left edges there also mean equal x inside each
    // row. The y of 5 is relative to the second row.
    EXPECT_EQ(b->frame(), CGRectMake(a->frame().origin.x, 5, 200, 20));
}

TEST(Constraints, ConflictAcrossViewsKeepsTheEarlierAndLeavesOtherViewsAlone) {
    std::vector<std::string> lines;
    Log::setCapture([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Scene s;
    s.a->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(s.root);
        make.height().equalTo(10);
        make.width().equalTo(100);
    });
    s.b->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(s.a, Attribute::Right);
        make.top().equalTo(s.root).offset(30);
        make.height().equalTo(10);
        make.width().equalTo(s.a);
        make.width().equalTo(50);  // contradicts a's width through the line above; added later, so broken
    });
    // Shares no unknown with the two conflicting views, so it must keep its place and its
    // intrinsic size while their conflict is settled.
    s.label->makeConstraints([&](ConstraintMaker& make) { make.left().top().equalTo(s.root).offset(200); });
    s.root->layoutIfNeeded();
    Log::setCapture(nullptr);
    EXPECT_EQ(s.a->frame(), CGRectMake(0, 0, 100, 10));
    // The equality with the first view's width survives and the literal 50 is dropped, so this
    // view is 100 wide and starts at 100.
    EXPECT_EQ(s.b->frame(), CGRectMake(100, 30, 100, 10));
    EXPECT_EQ(s.label->frame(), CGRectMake(200, 200, 68, 25));
    int logged = 0;
    for (const auto& line : lines) logged += line.find("unable to satisfy") != std::string::npos;
    // One broken constraint gives exactly one report, even though two views take part in the
    // conflict.
    EXPECT_EQ(logged, 1);
}

TEST(Constraints, ChangeInOneSubtreeSolvesOnlyItsOwnSystem) {
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    auto left = UIView::create(), leftChild = UIView::create();
    auto right = UIView::create(), rightChild = UIView::create();
    root->addSubview(left);
    root->addSubview(right);
    left->addSubview(leftChild);
    right->addSubview(rightChild);
    // Unusual numbers, so that no other test has met these systems before.
    left->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(root).offset(11.5);
        make.width().height().equalTo(101.5);
    });
    leftChild->makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalTo(left).insets(UIEdgeInsetsMake(3.5, 3.5, 3.5, 3.5));
    });
    right->makeConstraints([&](ConstraintMaker& make) {
        // The offset applies to both attributes, so the top lies 11.5 above the root. That does no
        // harm here: only the card's size of 99.5 matters to its child.
        make.right().top().equalTo(root).offset(-11.5);
        make.width().height().equalTo(99.5);
    });
    // Replaces the child's four edges on each call, so that only the inset differs between one
    // layout and the next.
    auto placeRightChild = [&](CGFloat inset) {
        rightChild->remakeConstraints([&](ConstraintMaker& make) {
            make.edges().equalTo(right).insets(UIEdgeInsetsMake(inset, inset, inset, inset));
        });
    };
    placeRightChild(4.5);
    root->layoutIfNeeded();
    CGRect leftChildFrame = leftChild->frame();
    // The card is 101.5 wide and loses 3.5 on each side, which leaves 94.5.
    EXPECT_EQ(leftChildFrame, CGRectMake(3.5, 3.5, 94.5, 94.5));

    // The count runs on for the life of the engine, so the checks below compare it with this
    // starting value.
    std::uint64_t before = layoutEngine().solvedSystemCount();
    root->layoutIfNeeded();
    EXPECT_EQ(layoutEngine().solvedSystemCount(), before);  // nothing changed, nothing solved

    placeRightChild(6.5);
    root->layoutIfNeeded();
    // The right card's systems only (one per axis); the left card's stay as they were.
    EXPECT_EQ(layoutEngine().solvedSystemCount(), before + 2);
    // 99.5 less 6.5 on each side is 86.5.
    EXPECT_EQ(rightChild->frame(), CGRectMake(6.5, 6.5, 86.5, 86.5));
    EXPECT_EQ(leftChild->frame(), leftChildFrame);

    placeRightChild(4.5);  // back to systems solved before: answered without solving
    root->layoutIfNeeded();
    EXPECT_EQ(layoutEngine().solvedSystemCount(), before + 2);
    // An answer taken from earlier results must still be written to the views: the frame has to
    // change back to 99.5 - 9 = 90.5 although the count stays put.
    EXPECT_EQ(rightChild->frame(), CGRectMake(4.5, 4.5, 90.5, 90.5));
}

}  // namespace

// Hit testing, coordinate conversion and the tree's bookkeeping.
#include <gtest/gtest.h>

#include "UIView.h"
#include "UIWindow.h"

namespace {

// Checks how views find the one under a point, convert points between each other and keep their
// tree in order. The hit-test cases and the conversions start from the small tree built here: in
// root coordinates the child covers x 30 to 80 and y 110 to 160, while the overhang starts at
// (200, 280) and runs past the panel's corner at (220, 300). Each hit-test case changes its own
// fresh copy before asking. The last test builds a window of its own and counts the hooks called
// as a view is added, reordered, re-parented and removed.
struct Tree {
    std::shared_ptr<UIView> root = UIView::create(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIView> panel = UIView::create(CGRectMake(20, 100, 200, 200));
    std::shared_ptr<UIView> child = UIView::create(CGRectMake(10, 10, 50, 50));
    std::shared_ptr<UIView> overhang = UIView::create(CGRectMake(180, 180, 60, 60));  // sticks out of panel
    Tree() {
        root->addSubview(panel);
        panel->addSubview(child);
        panel->addSubview(overhang);
    }
};

TEST(HitTest, TableOfCases) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> setup;
        CGPoint point;         // in root coordinates
        const char* expected;  // "root", "panel", "child", "overhang", "none"
    };
    // For the scaled panel, doubling about its centre (120, 200) stretches it to x -80 to 320 and
    // y 0 to 400, so (250, 20) is (165, 10) in the panel's own coordinates, clear of both
    // subviews.
    std::vector<Case> cases = {
        {"child inside panel", [](Tree&) {}, {35, 115}, "child"},
        {"panel outside child", [](Tree&) {}, {120, 200}, "panel"},
        {"root outside panel", [](Tree&) {}, {5, 5}, "root"},
        {"overhang outside the panel's bounds is unreachable", [](Tree&) {}, {230, 330}, "root"},
        {"overhang inside the panel", [](Tree&) {}, {205, 290}, "overhang"},
        {"hidden child", [](Tree& t) { t.child->setHidden(true); }, {35, 115}, "panel"},
        {"nearly transparent child", [](Tree& t) { t.child->setAlpha(0.005); }, {35, 115}, "panel"},
        {"alpha 0.01 still hits", [](Tree& t) { t.child->setAlpha(0.01); }, {35, 115}, "child"},
        {"no interaction on child",
         [](Tree& t) { t.child->setUserInteractionEnabled(false); },
         {35, 115},
         "panel"},
        {"no interaction on panel blocks its subtree",
         [](Tree& t) { t.panel->setUserInteractionEnabled(false); },
         {35, 115},
         "root"},
        {"later sibling on top",
         [](Tree& t) { t.overhang->setFrame(CGRectMake(0, 0, 100, 100)); },
         {35, 115},
         "overhang"},
        {"brought to front",
         [](Tree& t) {
             // Moved here, the overhang covers the child at (35, 115) and, as the later sibling,
             // would take the hit; the reordering that follows gives it back to the child.
             t.overhang->setFrame(CGRectMake(0, 0, 100, 100));
             t.panel->bringSubviewToFront(t.child);
         },
         {35, 115},
         "child"},
        {"scaled panel grows",
         [](Tree& t) { t.panel->setTransform(CGAffineTransformMakeScale(2, 2)); },
         {250, 20},
         "panel"},
        {"outside everything", [](Tree&) {}, {400, 10}, "none"},
    };
    for (auto& c : cases) {
        // A new tree per case keeps a hidden or moved view from affecting the next one.
        Tree t;
        c.setup(t);
        auto hit = t.root->hitTest(c.point, nullptr);
        // A name makes a failure readable; "?" would mean a view that is none of the tree's four.
        std::string name = !hit                ? "none"
                           : hit == t.root     ? "root"
                           : hit == t.panel    ? "panel"
                           : hit == t.child    ? "child"
                           : hit == t.overhang ? "overhang"
                                               : "?";
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(CoordinateConversion, TableOfCases) {
    Tree t;
    auto scroller = UIView::create(CGRectMake(0, 400, 375, 200));
    auto content = UIView::create(CGRectMake(0, 0, 375, 1000));
    t.root->addSubview(scroller);
    scroller->addSubview(content);
    // The bounds origin shifts the subviews, not the scroller's own frame: content y 310 shows at
    // 310 - 300 + 400 = 410 in the root.
    scroller->setBounds(CGRectMake(0, 300, 375, 200));  // scrolled down by 300

    struct Case {
        const char* name;
        std::shared_ptr<UIView> from, to;
        CGPoint point, expected;
    };
    // For the sibling case, (5, 5) in the child is (15, 15) in the panel, and taking off the
    // overhang's origin of 180 leaves -165; a point outside the target is not clamped.
    std::vector<Case> cases = {
        {"child to root", t.child, t.root, {0, 0}, {30, 110}},
        {"root to child", t.root, t.child, {30, 110}, {0, 0}},
        {"child to sibling of parent", t.child, t.overhang, {5, 5}, {-165, -165}},
        {"scrolled content to root", content, t.root, {10, 310}, {10, 410}},
        {"root to scrolled content", t.root, content, {10, 410}, {10, 310}},
    };
    for (const auto& c : cases) {
        CGPoint p = c.from->convertPointToView(c.point, c.to);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.name;
        CGPoint back = c.from->convertPointFromView(p, c.to);
        EXPECT_NEAR(back.x, c.point.x, 1e-9) << c.name << " (round trip)";
        EXPECT_NEAR(back.y, c.point.y, 1e-9) << c.name << " (round trip)";
    }

    // A mirrored view (scale -1 on x) flips x around its centre.
    t.panel->setTransform(CGAffineTransformMakeScale(-1, 1));
    // The child's corner is at x 10 in the panel; mirrored about the centre at 100 it comes to
    // 190, and the panel's origin adds 20.
    CGPoint mirrored = t.child->convertPointToView({0, 0}, t.root);
    EXPECT_NEAR(mirrored.x, 20 + 200 - 10, 1e-9);
    EXPECT_NEAR(mirrored.y, 110, 1e-9);
    // The child's x range 10 to 60 becomes 140 to 190 in the panel, so the converted rectangle
    // starts at the other edge and its width stays positive.
    CGRect r = t.child->convertRectToView(t.child->bounds(), t.root);
    EXPECT_EQ(r, CGRectMake(160, 110, 50, 50));
}

TEST(ViewTree, SubviewOrderHooksAndWeakSuperview) {
    struct Probe : UIView {
        int moved = 0, windowMoves = 0;
        void didMoveToSuperview() override { ++moved; }
        void didMoveToWindow() override { ++windowMoves; }
    };
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    auto a = UIView::create(), b = UIView::create();
    auto probe = std::make_shared<Probe>();
    window->addSubview(a);
    window->addSubview(b);
    window->insertSubview(probe, 1);
    ASSERT_EQ(window->subviews().size(), 3u);
    EXPECT_EQ(window->subviews()[1], probe);
    EXPECT_EQ(window->layer()->sublayers()[1], probe->layer());  // layers follow the view order
    EXPECT_EQ(probe->moved, 1);
    EXPECT_EQ(probe->windowMoves, 1);
    EXPECT_EQ(probe->window(), window);
    window->sendSubviewToBack(probe);
    EXPECT_EQ(window->subviews()[0], probe);
    EXPECT_EQ(window->layer()->sublayers()[0], probe->layer());
    EXPECT_EQ(probe->moved, 1);  // reordering is not a move
    // Both parents are in the same window, so this counts as a superview move but leaves
    // windowMoves at 1.
    b->addSubview(probe);
    EXPECT_EQ(probe->superview(), b);
    EXPECT_EQ(window->subviews().size(), 2u);
    probe->removeFromSuperview();
    EXPECT_EQ(probe->superview(), nullptr);
    EXPECT_EQ(probe->window(), nullptr);
    EXPECT_EQ(probe->windowMoves,
              2);  // into the window, then out; re-parenting inside it is no window change

    // A parent going away leaves the child without a superview, not with a dangling one.
    auto parent = UIView::create();
    auto child = UIView::create();
    parent->addSubview(child);
    // If the child held its superview strongly, the parent would outlive this reset and the check
    // would fail.
    parent.reset();
    EXPECT_EQ(child->superview(), nullptr);

    // Adding a view inside itself is refused.
    auto outer = UIView::create(), inner = UIView::create();
    outer->addSubview(inner);
    // Accepting this would make each view the other's ancestor, a cycle that walks up or down the
    // tree could not leave.
    inner->addSubview(outer);
    EXPECT_EQ(outer->superview(), nullptr);
    EXPECT_EQ(outer->viewWithTag(0), outer);
}

}  // namespace

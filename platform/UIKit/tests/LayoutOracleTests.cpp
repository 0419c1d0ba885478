// The kept layout checked against a layout from nothing: after every kind of change a tree reports, the
// frames its kept relations give are those a layout from nothing gives, and a frame they missed is
// reported with its path, both frames and the changes read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "LayoutEngine.h"
#include "LayoutOracle.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

// The application's layout engine, whose counts and oracle the tests read.
inline LayoutEngine& layoutEngine() {
    return UIApplication::sharedApplication().layoutEngine();
}

namespace {

// The oracle on for one test, whatever the environment says; what it found is the test's to read.
class OracleOn {
public:
    OracleOn() : was_(layoutEngine().oracle().enabled()) {
        layoutEngine().oracle().takeDifferences();
        layoutEngine().oracle().setEnabled(true);
    }
    ~OracleOn() {
        layoutEngine().oracle().takeDifferences();
        layoutEngine().oracle().setEnabled(was_);
    }
    std::string differences() {
        std::string text;
        for (const auto& d : layoutEngine().oracle().takeDifferences()) text += d.description() + "\n";
        return text;
    }

private:
    bool was_;
};

// A window holding a box along its top, a label under it with a badge after it, and a frame-placed
// holder with a view pinned inside; a second window to move views into.
struct Tree {
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UIWindow> other = UIWindow::create(CGRectMake(0, 0, 200, 300));
    std::shared_ptr<UIView> box = UIView::create(), badge = UIView::create(), pinned = UIView::create();
    std::shared_ptr<UIView> holder = UIView::create(CGRectMake(20, 300, 100, 60));
    std::shared_ptr<UILabel> label = UILabel::create(), note = UILabel::create();
    std::shared_ptr<LayoutConstraint> boxTop, badgeWidth, pinnedBottom;

    Tree() {
        box->setAccessibilityLabel("盒子");
        for (const auto& v :
             {box, std::shared_ptr<UIView>(label), badge, holder, std::shared_ptr<UIView>(note)})
            window->addSubview(v);
        holder->addSubview(pinned);
        label->setText("标题");
        note->setNumberOfLines(0);
        note->setText("短");
        box->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(window).offset(10);
            make.right().equalTo(window).offset(-10);
            make.top().equalTo(window).offset(20);
            make.height().equalTo(40);
        });
        label->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(box);
            make.top().equalTo(box, Attribute::Bottom).offset(8);
        });
        badge->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(label, Attribute::Right).offset(6);
            make.centerY().equalTo(label);
            make.width().equalTo(16);
            make.height().equalTo(16);
        });
        pinned->makeConstraints([&](ConstraintMaker& make) {
            make.edges().equalTo(holder).insets(UIEdgeInsetsMake(5, 5, 5, 5));
        });
        note->makeConstraints([&](ConstraintMaker& make) {
            make.right().equalTo(window).offset(-10);
            make.left().greaterThanOrEqualTo(window).offset(10);
            make.top().equalTo(window).offset(400);
        });
        boxTop = box->installedConstraints()[2];  // in the order made
        pinnedBottom = pinned->installedConstraints()[2];
        badgeWidth = badge->installedConstraints()[2];
        window->layoutIfNeeded();  // from nothing
        label->setText("标题二");  // the first change builds the kept relations
        window->layoutIfNeeded();
    }
};

// A table along the whole of its superview whose footer (placed by the table, by frame) holds a button
// pinned to its sides, as a settings screen ends with its sign-out button.
struct FooterTable {
    std::shared_ptr<UITableView> table = UITableView::create(CGRectZero, UITableViewStyle::Grouped);
    std::shared_ptr<UIView> footer = UIView::create(CGRectMake(0, 0, 100, 100));
    std::shared_ptr<UIButton> button = UIButton::create();

    void install(const std::shared_ptr<UIView>& in) {
        table->setTableFooterView(footer);
        footer->addSubview(button);
        button->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(footer).offset(14);
            make.right().equalTo(footer).offset(-14);
            make.top().equalTo(footer).offset(15);
            make.height().equalTo(44);
        });
        in->addSubview(table);
        table->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(in); });
    }
};

class FooterScreen : public UIViewController {
public:
    FooterTable footerTable;
    void viewDidLoad() override { footerTable.install(view()); }
};

struct ChangeCase {
    const char* name;
    std::function<void(Tree&)> change;
    std::function<void(Tree&)> expect;  // that the change took effect
};

}  // namespace

TEST(LayoutOracle, EveryKindOfChangeLeavesTheKeptFramesThoseOfALayoutFromNothing) {
    const std::vector<ChangeCase> cases = {
        {"constraint added",
         [](Tree& t) { t.label->makeConstraints([&](ConstraintMaker& make) { make.width().equalTo(150); }); },
         [](Tree& t) { EXPECT_EQ(t.badge->frame().origin.x, 10 + 150 + 6); }},
        {"constraint removed", [](Tree& t) { t.badge->removeConstraint(t.badgeWidth); },
         [](Tree& t) { EXPECT_EQ(t.badge->frame().size.width, 0); }},
        {"constraint re-valued", [](Tree& t) { t.boxTop->setConstant(50); },
         [](Tree& t) {
             EXPECT_EQ(t.box->frame().origin.y, 50);
             EXPECT_EQ(t.label->frame().origin.y, 98);
         }},
        {"frame set from outside", [](Tree& t) { t.holder->setFrame(CGRectMake(40, 320, 200, 80)); },
         [](Tree& t) { EXPECT_EQ(t.pinned->frame(), CGRectMake(5, 5, 190, 70)); }},
        // Measured as from nothing: at no width first, not at the width the shorter text had.
        {"intrinsic size of wrapping text", [](Tree& t) { t.note->setText("一段长一些的说明文字"); },
         [](Tree& t) {
             EXPECT_GT(t.note->frame().size.width, 100);
             EXPECT_EQ(CGRectGetMaxX(t.note->frame()), 310);
         }},
        // Built anew into the slot it had, the relation still reads the holder's frame.
        {"constraint re-valued, then the frame it reads set from outside",
         [](Tree& t) {
             t.pinnedBottom->setConstant(-8);
             t.window->layoutIfNeeded();
             t.holder->setFrame(CGRectMake(20, 300, 100, 120));
         },
         [](Tree& t) { EXPECT_EQ(t.pinned->frame(), CGRectMake(5, 5, 90, 107)); }},
        {"intrinsic size", [](Tree& t) { t.label->setText("一个长得多的标题"); },
         [](Tree& t) {
             EXPECT_EQ(t.badge->frame().origin.x, CGRectGetMaxX(t.label->frame()) + 6);
             EXPECT_GT(t.label->frame().size.width, 60);
         }},
        {"view added",
         [](Tree& t) {
             auto extra = UIView::create();
             t.box->addSubview(extra);
             extra->makeConstraints([&](ConstraintMaker& make) {
                 make.edges().equalTo(t.box).insets(UIEdgeInsetsMake(4, 4, 4, 4));
             });
         },
         [](Tree& t) { EXPECT_EQ(t.box->subviews().back()->frame(), CGRectMake(4, 4, 292, 32)); }},
        {"view removed", [](Tree& t) { t.label->removeFromSuperview(); },
         [](Tree& t) { EXPECT_EQ(t.badge->superview(), t.window); }},
        // The badge's constraints still name the label; with it gone they take no part.
        {"view removed and let go while constraints name it, then a view added",
         [](Tree& t) {
             t.label->removeFromSuperview();
             t.label.reset();
             t.window->layoutIfNeeded();
             t.box->addSubview(UIView::create());
         },
         [](Tree& t) { EXPECT_EQ(t.badge->frame().size, CGSizeMake(16, 16)); }},
        {"view moved between windows",
         [](Tree& t) {
             t.other->addSubview(t.holder);
             t.other->layoutIfNeeded();
             t.holder->setFrame(CGRectMake(0, 0, 150, 150));
             t.other->layoutIfNeeded();
         },
         [](Tree& t) { EXPECT_EQ(t.pinned->frame(), CGRectMake(5, 5, 140, 140)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OracleOn oracle;
        Tree tree;
        c.change(tree);
        tree.window->layoutIfNeeded();
        c.expect(tree);
        EXPECT_EQ(oracle.differences(), "");
    }
}

// The footer is resized by the table in the table's own setter while the engine places the table: that
// resize is a change the kept relations read like any other.
TEST(LayoutOracle, AFooterTheTableResizesWhileItIsPlacedMovesWhatIsPinnedToIt) {
    OracleOn oracle;
    auto root = UIView::create(CGRectMake(0, 0, 375, 600));
    FooterTable footerTable;
    footerTable.install(root);
    root->layoutIfNeeded();
    EXPECT_EQ(footerTable.button->frame(), CGRectMake(14, 15, 347, 44));
    for (CGFloat width : {320.0, 0.0, 375.0}) {
        root->setFrame(CGRectMake(0, 0, width, 600));
        root->layoutIfNeeded();
        EXPECT_EQ(footerTable.footer->frame().size.width, width);
        EXPECT_EQ(footerTable.button->frame().size.width, std::max<CGFloat>(0, width - 28)) << width;
    }
    EXPECT_EQ(oracle.differences(), "");
}

TEST(LayoutOracle, AScreenPushedOntoATabIsLaidOutToTheWindowWhenItsTabIsShown) {
    struct Way {
        const char* name;
        bool ontoTheSelectedTab;
    };
    for (const Way& way : {Way{"onto the selected tab", true}, Way{"onto another tab, then shown", false}}) {
        SCOPED_TRACE(way.name);
        OracleOn oracle;
        auto window = UIWindow::create(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto first = std::make_shared<UIViewController>(), second = std::make_shared<UIViewController>();
        auto nav = UINavigationController::createWithRoot(second);
        auto tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({first, nav});
        setRootViewController(window, tabs);
        if (way.ontoTheSelectedTab) tabs->setSelectedIndex(1);
        window->layoutIfNeeded();
        auto screen = std::make_shared<FooterScreen>();
        nav->pushViewController(screen, false);
        window->layoutIfNeeded();
        tabs->setSelectedIndex(1);
        window->layoutIfNeeded();
        const CGFloat width = window->bounds().size.width;
        EXPECT_EQ(screen->footerTable.footer->frame().size.width, width);
        EXPECT_EQ(screen->footerTable.button->frame().size.width, width - 28);
        EXPECT_EQ(oracle.differences(), "");
        setRootViewController(window, nullptr);
    }
}

// A frame changed behind the engine's back (on the layer) is what the kept relations cannot know: the
// oracle names the view, both frames and what the pass read.
TEST(LayoutOracle, AFrameTheKeptRelationsMissedIsReportedWithItsPathBothFramesAndTheChangesRead) {
    OracleOn oracle;
    Tree tree;
    tree.pinned->setAccessibilityLabel("钉住");
    tree.pinned->layer()->setFrame(CGRectMake(0, 0, 30, 30));
    tree.label->setText("别的标题");
    tree.window->layoutIfNeeded();
    const std::vector<LayoutDifference> found = layoutEngine().oracle().takeDifferences();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "UIWindow/UIView/UIView[钉住]");
    EXPECT_EQ(found[0].kept, CGRectMake(0, 0, 30, 30));
    EXPECT_EQ(found[0].fromNothing, CGRectMake(5, 5, 90, 50));
    EXPECT_NE(found[0].changes.find("intrinsic size: UIWindow/UILabel"), std::string::npos)
        << found[0].changes;
    // Off, nothing is compared.
    layoutEngine().oracle().setEnabled(false);
    tree.label->setText("又一个标题");
    tree.window->layoutIfNeeded();
    EXPECT_EQ(layoutEngine().oracle().pendingDifferences(), 0u);
}

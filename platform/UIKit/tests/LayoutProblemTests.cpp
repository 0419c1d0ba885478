// A tree laid out from nothing is solved in a one-off problem and keeps nothing; its relations are built by
// the first change. Both ways must give the same frames and log the same conflicts, whatever the tree holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "LayoutEngine.h"
#include "Log.h"
#include "UILabel.h"
#include "UIView.h"

namespace {

using Frames = std::map<const UIView*, CGRect>;

// Views are keyed by address and each frame is in its superview's coordinates. Two snapshots are
// equal when the same views hold the same frames, so the scene must stay alive, with no view added
// or removed, between the snapshots being compared.
Frames framesOf(const UIView& root) {
    Frames out;
    // The walk is a std::function because the lambda calls itself by name. It holds that name by
    // reference, so it must not outlive this call.
    std::function<void(const UIView&)> walk = [&](const UIView& v) {
        out[&v] = v.frame();
        for (const auto& sub : v.subviews()) walk(*sub);
    };
    walk(root);
    return out;
}

// Lays the tree out again with its kept relations built from nothing (the first change after a layout from
// nothing builds them), without changing anything.
void layOutWithKeptRelations(UIView& root) {
    root.setNeedsUpdateConstraints();
    root.layoutIfNeeded();
}

// Whose text is its one subview's fitting size: an intrinsic size that solves a layout of its own.
class FittedBadge : public UIView {
public:
    // The body can use both members because their default initialisers have already run.
    FittedBadge() {
        label_->setText("徽章");
        inner_->addSubview(label_);
        label_->makeConstraints([&](ConstraintMaker& make) {
            make.edges().equalTo(inner_).insets(UIEdgeInsetsMake(3, 6, 3, 6));
        });
    }
    // The inner view is not a subview of the badge, so this solves a separate tree when the badge
    // is asked for its size. At priority 50 the compressed target yields to the label's own size,
    // and the insets add 12 to the width and 6 to the height.
    CGSize intrinsicContentSize() override {
        return inner_->systemLayoutSizeFittingSize(UILayoutFittingCompressedSize, 50, 50);
    }

private:
    std::shared_ptr<UIView> inner_ = UIView::create();
    std::shared_ptr<UILabel> label_ = UILabel::create();
};

// What one case builds, checks and changes. The root has a fixed frame of 320 by 2000, and the
// views are kept in the order they were added, because the checks and changes find them by index.
struct Scene {
    std::shared_ptr<UIView> root = UIView::create(CGRectMake(0, 0, 320, 2000));
    std::shared_ptr<UIView> outside = UIView::create(CGRectMake(0, 0, 50, 50));  // in no tree
    std::vector<std::shared_ptr<UIView>> views;
    std::vector<std::shared_ptr<LayoutConstraint>> saved;

    std::shared_ptr<UIView> add(std::shared_ptr<UIView> view, const std::shared_ptr<UIView>& parent) {
        parent->addSubview(view);
        views.push_back(view);
        return view;
    }
    // A line count of 0 sets no limit, so the text wraps. The label is also pushed onto the views
    // as a plain UIView, so a change that sets its text must cast it back.
    std::shared_ptr<UILabel> label(const std::string& text, const std::shared_ptr<UIView>& parent,
                                   long lines = 1) {
        auto l = UILabel::create();
        l->setText(text);
        l->setNumberOfLines(lines);
        add(l, parent);
        return l;
    }
};

TEST(LayoutProblem, ATreeLaidOutFromNothingGetsTheFramesItsKeptRelationsGiveBeforeAndAfterAChange) {
    const std::string longText = "一段长得多的说明，长到要在这一行里折成好几行才能放下，再多写几个字";
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        std::function<void(const Scene&)> check;  // the scene is what it says
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases = {
        {"weaker constraints installed before required ones, a required conflict",
         [](Scene& s) {
             auto a = s.add(UIView::create(), s.root);
             a->makeConstraints([&](ConstraintMaker& make) {
                 // Installed from weak to strong on purpose: the required 100 must beat 30 at 250,
                 // which came before it, and 60 at 750, which came after. Height then follows
                 // width, 100 × 0.5 = 50.
                 make.width().equalTo(30).priority(250);
                 make.left().top().equalTo(s.root).offset(5);
                 make.width().equalTo(100);
                 make.width().equalTo(60).priority(750);
                 make.width().equalTo(50);  // refused: the earlier required width wins
                 make.height().equalTo(a, Attribute::Width).multipliedBy(0.5);
             });
         },
         [](const Scene& s) { EXPECT_EQ(s.views[0]->frame(), CGRectMake(5, 5, 100, 50)); },
         [](Scene& s) {
             // Moves the left offset from 5 to 25, so the frame shifts while the widths stay in
             // conflict.
             s.views[0]->updateConstraints(
                 [&](ConstraintMaker& make) { make.left().equalTo(s.root).offset(25); });
         }},
        {"wrapping text measured at the width its constraints give it",
         [&](Scene& s) {
             auto box = s.add(UIView::create(), s.root);
             auto note = s.label(longText, box, 0);
             auto below = s.add(UIView::create(), box);
             // The box gets a width but no height. Its height comes from the chain inside it: the
             // note's top inset, the note's text height, the gap, and the view below, whose bottom
             // is the box's bottom.
             box->makeConstraints([&](ConstraintMaker& make) {
                 make.left().top().equalTo(s.root).offset(10);
                 make.width().equalTo(150);
             });
             note->makeConstraints([&](ConstraintMaker& make) {
                 make.left().right().top().equalTo(box).insets(UIEdgeInsetsMake(4, 4, 0, 4));
             });
             below->makeConstraints([&](ConstraintMaker& make) {
                 make.left().right().equalTo(box);
                 make.top().equalTo(note, Attribute::Bottom).offset(4);
                 make.height().equalTo(10);
                 make.bottom().equalTo(box);
             });
         },
         [](const Scene& s) {
             // 150 less the side insets of 4 and 4. The text has to be measured at this width, or
             // the height that places everything below it would be wrong.
             EXPECT_EQ(s.views[1]->frame().size.width, 142);
             EXPECT_GT(s.views[1]->frame().size.height, 40);
             // The two edges are in different coordinates. The note's bottom is inside the box, so
             // add the gap of 4 and the 10 of the view below, then the box's own offset of 10 in
             // the root.
             EXPECT_EQ(CGRectGetMaxY(s.views[0]->frame()), CGRectGetMaxY(s.views[1]->frame()) + 14 + 10);
         },
         [](Scene& s) {
             s.views[0]->updateConstraints([](ConstraintMaker& make) { make.width().equalTo(250); });
         }},
        {"a view placed by its frame, read as numbers, with a view pinned inside it",
         [](Scene& s) {
             // The holder has no constraints of its own, so its frame enters the relations as
             // given numbers.
             auto holder = s.add(UIView::create(CGRectMake(40, 60, 100, 80)), s.root);
             auto pinned = s.add(UIView::create(), holder);
             auto after = s.add(UIView::create(), s.root);
             pinned->makeConstraints([&](ConstraintMaker& make) {
                 make.edges().equalTo(holder).insets(UIEdgeInsetsMake(5, 5, 5, 5));
             });
             after->makeConstraints([&](ConstraintMaker& make) {
                 // The relation crosses levels, from a child of the root to a view inside the
                 // holder. In root coordinates the pinned view's right edge is 40 + 5 + 90 = 135,
                 // and the offset of 2 gives 137. After the change it is 10 + 5 + 50 + 2 = 67.
                 make.left().equalTo(pinned, Attribute::Right).offset(2);
                 make.top().equalTo(holder);
                 make.size().equalTo(CGSizeMake(20, 20));
             });
         },
         [](const Scene& s) {
             EXPECT_EQ(s.views[1]->frame(), CGRectMake(5, 5, 90, 70));
             EXPECT_EQ(s.views[2]->frame(), CGRectMake(137, 60, 20, 20));
         },
         [](Scene& s) { s.views[0]->setFrame(CGRectMake(10, 20, 60, 40)); }},
        {"constraints that take no part: to a view outside the tree, inactive",
         [](Scene& s) {
             auto a = s.add(UIView::create(), s.root);
             a->makeConstraints([&](ConstraintMaker& make) {
                 make.left().equalTo(s.outside).offset(100);  // waits for that view to join the tree
                 make.left().top().equalTo(s.root).offset(8);
                 make.width().equalTo(30);
                 make.height().equalTo(30).priority(500);
                 make.height().equalTo(90);
             });
             // The last constraint made is the required height of 90. With it inactive, the height
             // of 30 at priority 500 decides; once the change makes it active again, the height
             // becomes 90.
             s.saved = {a->installedConstraints().back()};
             s.saved[0]->setActive(false);
         },
         [](const Scene& s) { EXPECT_EQ(s.views[0]->frame(), CGRectMake(8, 8, 30, 30)); },
         [](Scene& s) {
             for (const auto& c : s.saved) c->setActive(true);
         }},
        {"the root's size in a relation of numbers only, met and refused",
         [](Scene& s) {
             auto a = s.add(UIView::create(), s.root);
             // The root is placed by its frame, so both sides of these relations are known
             // numbers. The width agrees with the frame and the height cannot, yet the view pinned
             // inside must still get 320 − 2 − 4 = 314 by 2000 − 1 − 3 = 1996.
             s.root->makeConstraints([](ConstraintMaker& make) {
                 make.width().equalTo(320);
                 make.height().equalTo(10);  // the root is 2000 high: refused, and logged
             });
             a->makeConstraints([&](ConstraintMaker& make) {
                 make.edges().equalTo(s.root).insets(UIEdgeInsetsMake(1, 2, 3, 4));
             });
         },
         [](const Scene& s) { EXPECT_EQ(s.views[0]->frame(), CGRectMake(2, 1, 314, 1996)); },
         [](Scene& s) {
             s.views[0]->updateConstraints([&](ConstraintMaker& make) {
                 make.edges().equalTo(s.root).insets(UIEdgeInsetsMake(9, 9, 9, 9));
             });
         }},
        {"an intrinsic size that solves a fitting size of its own, and hugging against a stretch",
         [](Scene& s) {
             auto badge = s.add(std::make_shared<FittedBadge>(), s.root);
             auto title = s.label("标题", s.root);
             // No width or height is given, so the badge's size comes from its intrinsic size, and
             // the title is placed from the result.
             badge->makeConstraints(
                 [&](ConstraintMaker& make) { make.left().top().equalTo(s.root).offset(4); });
             title->makeConstraints([&](ConstraintMaker& make) {
                 make.left().equalTo(badge, Attribute::Right).offset(6);
                 make.centerY().equalTo(badge);
                 // At 200 this pull to the right edge loses to hugging, so the title stays as wide
                 // as its text. The change lowers hugging to 100, and the title then stretches to
                 // 320 − 4 = 316.
                 make.right().equalTo(s.root).offset(-4).priority(200);  // hugging (250) wins
             });
         },
         [](const Scene& s) {
             // A separate label with the same text gives the expected size without going through
             // the badge's own layout.
             auto text = UILabel::create();
             text->setText("徽章");
             const CGSize badge = s.views[0]->frame().size;
             EXPECT_EQ(badge, CGSizeMake(12 + text->intrinsicContentSize().width,
                                         6 + text->intrinsicContentSize().height));
             EXPECT_LT(CGRectGetMaxX(s.views[1]->frame()), 100);
         },
         [](Scene& s) { s.views[1]->setContentHuggingPriority(100, UILayoutConstraintAxis::Horizontal); }},
        {"a long chain of rows, each with a wrapping note",
         [&](Scene& s) {
             std::shared_ptr<UIView> previous;
             for (int i = 0; i < 120; ++i) {
                 auto row = s.add(UIView::create(), s.root);
                 // Every fourth row, starting with row 0, gets the long text. Row i is at index 2i
                 // of the views and its note at 2i + 1.
                 auto note = s.label(i % 4 ? "短" : longText, row, 0);
                 row->makeConstraints([&](ConstraintMaker& make) {
                     make.left().right().equalTo(s.root);
                     if (previous)
                         make.top().equalTo(previous, Attribute::Bottom).offset(0.5);
                     else
                         make.top().equalTo(s.root);
                 });
                 note->makeConstraints([&](ConstraintMaker& make) {
                     // The left inset cycles through 12, 13 and 14, so the notes are measured at
                     // widths of 296, 295 and 294. The edges also give the row its height, which
                     // the next row's top depends on.
                     make.edges().equalTo(row).insets(UIEdgeInsetsMake(4, 12 + i % 3, 4, 12));
                 });
                 previous = row;
             }
         },
         [](const Scene& s) {
             // The second to last view is row 119, the last one being its note. Nothing ties the
             // chain to the root's bottom, so it may run past 2000.
             const UIView& last = *s.views[s.views.size() - 2];
             EXPECT_GT(last.frame().origin.y, 119 * 20);
             EXPECT_EQ(s.views[2]->frame().origin.y, CGRectGetMaxY(s.views[0]->frame()) + 0.5);
         },
         [](Scene& s) {
             // Index 121 is the note of row 60. Rows 61 to 119 hang below it, so a new height here
             // has to carry through the rest of the chain.
             static_cast<UILabel&>(*s.views[121]).setText("一行变成了好几行，一行变成了好几行");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> logged;
        Log::setCapture([&](LogLevel, const std::string& line) {
            // Cuts up to the first "] " so that lines from two passes can be compared. A line
            // without that mark is kept whole, since npos + 1 wraps to 0.
            logged.push_back(line.substr(line.find("] ") + 1));  // without the time
        });
        Scene scene;
        test.build(scene);
        scene.root->layoutIfNeeded();  // from nothing
        test.check(scene);
        const Frames once = framesOf(*scene.root);
        const std::vector<std::string> loggedOnce = std::move(logged);
        // A moved-from vector has no promised contents, so it is cleared before the next pass logs
        // into it.
        logged.clear();

        layOutWithKeptRelations(*scene.root);
        EXPECT_EQ(framesOf(*scene.root), once);
        EXPECT_EQ(logged, loggedOnce);  // a conflict reads the same, in the same order

        test.change(scene);
        scene.root->layoutIfNeeded();
        const Frames changed = framesOf(*scene.root);
        // Guards the case itself: a change that moved nothing would make the last comparison prove
        // nothing.
        EXPECT_NE(changed, once);
        // Asks for one more layout with the scene left as it is; the frames must match those
        // reached through the change.
        UIView::markLayoutChanged();
        scene.root->layoutIfNeeded();
        // The capture refers to this iteration's log vector, so it has to be removed before that
        // vector goes out of scope.
        Log::setCapture(nullptr);
        EXPECT_EQ(framesOf(*scene.root), changed);
    }
}

TEST(LayoutProblem, AFittingSizeMeasuresWrappingTextAtTheWidthItGets) {
    struct Case {
        const char* name;
        CGFloat targetWidth;
        long lines;
    };
    const std::vector<Case> cases = {
        {"one line, the width given", 300, 1},
        {"wrapping, wide", 300, 0},
        {"wrapping, narrow", 90, 0},
        {"at most two lines, narrow", 90, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto cell = UIView::create();
        auto note = UILabel::create();
        note->setNumberOfLines(test.lines);
        note->setText("一段要折行的说明文字，放不下就折到下一行");
        cell->addSubview(note);
        note->makeConstraints([&](ConstraintMaker& make) {
            make.edges().equalTo(cell).insets(UIEdgeInsetsMake(8, 10, 8, 10));
        });
        // The width is held at 1000 and the height at 50, so the target width is kept exactly and
        // the target height of 0 gives way to the text.
        CGSize fitting = cell->systemLayoutSizeFittingSize(CGSizeMake(test.targetWidth, 0), 1000, 50);
        EXPECT_EQ(fitting.width, test.targetWidth);
        // A single line has the same height at any width. Otherwise the text is measured inside
        // the side insets of 10 and 10, so a target of 90 leaves 70 for the text, and the top and
        // bottom insets add 16 to its height.
        const CGFloat textHeight = test.lines == 1
                                       ? note->intrinsicContentSize().height
                                       : note->intrinsicContentSizeForWidth(test.targetWidth - 20).height;
        EXPECT_EQ(fitting.height, 16 + textHeight);
    }
}

}  // namespace

// The layout lint: each rule on a small tree that trips it and on one just inside the rule, and the
// reviewed list of accepted findings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "LayoutLint.h"
#include "UIActivityIndicatorView.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UIScrollView.h"
#include "UITabBar.h"

namespace {

// Seventeen characters, at font size 15 far wider than the 60 points of the labels that hold it.
const std::string kLong = "一段放不进这个标签的很长很长的文字";

// The font is fixed so that a text measures the same in each tree, and the frame is kept as given,
// even where it is too small: that mismatch is what several cases are about.
std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame) {
    auto view = UILabel::create(frame);
    view->setFont(UIFont::systemFontOfSize(15));
    view->setText(text);
    return view;
}

// The root of each tree stands in for the window, so its 320 by 480 are the edges that the lint
// measures against. There is no UIWindow above it, which is why the paths found below start with
// UIView.
std::shared_ptr<UIView> screen() {
    auto root = UIView::create(CGRectMake(0, 0, 320, 480));
    root->setBackgroundColor(UIColor::whiteColor());
    return root;
}

// A scroll view filling the screen under an opaque bar 64 high, with `content` in it.
std::shared_ptr<UIView> underBar(const std::shared_ptr<UIView>& content, bool tabBar = false,
                                 CGFloat offset = 0) {
    auto root = screen();
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 320, 480));
    // Taller than the scroll view's 480, so there is something to scroll and an offset such as 30
    // is within range.
    scroll->setContentSize({320, 1000});
    scroll->addSubview(content);
    // The offset lifts the content: a label at y 80 with an offset of 30 appears at 50, beneath
    // the bar, yet is no finding because the list has been scrolled.
    scroll->setContentOffset({0, offset});
    root->addSubview(scroll);
    if (tabBar) {
        // Reaches exactly to the bottom of the screen (431 + 49 = 480); a row at y 440 lies
        // beneath it.
        auto bar = std::make_shared<UITabBar>(CGRectMake(0, 431, 320, 49));
        bar->setBarTintColor(UIColor::whiteColor());
        root->addSubview(bar);
    } else {
        // Added after the scroll view and so drawn over it. A row from y 50 to 70 is partly
        // covered, while one starting at 64 just touches the bar's edge and passes.
        auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 320, 64));
        bar->setBarTintColor(UIColor::whiteColor());
        root->addSubview(bar);
    }
    root->layoutIfNeeded();
    return root;
}

// A bar 18 high split into a yellow segment `first` wide and a purple one taking the rest, each labelled
// with its count; `marked`: each segment's width is stated to be a proportional share.
std::shared_ptr<UIView> splitBar(bool marked, CGFloat first, CGFloat height) {
    auto root = screen();
    auto bar = UIView::create(CGRectMake(14, 100, 292, 18));
    bar->setClipsToBounds(true);
    // The left segment alone takes the height argument, so a case can spoil its width, its height
    // or neither. The right one takes the remaining width and the full 18.
    auto left = label("0", CGRectMake(0, 0, first, height));
    auto right = label("15", CGRectMake(first, 0, 292 - first, 18));
    left->setBackgroundColor(UIColor::colorWithRGB(247, 190, 56));
    right->setBackgroundColor(UIColor::colorWithRGB(155, 131, 213));
    for (const auto& segment : {right, left}) {  // the first segment drawn over the second
        segment->setTextAlignment(NSTextAlignment::Center);
        // The mark is for one axis. It excuses a width of 0 for a count of 0, but a height of 0 is
        // still reported.
        if (marked) segment->setSizeIsProportionalShare(UILayoutConstraintAxis::Horizontal);
        bar->addSubview(segment);
    }
    root->addSubview(bar);
    return root;
}

// Joins the rule names with commas in the order found, so one string comparison covers which rules
// fired, how often and in what order. No findings give the empty string.
std::string rules(const std::vector<LayoutFinding>& findings) {
    std::string text;
    for (const auto& finding : findings)
        text += std::string(text.empty() ? "" : ",") + layoutLintRuleName(finding.rule);
    return text;
}

// One line for each finding, each with its newline. It is the message when a comparison fails, and
// in the constraint tests it is the compared value itself.
std::string all(const std::vector<LayoutFinding>& findings) {
    std::string text;
    for (const auto& finding : findings) text += finding.text() + "\n";
    return text;
}

}  // namespace

TEST(LayoutLint, EachRuleTripsOnItsTreeAndNotOnTheOneBeside) {
    struct Case {
        const char* name;
        // A function and not a finished tree, so each tree is built when its case runs.
        std::function<std::shared_ptr<UIView>()> tree;
        const char* expected;  // the rules found, in order ("" for none)
        bool answersAwaited = false;
    };
    const std::vector<Case> cases = {
        {"a button with no width",
         [] {
             auto root = screen();
             auto button = UIButton::buttonWithType(UIButtonType::Custom);
             // The title gives the button something to show; with a width of 0 it would be lost,
             // and that is the finding.
             button->setTitle("退出", UIControlStateNormal);
             button->setFrame(CGRectMake(14, 15, 0, 44));
             root->addSubview(button);
             return root;
         },
         "zero-size"},
        {"a button with its width",
         [] {
             auto root = screen();
             auto button = UIButton::buttonWithType(UIButtonType::Custom);
             button->setTitle("退出", UIControlStateNormal);
             button->setFrame(CGRectMake(14, 15, 292, 44));
             root->addSubview(button);
             return root;
         },
         ""},
        {"a hidden button with no width, and a label with no text and no size",
         [] {
             auto root = screen();
             auto button = UIButton::buttonWithType(UIButtonType::Custom);
             // Hidden, so its missing width takes nothing off the screen. The label below has no
             // text to lose either.
             button->setFrame(CGRectMake(14, 15, 0, 44));
             button->setHidden(true);
             root->addSubview(button);
             root->addSubview(label("", CGRectZero));
             return root;
         },
         ""},
        {"a label of a zero-width space, sized to it (no width), and one of text given no width",
         [] {
             auto root = screen();
             // These three bytes are the zero-width space in UTF-8. Text that draws nothing needs
             // no width, so this label passes and the single finding expected comes from the next
             // one.
             root->addSubview(label("\xE2\x80\x8B", CGRectMake(300, 100, 0, 24)));
             // The literal is cut before the 1 because a hex escape takes in every hex digit that
             // follows: written together, the 1 would become part of the last byte.
             root->addSubview(
                 label("\xE2\x80\x8B"
                       "1",
                       CGRectMake(300, 140, 0, 24)));
             return root;
         },
         "zero-size"},
        {"a bar split by counts whose first count is zero, each segment marked as a share of its width",
         [] { return splitBar(true, 0, 18); }, ""},
        {"the same bar, its segments not marked", [] { return splitBar(false, 0, 18); }, "zero-size"},
        {"a marked segment of no height: the mark answers for its width only",
         [] { return splitBar(true, 40, 0); }, "zero-size"},
        {"a label half off the right edge",
         [] {
             auto root = screen();
             // Runs from x 290 to 350, that is 30 points beyond the screen's 320.
             root->addSubview(label("老师", CGRectMake(290, 100, 60, 20)));
             return root;
         },
         "outside-window"},
        {"the same label in a panel that clips it inside the screen",
         [] {
             auto root = screen();
             auto panel = UIView::create(CGRectMake(0, 80, 320, 60));
             // The label still reaches 350, but the panel cuts it off at 320, inside the screen,
             // so the window's edge is not what hides it.
             panel->setClipsToBounds(true);
             panel->addSubview(label("老师", CGRectMake(290, 20, 60, 20)));
             root->addSubview(panel);
             return root;
         },
         ""},
        {"a label that runs past the end of its scroll view's content",
         [] {
             auto root = screen();
             auto scroll = UIScrollView::create(CGRectMake(0, 0, 320, 200));
             scroll->setContentSize({320, 400});
             // Ends at 380 + 40 = 420, beyond the content's height of 400, so its lower half
             // cannot be scrolled into view.
             scroll->addSubview(label("最后一行", CGRectMake(10, 380, 200, 40)));
             // The furthest offset there is (400 - 200), which brings the label's place into view.
             scroll->setContentOffset({0, 200});
             root->addSubview(scroll);
             return root;
         },
         "outside-content"},
        {"a label that ends with the content",
         [] {
             auto root = screen();
             auto scroll = UIScrollView::create(CGRectMake(0, 0, 320, 200));
             scroll->setContentSize({320, 400});
             // Ends at 360 + 40 = 400, exactly with the content: touching the end is allowed.
             scroll->addSubview(label("最后一行", CGRectMake(10, 360, 200, 40)));
             scroll->setContentOffset({0, 200});
             root->addSubview(scroll);
             return root;
         },
         ""},
        {"one clipped line",
         [] {
             auto root = screen();
             auto text = label(kLong, CGRectMake(10, 10, 60, 20));
             // Clipping cuts the text without a sign that more follows. The same text and frame
             // with a truncating mode, in the next case, is no finding.
             text->setLineBreakMode(NSLineBreakMode::ByClipping);
             root->addSubview(text);
             return root;
         },
         "clipped-text"},
        {"one line that truncates on purpose",
         [] {
             auto root = screen();
             auto text = label(kLong, CGRectMake(10, 10, 60, 20));
             text->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
             root->addSubview(text);
             return root;
         },
         ""},
        {"wrapped lines taller than the label",
         [] {
             auto root = screen();
             auto text = label(kLong, CGRectMake(10, 10, 60, 20));
             // Zero means as many lines as needed. About four characters fit in 60 points, so the
             // text takes some five lines, far more than a height of 20 can show.
             text->setNumberOfLines(0);
             text->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
             root->addSubview(text);
             return root;
         },
         "clipped-text"},
        {"wrapped lines in a label tall enough",
         [] {
             auto root = screen();
             auto text = label(kLong, CGRectMake(10, 10, 60, 400));
             text->setNumberOfLines(0);
             text->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
             root->addSubview(text);
             return root;
         },
         ""},
        {"a clipped line under an opaque overlay",
         [] {
             auto root = screen();
             auto text = label(kLong, CGRectMake(10, 10, 60, 20));
             text->setLineBreakMode(NSLineBreakMode::ByClipping);
             root->addSubview(text);
             // Covers the whole root and is added last, so nothing of the clipped line can be seen
             // and there is nothing to report.
             auto overlay = UIView::create(root->bounds());
             overlay->setBackgroundColor(UIColor::whiteColor());
             root->addSubview(overlay);
             return root;
         },
         ""},
        {"the first row under the navigation bar",
         [] { return underBar(label("学习信息", CGRectMake(15, 50, 200, 20))); }, "under-bar"},
        {"the first row below the navigation bar",
         [] { return underBar(label("学习信息", CGRectMake(15, 64, 200, 20))); }, ""},
        {"the first row under the navigation bar once scrolled down (not at rest)",
         [] { return underBar(label("学习信息", CGRectMake(15, 80, 200, 20)), false, 30); }, ""},
        {"a list that starts under the tab bar",
         [] { return underBar(label("学习信息", CGRectMake(15, 440, 200, 20)), true); }, "under-bar"},
        {"two labels on one spot",
         [] {
             auto root = screen();
             root->addSubview(label("名字", CGRectMake(20, 100, 100, 20)));
             // Covers y 105 to 125 against the first label's 100 to 120, so the texts run through
             // each other. In the next case the second starts at 120 and merely touches.
             root->addSubview(label("学校", CGRectMake(20, 105, 100, 20)));
             return root;
         },
         "overlapping-text"},
        {"two labels one above the other",
         [] {
             auto root = screen();
             root->addSubview(label("名字", CGRectMake(20, 100, 100, 20)));
             root->addSubview(label("学校", CGRectMake(20, 120, 100, 20)));
             return root;
         },
         ""},
        {"two labels whose frames overlap where one has no text",
         [] {
             auto root = screen();
             root->addSubview(label("名字", CGRectMake(20, 100, 200, 20)));
             // The frames share x 100 to 220, but the short texts sit at opposite ends, near 20
             // and near 300. The rule goes by where the text is, not by the frames.
             auto right = label("学校", CGRectMake(100, 100, 200, 20));
             right->setTextAlignment(NSTextAlignment::Right);
             root->addSubview(right);
             return root;
         },
         ""},
        {"a label on an opaque card over another label",
         [] {
             auto root = screen();
             root->addSubview(label("名字", CGRectMake(20, 100, 100, 20)));
             auto card = UIView::create(CGRectMake(10, 90, 200, 60));
             card->setBackgroundColor(UIColor::whiteColor());
             // At (10, 15) in the card this is (20, 105) on the screen, the same spot as in the
             // overlapping case. The opaque card between the two labels hides the lower one.
             card->addSubview(label("学校", CGRectMake(10, 15, 100, 20)));
             root->addSubview(card);
             return root;
         },
         ""},
        {"a spinner turning when nothing is awaited",
         [] {
             auto root = screen();
             auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
             spinner->setCenter({160, 240});
             spinner->startAnimating();
             root->addSubview(spinner);
             return root;
         },
         "idle-spinner"},
        {"a spinner turning while an answer is awaited",
         [] {
             // The same tree as in the case before; the answersAwaited flag is the one difference,
             // so it alone must silence the rule.
             auto root = screen();
             auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
             spinner->setCenter({160, 240});
             spinner->startAnimating();
             root->addSubview(spinner);
             return root;
         },
         "", true},
        {"a spinner that stopped",
         [] {
             auto root = screen();
             auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
             spinner->setCenter({160, 240});
             // Started first and then stopped, so the case covers a spinner that has really been
             // turning and not one left untouched.
             spinner->startAnimating();
             spinner->stopAnimating();
             root->addSubview(spinner);
             return root;
         },
         ""},
    };
    for (const auto& c : cases) {
        auto root = c.tree();
        // The lint reads frames, so the tree is laid out first.
        root->layoutIfNeeded();
        LayoutLintOptions options;
        options.answersAwaited = c.answersAwaited;
        const auto findings = lintLayout(*root, options);
        EXPECT_EQ(rules(findings), c.expected) << c.name << "\n" << all(findings);
    }
}

TEST(LayoutLint, AFindingNamesItsViewFromTheWindowDown) {
    auto root = screen();
    auto panel = UIView::create(CGRectMake(0, 0, 320, 100));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle("退出", UIControlStateNormal);
    button->setFrame(CGRectMake(14, 15, 0, 44));
    panel->addSubview(button);
    root->addSubview(panel);
    const auto findings = lintLayout(*root);
    ASSERT_EQ(findings.size(), 1u) << all(findings);
    EXPECT_EQ(findings[0].path, "UIView > UIView > UIButton \"退出\"");
    // The public path function has to give the same text as the finding, so a view can be looked
    // up by either.
    EXPECT_EQ(findings[0].path, layoutLintPath(*button));
    // rfind with position 0 can match only at the start, so this asks for a prefix: rule, path and
    // size are fixed, while the wording after them is left open.
    EXPECT_EQ(findings[0].text().rfind("zero-size: UIView > UIView > UIButton \"退出\": size 0x44", 0), 0u)
        << findings[0].text();
}

// A button pinned to the bottom of a box whose height is fixed too: the two required constraints cannot
// both hold, and the lint says which one the layout broke, in a layout from nothing and in a kept pass
// after a change; once, on the tree's root only; not for a constraint that may give way.
TEST(LayoutLint, AnUnsatisfiableConstraintIsAFindingOnceOnItsTreesRoot) {
    // Holds the views that a case changes later, so they need not be searched for in the tree.
    struct Built {
        std::shared_ptr<UIView> root, box;
        std::shared_ptr<UIButton> button;
    };
    const auto build = [](float bottomPriority) {
        Built b{screen(), UIView::create(), UIButton::buttonWithType(UIButtonType::Custom)};
        b.button->setTitle("拍照", UIControlStateNormal);
        b.root->addSubview(b.box);
        b.box->addSubview(b.button);
        b.box->makeConstraints([&](ConstraintMaker& make) {
            make.left().top().right().equalTo(b.root);
            // With a box of 100, the button's top offset of 15 and height of 60 put its lower edge
            // at 75, while its bottom constraint asks for 100.
            make.height().equalTo(100);
        });
        b.button->makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalTo(b.box);
            make.top().equalTo(b.box).offset(15);
            make.height().equalTo(60);
            // At 1000 the constraint is required and the conflict is real. At 750 it may yield, so
            // the button simply ends at 75 and nothing is reported.
            make.bottom().equalTo(b.box).priority(bottomPriority);
        });
        return b;
    };
    struct Case {
        const char* name;
        float bottomPriority;
        bool laterChange;  // the conflict comes with a change to a tree already laid out
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"laid out from nothing", 1000, false,
         "unsatisfiable: UIView > UIView > UIButton \"拍照\": required constraint broken: UIButton.bottom == "
         "UIView.bottom + 0.000000 @1000\n"},
        {"a kept pass after a height changed", 1000, true,
         "unsatisfiable: UIView > UIView > UIButton \"拍照\": required constraint broken: UIButton.bottom == "
         "UIView.bottom + 0.000000 @1000\n"},
        {"the bottom may give way", 750, false, ""},
    };
    for (const auto& c : cases) {
        Built b = build(c.bottomPriority);
        // The heights are first changed to agree (15 + 85 = 100), so the first pass has no
        // conflict and the later one arises in a tree that is already laid out.
        if (c.laterChange) {
            // Laid out from nothing, then with its relations built, both times without a conflict.
            b.button->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(85); });
            b.root->layoutIfNeeded();
            // Changed together with the button so that they still agree: 15 + 95 = 110. This
            // second pass is the one that builds the relations kept for the third.
            b.box->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(110); });
            b.button->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(95); });
            b.root->layoutIfNeeded();
            ASSERT_EQ(all(lintLayout(*b.root)), "") << c.name;
            // Now 15 + 60 = 75 against a bottom at 110: the conflict appears in a pass that works
            // from kept relations.
            b.button->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(60); });
        }
        b.root->layoutIfNeeded();
        // Has to come before the root's lint. It shows both that the box reports nothing and that
        // asking it does not use up the finding.
        EXPECT_EQ(all(lintLayout(*b.box)), "") << c.name << ": a view inside the tree is no root";
        EXPECT_EQ(all(lintLayout(*b.root)), c.expected) << c.name;
        // The lint above has handed the finding over, so a second lint without a new layout
        // reports nothing.
        EXPECT_EQ(all(lintLayout(*b.root)), "") << c.name << ": found again";
    }
}

// Two trees laid out side by side, each breaking a constraint of its own: each lint reports its own tree's
// broken constraint and leaves the other's for that tree's lint, whichever is linted first.
TEST(LayoutLint, EachTreesLintReportsOnlyTheConstraintsBrokenInThatTree) {
    const auto broken = [](const std::string& title) {
        auto root = screen();
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setTitle(title, UIControlStateNormal);
        root->addSubview(button);
        // Two required heights on one button cannot both hold. The later one, 80, is the one
        // reported as broken.
        button->makeConstraints([&](ConstraintMaker& make) {
            make.left().top().equalTo(root);
            make.height().equalTo(60);
            make.height().equalTo(80);
        });
        return root;
    };
    const auto finding = [](const std::string& title) {
        return "unsatisfiable: UIView > UIButton \"" + title +
               "\": required constraint broken: UIButton.height == 80.000000 @1000\n";
    };
    // Both orders are tried: a lint that took every pending conflict would be caught in whichever
    // tree came second.
    for (const bool photoFirst : {true, false}) {
        SCOPED_TRACE(photoFirst ? "拍照's tree linted first" : "相册's tree linted first");
        auto photo = broken("拍照"), album = broken("相册");
        // Both trees are laid out before either is linted, so two broken constraints are waiting
        // at the same time and the first lint has to tell them apart.
        photo->layoutIfNeeded();
        album->layoutIfNeeded();
        auto& first = photoFirst ? photo : album;
        auto& second = photoFirst ? album : photo;
        EXPECT_EQ(all(lintLayout(*first)), finding(photoFirst ? "拍照" : "相册"));
        EXPECT_EQ(all(lintLayout(*second)), finding(photoFirst ? "相册" : "拍照"));
    }
}

TEST(LayoutLintAllowList, ReadsEntriesAndAllowsByScreenRuleAndPathEnd) {
    std::string error;
    auto list = LayoutLintAllowList::parse(
        "# reviewed\n"
        "\n"
        "teacher-info | overlapping-text | ZBHeader > UILabel \"张\" | the name is drawn over its shadow | "
        "on purpose\n"
        "* | zero-size | UIImageView | an empty ring\n",
        error);
    // Stops the test here on a failure, because the lines below dereference the result.
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].reason, "the name is drawn over its shadow | on purpose");
    EXPECT_EQ(list->entries()[0].line, 3);

    // The path starts at the window, while the entry names just its last two steps: an entry
    // matches by the end of the path.
    const LayoutFinding overlap{LayoutLintRule::OverlappingText, "UIWindow > ZBHeader > UILabel \"张\"",
                                "text"};
    // Rule and path fit but the screen does not. A refused question also leaves the entry unused,
    // so both are still listed on the next line.
    EXPECT_FALSE(list->allows("score-detail", overlap));
    EXPECT_EQ(list->unused().size(), 2u);
    EXPECT_TRUE(list->allows("teacher-info", overlap));
    // Same screen and path with another rule: an entry excuses one kind of finding on a view, not
    // the view itself.
    EXPECT_FALSE(list->allows("teacher-info", {LayoutLintRule::ClippedText, overlap.path, ""}));
    EXPECT_TRUE(list->allows("any", {LayoutLintRule::ZeroSize, "UIWindow > UIImageView", ""}));
    // The entry's view is in this path but not at its end, so accepting a finding on a view does
    // not accept those on its subviews.
    EXPECT_FALSE(list->allows("any", {LayoutLintRule::ZeroSize, "UIWindow > UIImageView > UILabel", ""}));
    // One accepted finding for each entry is enough to take it off the list of unused ones.
    EXPECT_TRUE(list->unused().empty());
}

TEST(LayoutLintAllowList, RefusesIncompleteEntriesWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a | zero-size | UILabel\n", "line 1: an entry is \"screen | rule | path | reason\""},
        {"\na | too-small | UILabel | why\n", "line 2: no rule is named \"too-small\""},
        {"a | zero-size | UILabel |  \n", "line 1: the screen, the path and the reason must not be empty"},
        {" | zero-size | UILabel | why\n", "line 1: the screen, the path and the reason must not be empty"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LayoutLintAllowList::parse(c.text, error)) << c.text;
        // The exact wording is compared, because the line number and the offending rule name are
        // what someone mending the list has to go by.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Behaviour app screens rely on: bar background images, text fields under constraints, several layout
// observers, and subclass overrides reached from the platform's own calls.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "ScreenRenderer.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITextField.h"
#include "UIWindow.h"

namespace {

// The bytes are widened to int so that a failed comparison prints numbers; gtest would print
// uint8_t values as characters.
std::array<int, 4> pixel(const UIImage& image, int x, int y) {
    std::uint8_t rgba[4];
    image.CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The bar's middle pixel on screen (scale 2), drawn over a green window.
std::array<int, 4> barPixel(const std::shared_ptr<UIWindow>& window) {
    auto image = ScreenRenderer::renderWindows({window}, 2);
    // At scale 2, pixel (300, 60) is the point (150, 30), inside the bar's 375 by 64 points.
    return pixel(*image, 300, 60);
}

}  // namespace

TEST(UIKitGaps, NavigationBarBackgroundImageReplacesItsColour) {
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::colorWithRGB(0, 255, 0));
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    window->addSubview(bar);
    window->makeKeyAndVisible();
    // Comparisons are exact, alpha included, so a blended or slightly shifted colour fails too.
    const std::array<int, 4> green{0, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};

    bar->setBarTintColor(UIColor::colorWithRGB(255, 0, 0));
    EXPECT_EQ(barPixel(window), red);
    // A clear image: what lies under the bar shows, whatever the colour settings say.
    bar->setBackgroundImage(UIImage::imageWithColor(UIColor::clearColor(), CGSizeMake(10, 10)));
    EXPECT_EQ(barPixel(window), green);
    // Both settings change while the image is in place. Neither may show yet, but both must be
    // kept: the blue appears once the image is gone, the black once the tint is gone too.
    bar->setBarTintColor(UIColor::colorWithRGB(0, 0, 255));
    bar->setBarStyle(UIBarStyle::Black);
    EXPECT_EQ(barPixel(window), green);
    // Removing the image brings back the colour chosen meanwhile.
    bar->setBackgroundImage(nullptr);
    EXPECT_EQ(barPixel(window), (std::array<int, 4>{0, 0, 255, 255}));
    // With neither image nor tint left, the bar falls back to the style set while the image was in
    // place, hence black.
    bar->setBarTintColor(nullptr);
    EXPECT_EQ(barPixel(window), black);
}

TEST(UIKitGaps, TextFieldTakesOneLineOfItsFontUnderConstraints) {
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    auto field = UITextField::create();
    root->addSubview(field);
    // Top, left and right are pinned but no height is given, so the height has to come from the
    // field's intrinsic size. The width follows from the edges: 375 - 20 - 20 = 335.
    field->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(root).offset(100);
        make.left().equalTo(root).offset(20);
        make.right().equalTo(root).offset(-20);
    });
    root->layoutIfNeeded();
    // The line height is rounded up to whole points, and the frame must match that rounded value
    // exactly.
    const CGFloat body = std::ceil(field->font()->lineHeight());
    EXPECT_GT(body, 0);
    EXPECT_EQ(field->frame(), CGRectMake(20, 100, 335, body));
    EXPECT_EQ(field->intrinsicContentSize().width, UIViewNoIntrinsicMetric);

    // A bigger font grows the field at the next pass.
    field->setFont(UIFont::systemFontOfSize(30));
    // Nothing here marks the layout as stale, so setFont itself must have done so; otherwise this
    // pass would keep the old height.
    root->layoutIfNeeded();
    const CGFloat large = std::ceil(UIFont::systemFontOfSize(30)->lineHeight());
    EXPECT_GT(large, body);
    EXPECT_EQ(field->frame().size.height, large);

    // An explicit height still wins over the natural one.
    field->makeConstraints([&](ConstraintMaker& make) { make.height().equalTo(44); });
    root->layoutIfNeeded();
    EXPECT_EQ(field->frame().size.height, 44);
}

// Observers are registered on the UIView class, not on one view, and these lambdas capture locals
// by reference. They must be gone before the test returns, or a later layout elsewhere would call
// into dead variables.
TEST(UIKitGaps, LayoutObserversAreIndependent) {
    auto view = UIView::create(CGRectMake(0, 0, 100, 100));
    std::vector<std::string> seen;
    // Runs one layout pass and returns what it logged. The view must be marked first, since
    // layoutIfNeeded does nothing on a clean view, and clearing the log keeps passes apart.
    auto pass = [&] {
        seen.clear();
        view->setNeedsLayout();
        view->layoutIfNeeded();
        return seen;
    };
    UIView::setLayoutSubviewsObserver([&](UIView&) { seen.push_back("setter"); });
    const auto first = UIView::addLayoutSubviewsObserver([&](UIView& v) {
        EXPECT_EQ(&v, view.get());
        seen.push_back("first");
    });
    const auto second = UIView::addLayoutSubviewsObserver([&](UIView&) { seen.push_back("second"); });
    EXPECT_NE(first, second);
    EXPECT_EQ(pass(), (std::vector<std::string>{"setter", "first", "second"}));

    // The setter replaces only its own observer; null removes only that one.
    UIView::setLayoutSubviewsObserver([&](UIView&) { seen.push_back("setter again"); });
    // The replacement was registered last yet still runs first: the setter's observer keeps its
    // place ahead of the added ones, which run in the order they were added.
    EXPECT_EQ(pass(), (std::vector<std::string>{"setter again", "first", "second"}));
    UIView::setLayoutSubviewsObserver(nullptr);
    EXPECT_EQ(pass(), (std::vector<std::string>{"first", "second"}));

    UIView::removeLayoutSubviewsObserver(first);
    UIView::removeLayoutSubviewsObserver(first);  // a second removal is harmless
    EXPECT_EQ(pass(), (std::vector<std::string>{"second"}));

    // An observer that removes itself during a pass: the others of that pass still run, it runs no more.
    UIView::LayoutObserverToken once = 0;
    // The token is known only after this call returns, so the lambda captures it by reference and
    // reads it during the pass. Captured by value it would still be 0 and remove nothing.
    once = UIView::addLayoutSubviewsObserver([&](UIView&) {
        seen.push_back("once");
        UIView::removeLayoutSubviewsObserver(once);
    });
    const auto last = UIView::addLayoutSubviewsObserver([&](UIView&) { seen.push_back("last"); });
    EXPECT_EQ(pass(), (std::vector<std::string>{"second", "once", "last"}));
    EXPECT_EQ(pass(), (std::vector<std::string>{"second", "last"}));
    UIView::removeLayoutSubviewsObserver(second);
    UIView::removeLayoutSubviewsObserver(last);
    EXPECT_EQ(pass(), std::vector<std::string>{});
}

namespace {

// Answers one row for whatever section is asked about and builds a new cell per request, giving
// the table something to load.
class OneRowSource : public UITableViewDataSource {
public:
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::make_shared<UITableViewCell>();
    }
};

class RecordingTable : public UITableView {
public:
    using UITableView::UITableView;
    // Notes the call, then forwards it, so the table still reloads normally. The flag never falls
    // back by itself; the test resets it between checks.
    void reloadData() override {
        reloaded = true;
        UITableView::reloadData();
    }
    bool reloaded = false;
};

// Logs each setter call under its own prefix before forwarding. If one base setter went through
// the other, an extra entry would appear in the log.
class RecordingLabel : public UILabel {
public:
    void setText(const std::string& text) override {
        changes.push_back("text:" + text);
        UILabel::setText(text);
    }
    void setAttributedText(std::shared_ptr<NSAttributedString> text) override {
        // A null string is logged as "attributed:" with nothing after it. The characters are read
        // here because the next line moves the pointer away.
        changes.push_back("attributed:" + (text ? text->string() : std::string()));
        UILabel::setAttributedText(std::move(text));
    }
    std::vector<std::string> changes;
};

// Keeps the content inset's bottom at 2, as a text view with a placeholder does.
class FixedBottomScrollView : public UIScrollView, public UIScrollViewDelegate {
public:
    // The content view already exists here, since member initialisers run before the constructor
    // body. A maximum of 4 leaves room for the zooms to 2 and 3.
    FixedBottomScrollView() : UIScrollView(CGRectMake(0, 0, 100, 100)) {
        content->setFrame(CGRectMake(0, 0, 100, 100));
        addSubview(content);
        setMaximumZoomScale(4);
    }
    void setContentInset(const UIEdgeInsets& insets) override {
        UIScrollView::setContentInset(UIEdgeInsetsMake(insets.top, insets.left, 2, insets.right));
    }
    void setZoomScale(CGFloat scale, bool animated) override {
        // Logs the scale as requested, before the base class handles it.
        zooms.push_back(scale);
        UIScrollView::setZoomScale(scale, animated);
    }
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) override { return content; }
    std::shared_ptr<UIView> content = UIView::create();
    std::vector<CGFloat> zooms;
};

}  // namespace

TEST(UIKitGaps, SubclassOverridesAreReachedThroughTheBaseAndThePlatformsOwnCalls) {
    auto source = std::make_shared<OneRowSource>();
    auto table = std::make_shared<RecordingTable>(CGRectMake(0, 0, 320, 480), UITableViewStyle::Plain);
    table->setDataSource(source);
    // Calling through a base reference reaches the override only if reloadData is virtual; the
    // label and scroll view below are called the same way.
    static_cast<UITableView&>(*table).reloadData();
    EXPECT_TRUE(table->reloaded);
    table->reloaded = false;
    table->insertSections({0}, UITableViewRowAnimation::None);  // the table reloads itself
    EXPECT_TRUE(table->reloaded);

    auto label = std::make_shared<RecordingLabel>();
    UILabel& plain = *label;
    plain.setText("成绩");
    plain.setAttributedText(std::make_shared<NSAttributedString>("排名"));
    EXPECT_EQ(label->changes, (std::vector<std::string>{"text:成绩", "attributed:排名"}));
    EXPECT_EQ(label->text(), "排名");

    auto scroll = std::make_shared<FixedBottomScrollView>();
    // The scroll view is its own delegate, and it must be set before zooming because the delegate
    // names the view to zoom.
    scroll->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(scroll));
    UIScrollView& base = *scroll;
    // The bottom of 7 is replaced by 2, while the top of 5 passes through.
    base.setContentInset(UIEdgeInsetsMake(5, 6, 7, 8));
    EXPECT_EQ(scroll->contentInset().bottom, 2);
    EXPECT_EQ(scroll->contentInset().top, 5);
    base.setZoomScale(2);  // the one-argument form forwards to the override
    scroll->pinchBy(1.5);  // so does a pinch
    // The pinch multiplies the current scale: 2 * 1.5 = 3, under the maximum of 4. Two entries
    // mean each call reached the override exactly once.
    EXPECT_EQ(scroll->zooms, (std::vector<CGFloat>{2, 3}));
    EXPECT_EQ(scroll->zoomScale(), 3);
}

/*
 * Finds visible layout faults in a view tree and matches them against an allow list of accepted
 * ones. A run first flattens the tree into an array, parents before children and siblings in
 * subview order, with each view's geometry in root coordinates. It then marks the views hidden
 * under later opaque ones, and only after that do the rules read the array, because most of them
 * skip covered views. Broken required constraints come from the layout engine instead, and reading
 * them takes them out of it. The allow list is parsed separately; it matches findings by rule,
 * screen and the end of the view path, and remembers which entries matched.
 */
#include "LayoutLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "ClassName.h"
#include "LayoutEngine.h"
#include "UIActivityIndicatorView.h"
#include "UIApplication.h"
#include "UICollectionView.h"
#include "UICollectionViewCell.h"
#include "UIControl.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UIScrollView.h"
#include "UITabBar.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UIWindow.h"
#include "Utf.h"

namespace {

// Slack in points for comparing edges: a view that reaches 0.4 past another's edge still counts as
// inside it, one that reaches 0.6 past does not.
constexpr CGFloat kTolerance = 0.5;
// A text needing 100.8 points in a box of 100 passes, one needing 101.5 is reported. Two texts may
// also overlap by this much on either axis.
constexpr CGFloat kTextTolerance = 1;
// Where the letters of a line stand in its box: an ideograph's em square reaches 0.88 of the point size
// above the baseline and 0.12 below it; the box holds more room above and below (ascender, descender).
constexpr CGFloat kEmAboveBaseline = 0.88;
constexpr CGFloat kEmBelowBaseline = 0.12;
constexpr std::size_t kLabelCharacters = 24;

// The starting value for "nothing clips yet": intersecting a rectangle of ordinary size with it
// leaves that rectangle as it was.
const CGRect kEverything{{-1e9, -1e9}, {2e9, 2e9}};

// Negative sizes count as empty too. The null test covers the intersection of rectangles that do
// not meet.
bool isEmpty(const CGRect& r) {
    return CGRectIsNull(r) || r.size.width <= 0 || r.size.height <= 0;
}

// The slack applies to each edge on its own. The cover tests pass 0, so even a thin strip left
// uncovered keeps a view visible.
bool contains(const CGRect& outer, const CGRect& inner, CGFloat slack = kTolerance) {
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + slack;
}

// The edges belong to the rectangle, so a view without area that stands exactly on the right or
// bottom edge is still found inside.
bool containsPoint(const CGRect& r, const CGPoint& p) {
    return p.x >= r.origin.x - kTolerance && p.y >= r.origin.y - kTolerance &&
           p.x <= r.origin.x + r.size.width + kTolerance && p.y <= r.origin.y + r.size.height + kTolerance;
}

// Rounds to one decimal and lets %g drop trailing zeros: 12.34 gives "12.3" and 12.0 gives "12".
// The result is for messages only; the rules compare unrounded values.
std::string number(CGFloat value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
    return text;
}

std::string describe(const CGRect& r) {
    return "{{" + number(r.origin.x) + "," + number(r.origin.y) + "},{" + number(r.size.width) + "," +
           number(r.size.height) + "}}";
}

std::string describe(const CGSize& s) {
    return number(s.width) + "x" + number(s.height);
}

// An allow-list entry is a single line, so a label with a line break could never be matched unless
// it were flattened here.
std::string oneLine(std::string text) {
    for (auto& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

// No colour means not opaque: whatever stands behind the view shows through.
bool isOpaqueColour(const std::shared_ptr<UIColor>& colour) {
    return colour && colour->alpha() >= 0.999;
}

bool hasText(const UIView& view) {
    auto* label = dynamic_cast<const UILabel*>(&view);
    return label && !label->text().empty();
}

bool hasImage(const UIView& view) {
    auto* image = dynamic_cast<const UIImageView*>(&view);
    return image && image->image();
}

// A view that shows something of its own a person reads or taps.
bool isContent(const UIView& view) {
    return hasText(view) || hasImage(view) || dynamic_cast<const UIControl*>(&view);
}

bool isBar(const UIView& view) {
    return dynamic_cast<const UINavigationBar*>(&view) || dynamic_cast<const UITabBar*>(&view);
}

// A bar that lets content show through hides nothing, so the under-bar rule asks this first. Of
// the subviews only direct ones are tried, since their frames are in the bar's own coordinates and
// can be compared with its bounds as they are.
bool barIsOpaque(const UIView& bar) {
    if (isOpaqueColour(bar.backgroundColor())) return true;
    if (auto* navigation = dynamic_cast<const UINavigationBar*>(&bar)) {
        if (navigation->backgroundImage() || navigation->barTintColor()) return true;
    }
    if (auto* tabs = dynamic_cast<const UITabBar*>(&bar)) {
        if (tabs->backgroundImage() || isOpaqueColour(tabs->barTintColor())) return true;
    }
    // A background view filling the bar.
    for (const auto& sub : bar.subviews())
        if (!sub->isHidden() && sub->alpha() >= 0.999 && isOpaqueColour(sub->backgroundColor()) &&
            contains(sub->frame(), bar.bounds()))
            return true;
    return false;
}

// The background view of a table or collection: it stands behind the content, not in it.
bool isBackgroundOf(const UIView& view, const UIView& scroll) {
    if (auto* table = dynamic_cast<const UITableView*>(&scroll))
        return table->backgroundView().get() == &view;
    if (auto* collection = dynamic_cast<const UICollectionView*>(&scroll))
        return collection->backgroundView().get() == &view;
    return false;
}

// A snapshot of one view, known by its index in the array. A parent's index is below its
// children's, and the subtree of node i fills the indexes from i up to, not including, its `end`;
// whatever starts at `end` or later is outside the subtree and comes after it.
struct Node {
    UIView* view = nullptr;
    // -1 for the root, which ends each walk up the tree.
    int parent = -1;
    int end = 0;           // one past the last node of this view's subtree
    CGRect rect;           // the bounds in root coordinates
    CGRect clip;           // what the clipping ancestors leave (root coordinates), the root not included
    CGRect visible;        // rect ∩ clip ∩ root bounds (null when nothing)
    bool shown = false;    // not hidden, alpha > 0, up to the root
    bool opaque = false;   // an opaque background at full alpha all the way up
    // -1 when there is none. The root is not counted, even when it is a scroll view itself.
    int scroll = -1;       // the nearest scroll view above
    CGRect scrollClip;     // what clipping ancestors below that scroll view leave (root coordinates)
    bool covered = false;  // wholly under a later opaque view
};

// Serves one run: the findings are moved out at the end and the nodes are not cleared. The nodes
// hold plain view pointers, so the tree must not lose views while the rules read them.
class Lint {
public:
    Lint(UIView& root, const LayoutLintOptions& options) : root_(root), options_(options) {}

    // Findings come out grouped: the per-view rules in tree order, then overlapping texts, then
    // broken constraints.
    std::vector<LayoutFinding> run() {
        rootShared_ = root_.shared();
        rootBounds_ = root_.bounds();
        collect(root_, -1, kEverything, 1.0, -1, kEverything);
        markCovered();
        for (int i = 0; i < int(nodes_.size()); ++i) {
            const Node& node = nodes_[i];
            if (!node.shown) continue;
            // Must stay ahead of the visibility test: a view without area has an empty visible
            // part, so after that test it would never be reported.
            zeroSize(i);
            if (!isVisible(node)) continue;
            outside(i);
            clippedText(i);
            underBar(i);
            spinner(i);
        }
        overlappingText();
        unsatisfiable();
        return std::move(findings_);
    }

private:
    static bool isVisible(const Node& node) { return node.shown && !isEmpty(node.visible) && !node.covered; }

    // Walks the tree depth first and hands down what the ancestors impose. Alpha is multiplied on
    // the way: a view at 0.5 inside a parent at 0.5 draws at 0.25.
    void collect(UIView& view, int parent, CGRect clip, double alpha, int scroll, CGRect scrollClip) {
        const int index = int(nodes_.size());
        // Takes the slot before the children are visited, so the parent comes first. The node is
        // filled in a local and reached by index afterwards, because the recursion grows the
        // vector and would leave a reference into it dangling.
        nodes_.emplace_back();
        Node node;
        node.view = &view;
        node.parent = parent;
        node.rect = &view == &root_ ? view.bounds() : view.convertRectToView(view.bounds(), rootShared_);
        node.clip = clip;
        const bool parentShown = parent < 0 || nodes_[parent].shown;
        const double ownAlpha = alpha * view.alpha();
        node.shown = parentShown && !view.isHidden() && view.alpha() > 0;
        node.visible = CGRectIntersection(CGRectIntersection(node.rect, clip), rootBounds_);
        // Uses the multiplied alpha: a solid background inside a half-transparent parent still
        // lets through what is behind it.
        node.opaque = node.shown && ownAlpha >= 0.999 && isOpaqueColour(view.backgroundColor());
        node.scroll = scroll;
        node.scrollClip = scrollClip;
        nodes_[index] = node;
        CGRect childClip = clip;
        CGRect childScrollClip = scrollClip;
        int childScroll = scroll;
        // The scroll clip starts afresh at each scroll view, leaving out the scroll view's own
        // viewport. Content now scrolled out of the viewport can be scrolled in, so the viewport
        // must not cut the part compared with the reachable content.
        if (dynamic_cast<UIScrollView*>(&view) && &view != &root_) {
            childScroll = index;
            childScrollClip = kEverything;
        } else if (view.clipsToBounds() && &view != &root_) {
            childScrollClip = CGRectIntersection(scrollClip, node.rect);
        }
        // The root's own clipping is left out, or a view crossing the window's edge would be cut
        // at that edge and `outside` could not tell.
        if (view.clipsToBounds() && &view != &root_) childClip = CGRectIntersection(clip, node.rect);
        // Copies: a subview's conversion must not see the list change under it.
        auto subviews = view.subviews();
        for (const auto& sub : subviews)
            collect(*sub, index, childClip, ownAlpha, childScroll, childScrollClip);
        // Known only once the children are in. For a root with two leaves the ends are 3, 2 and 3.
        nodes_[index].end = int(nodes_.size());
    }

    // Later opaque views (outside the subtree) that hold the whole visible part.
    void markCovered() {
        // Filled in index order, which the binary search below relies on.
        std::vector<int> opaque;
        for (int i = 0; i < int(nodes_.size()); ++i)
            if (nodes_[i].opaque && !isEmpty(nodes_[i].visible)) opaque.push_back(i);
        for (int i = 0; i < int(nodes_.size()); ++i) {
            Node& node = nodes_[i];
            if (!node.shown) continue;
            CGRect what = node.visible;
            if (isEmpty(what)) {
                // A view with no area: where it stands.
                what = {node.rect.origin, {0, 0}};
            }
            // Starts at the first opaque view with a higher index, so ancestors are never tried;
            // the test on `end` passes over the view's own descendants. One view must hold the
            // whole part: two that each cover a half leave it uncovered.
            for (auto j = std::upper_bound(opaque.begin(), opaque.end(), i); j != opaque.end(); ++j) {
                if (*j < node.end) continue;
                if (contains(nodes_[*j].visible, what, 0)) {
                    node.covered = true;
                    break;
                }
            }
        }
    }

    // True when an opaque view drawn after `below` and no later than `above` (or an ancestor of
    // `above` drawn after `below`) holds `area`.
    bool hiddenBetween(int below, int above, const CGRect& area) const {
        // For a text at node 2 (end 3) and another at node 7, nodes 3 to 7 are tried. The upper
        // view itself is included, as its own opaque background hides the text below. When the
        // upper view lies inside the lower one's subtree the loop does not run and the answer is
        // false.
        for (int j = nodes_[below].end; j <= above && j < int(nodes_.size()); ++j) {
            if (!nodes_[j].opaque || isEmpty(nodes_[j].visible)) continue;
            if (contains(nodes_[j].visible, area, 0)) return true;
        }
        return false;
    }

    void report(LayoutLintRule rule, int index, std::string detail) {
        findings_.push_back({rule, path(index), std::move(detail)});
    }

    // Climbs from the view to the linted root and prints it the other way round, as in: UIWindow >
    // UIView > UILabel "Total". Views above the linted root are left out, unlike in
    // `layoutLintPath`.
    std::string path(int index) const {
        std::vector<int> chain;
        for (int i = index; i >= 0; i = nodes_[i].parent) chain.push_back(i);
        std::string text;
        for (auto i = chain.rbegin(); i != chain.rend(); ++i) {
            if (!text.empty()) text += " > ";
            text += step(*nodes_[*i].view);
        }
        return text;
    }

public:
    // Allow-list paths are compared with this text, so a change to its form, or to the length
    // labels are cut to, stops existing entries from matching.
    static std::string step(const UIView& view) {
        std::string text = classNameOf(view);
        // A class of a file's own: its name without the anonymous namespace.
        const std::string anonymous = "(anonymous namespace)::";
        for (auto at = text.find(anonymous); at != std::string::npos; at = text.find(anonymous))
            text.erase(at, anonymous.size());
        const std::string label = oneLine(view.accessibilityLabel());
        if (!label.empty()) text += " \"" + shortenedUtf8(label, kLabelCharacters) + "\"";
        return text;
    }

private:
    // Reports content with no width or no height that stands where it could have been seen. Its
    // visible part is empty, so this rule does its own tests for cover and place.
    void zeroSize(int index) {
        const Node& node = nodes_[index];
        UIView& view = *node.view;
        if (!isContent(view)) return;
        const CGSize size = view.bounds().size;
        // A proportional share (a bar's segment) has no size along its axis when its count is zero.
        const bool widthShown =
            size.width > 0 ||
            (view.sizeIsProportionalShare(UILayoutConstraintAxis::Horizontal) && size.width >= -kTolerance);
        const bool heightShown =
            size.height > 0 ||
            (view.sizeIsProportionalShare(UILayoutConstraintAxis::Vertical) && size.height >= -kTolerance);
        if (widthShown && heightShown) return;
        // For a view without area this flag was worked out from its origin alone.
        if (node.covered) return;
        // A text of no width (zero-width spaces and joiners only) draws nothing: no room is missing.
        if (auto* label = dynamic_cast<UILabel*>(&view); label && label->sizeThatFits(CGSizeZero).width <= 0)
            return;
        // Leaves out collapsed views whose origin is clipped away or past the root's edge, such as
        // one scrolled out of its viewport.
        if (!containsPoint(CGRectIntersection(node.clip, rootBounds_), node.rect.origin)) return;
        // A button's title inside a button of no width: the button is the one to name.
        for (int i = node.parent; i >= 0; i = nodes_[i].parent)
            if (zeroSized_.count(i)) return;
        // Parents are visited before children, so an ancestor at fault is already in the set when
        // its descendants look for it.
        zeroSized_.insert(index);
        report(LayoutLintRule::ZeroSize, index, "size " + describe(size) + " at " + describe(node.rect));
    }

    // Makes at most one finding for a view: the window's edge is tried first, the reach of the
    // nearest scroll view second. It is called for views with some visible part, so the first test
    // catches those that cross the edge. With a root 320 wide, a label from 300 to 340 is
    // reported, unless a clipping ancestor already cuts it at 320.
    void outside(int index) {
        const Node& node = nodes_[index];
        if (!isContent(*node.view) || &root_ == node.view) return;
        // What the ancestors let through, before the window's edge.
        const CGRect shown = CGRectIntersection(node.rect, node.clip);
        if (isEmpty(shown)) return;
        if (!contains(rootBounds_, shown)) {
            report(LayoutLintRule::OutsideWindow, index,
                   "frame " + describe(node.rect) + " past the window " + describe(rootBounds_));
            return;
        }
        if (node.scroll < 0) return;
        const Node& scrollNode = nodes_[node.scroll];
        auto* scroll = static_cast<UIScrollView*>(scrollNode.view);
        // Tries each ancestor up to the scroll view as well, because a label or image may sit deep
        // inside the background view.
        for (int i = index; i > node.scroll; i = nodes_[i].parent)
            if (isBackgroundOf(*nodes_[i].view, *scroll)) return;
        // The part below the scroll view that its own clipping ancestors leave, in content coordinates.
        const CGRect part = CGRectIntersection(node.rect, node.scrollClip);
        if (isEmpty(part)) return;
        // A scroll view's bounds move with its offset, so in its own coordinates the content keeps
        // its place however far it is scrolled now.
        const CGRect inContent = scroll->convertRectFromView(part, rootShared_);
        const CGPoint least = scroll->minimumContentOffset();
        const CGPoint most = scroll->maximumContentOffset();
        const CGSize viewport = scroll->bounds().size;
        // What scrolling can bring into view: from the least offset to the greatest, plus one
        // viewport. With offsets from 0 to 400 and a viewport 600 high that is 0 to 1000, so a
        // label from 990 to 1020 is reported.
        const CGRect reachable{least,
                               {most.x - least.x + viewport.width, most.y - least.y + viewport.height}};
        if (!contains(reachable, inContent))
            report(LayoutLintRule::OutsideContent, index,
                   "frame " + describe(inContent) + " past the content " + describe(reachable) + " of " +
                       step(*scroll));
    }

    static bool truncates(NSLineBreakMode mode) {
        return mode == NSLineBreakMode::ByTruncatingHead || mode == NSLineBreakMode::ByTruncatingTail ||
               mode == NSLineBreakMode::ByTruncatingMiddle;
    }

    // The size the label's text takes as it is drawn into `bounds` (before any truncation).
    static CGSize neededSize(UILabel& label, const CGSize& bounds) {
        // A 0 in the proposed size sets no limit on that axis. One line is measured at its natural
        // width; more lines are wrapped at the width of the bounds, kept to at least 1 so that an
        // empty width does not read as no limit.
        if (label.numberOfLines() == 1) return label.sizeThatFits({0, 0});
        return label.sizeThatFits({std::max<CGFloat>(bounds.width, 1), 0});
    }

    // A label set to truncate is passed over, since shortening its text is what that mode is for.
    // Labels without area are left to the zero-size rule.
    void clippedText(int index) {
        auto* label = dynamic_cast<UILabel*>(nodes_[index].view);
        if (!label || label->text().empty() || truncates(label->lineBreakMode())) return;
        const CGSize size = label->bounds().size;
        if (size.width <= 0 || size.height <= 0) return;
        const CGSize needed = neededSize(*label, size);
        const bool wide = needed.width > size.width + kTextTolerance;
        // Height counts only for labels that may wrap: a text needing 100x48 in a box of 100x40 is
        // reported, while a one-line label is judged by its width alone.
        const bool tall = label->numberOfLines() != 1 && needed.height > size.height + kTextTolerance;
        if (wide || tall)
            report(LayoutLintRule::ClippedText, index,
                   "text needs " + describe(needed) + ", has " + describe(size));
    }

    // Looks for content that starts out beneath an opaque bar, where scrolling back cannot uncover
    // it.
    void underBar(int index) {
        auto* scroll = dynamic_cast<UIScrollView*>(nodes_[index].view);
        if (!scroll || scroll->isDragging() || scroll->isDecelerating()) return;
        // Judged only at rest at the least offset. Further down, content passing under a bar is
        // ordinary scrolling.
        if (scroll->contentOffset().y > scroll->minimumContentOffset().y + kTolerance) return;
        const Node& node = nodes_[index];
        // The topmost content of the scroll view (not of a scroll view inside it).
        int first = -1;
        CGFloat top = std::numeric_limits<CGFloat>::max();
        for (int i = index + 1; i < node.end; ++i) {
            const Node& item = nodes_[i];
            if (item.scroll != index || !item.shown) continue;
            const bool cell =
                dynamic_cast<UITableViewCell*>(item.view) || dynamic_cast<UICollectionViewCell*>(item.view);
            if (!cell && !isContent(*item.view)) continue;
            if (isBackgroundOf(*item.view, *scroll)) continue;
            const CGRect shown = CGRectIntersection(item.rect, item.clip);
            if (isEmpty(shown)) continue;
            // A new item must stand more than 0.5 higher to take over. A cell and a label at its
            // top edge therefore leave the cell as the one named, since the cell comes first in
            // the array.
            if (shown.origin.y < top - kTolerance) {
                top = shown.origin.y;
                first = i;
            }
        }
        if (first < 0) return;
        const CGRect firstRect = CGRectIntersection(nodes_[first].rect, nodes_[first].clip);
        // Only bars after the scroll view's whole subtree are tried: they are drawn over it, while
        // earlier ones lie beneath it.
        for (int j = node.end; j < int(nodes_.size()); ++j) {
            const Node& bar = nodes_[j];
            if (!isBar(*bar.view) || !isVisible(bar) || !barIsOpaque(*bar.view)) continue;
            // With the first cell from 44 to 88 and a bar from 0 to 64, 20 points are under the
            // bar. The first bar found ends the search, so a scroll view yields at most one such
            // finding.
            const CGRect under = CGRectIntersection(firstRect, bar.visible);
            if (isEmpty(under) || under.size.height <= kTolerance || under.size.width <= kTolerance) continue;
            report(LayoutLintRule::UnderBar, first,
                   number(under.size.height) + " pt under " + step(*bar.view) + " " + describe(bar.visible));
            return;
        }
    }

    // The caller says through the options whether an answer is still awaited; while one is, no
    // turning spinner is a finding.
    void spinner(int index) {
        auto* spinner = dynamic_cast<UIActivityIndicatorView*>(nodes_[index].view);
        if (!spinner || !spinner->isAnimating() || options_.answersAwaited) return;
        report(LayoutLintRule::IdleSpinner, index, "turning with no answer awaited");
    }

    // The engine keeps broken constraints by the root of their tree, so linting a subtree asks for
    // none. Taking them empties the record: a second lint reports only what later passes broke.
    // The constraint's view may be gone by now, and then the path is "?".
    void unsatisfiable() {
        if (root_.superviewPointer()) return;
        for (auto& broken : UIApplication::sharedApplication().layoutEngine().takeUnsatisfied(root_)) {
            auto item = broken.item.lock();
            findings_.push_back({LayoutLintRule::Unsatisfiable, item ? layoutLintPath(*item) : "?",
                                 "required constraint broken: " + broken.constraint});
        }
    }

    // Where the label draws its text, in root coordinates (null when it has none).
    CGRect textRect(int index) const {
        auto* label = static_cast<UILabel*>(nodes_[index].view);
        const CGRect bounds = label->bounds();
        const CGSize needed = neededSize(*label, bounds.size);
        // Only a label that may wrap has its height held to the bounds; a single line may stick
        // out below a box that is too low.
        CGSize size{std::min(needed.width, bounds.size.width), needed.height};
        if (label->numberOfLines() != 1) size.height = std::min(size.height, bounds.size.height);
        CGFloat x = 0;
        // For a text 80 wide in bounds of 200, x is 60 when centred, 120 when right-aligned and 0
        // otherwise.
        switch (label->textAlignment()) {
            case NSTextAlignment::Center:
                x = (bounds.size.width - size.width) / 2;
                break;
            case NSTextAlignment::Right:
                x = bounds.size.width - size.width;
                break;
            default:
                break;
        }
        // A text 20 high in a box of 50 starts at 15; one higher than its box starts at the top.
        CGFloat y = size.height <= bounds.size.height ? (bounds.size.height - size.height) / 2 : 0;
        // From the first line's box top and the last line's box bottom to where their letters end.
        if (const auto& font = label->font()) {
            // At 20 points with an ascender of 19 and a descender of -5, the spare room is 19 -
            // 17.6 = 1.4 above and 5 - 2.4 = 2.6 below, so a line box of 24 shrinks to 20. Without
            // this, close lines whose boxes overlap but whose letters do not would be reported.
            const CGFloat above =
                std::max<CGFloat>(0, font->ascender() - kEmAboveBaseline * font->pointSize());
            const CGFloat below =
                std::max<CGFloat>(0, std::fabs(font->descender()) - kEmBelowBaseline * font->pointSize());
            // Keeps the height positive: a text squeezed lower than the spare room keeps its whole
            // box.
            if (size.height > above + below) {
                y += above;
                size.height -= above + below;
            }
        }
        const CGRect local{{bounds.origin.x + x, bounds.origin.y + y}, size};
        const CGRect inRoot = label->convertRectToView(local, rootShared_);
        return CGRectIntersection(CGRectIntersection(inRoot, nodes_[index].clip), rootBounds_);
    }

    // Compares each pair of visible texts once. The list is in tree order, so the second of a pair
    // is the later one; the finding is filed under it and names the earlier text in its detail.
    void overlappingText() {
        std::vector<std::pair<int, CGRect>> texts;
        for (int i = 0; i < int(nodes_.size()); ++i) {
            const Node& node = nodes_[i];
            if (!isVisible(node) || !hasText(*node.view)) continue;
            const CGRect rect = textRect(i);
            if (!isEmpty(rect)) texts.emplace_back(i, rect);
        }
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const CGRect both = CGRectIntersection(texts[a].second, texts[b].second);
                if (isEmpty(both) || both.size.width <= kTextTolerance || both.size.height <= kTextTolerance)
                    continue;
                // Where an opaque view hides the lower text in the shared area, only one text can
                // be read there, so nothing collides.
                if (hiddenBetween(texts[a].first, texts[b].first, both)) continue;
                report(LayoutLintRule::OverlappingText, texts[b].first,
                       "text " + describe(texts[b].second) + " over the text " + describe(texts[a].second) +
                           " of " + path(texts[a].first));
            }
    }

    UIView& root_;
    LayoutLintOptions options_;
    std::shared_ptr<UIView> rootShared_;
    CGRect rootBounds_;
    std::vector<Node> nodes_;
    std::vector<LayoutFinding> findings_;
    // Node indexes already reported as zero-sized, so that content inside them is not reported
    // again.
    std::set<int> zeroSized_;
};

// The carriage return is dropped at the end only: `load` reads in binary, so a line ending in CR
// LF still carries one after the split at the line feed.
std::string trimmed(const std::string& text) {
    std::size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return text.substr(start, end - start);
}

}  // namespace

// These names are also what allow-list entries are written with, so renaming one makes `parse`
// refuse lists that use the old name.
const char* layoutLintRuleName(LayoutLintRule rule) {
    switch (rule) {
        case LayoutLintRule::ZeroSize:
            return "zero-size";
        case LayoutLintRule::OutsideWindow:
            return "outside-window";
        case LayoutLintRule::OutsideContent:
            return "outside-content";
        case LayoutLintRule::ClippedText:
            return "clipped-text";
        case LayoutLintRule::UnderBar:
            return "under-bar";
        case LayoutLintRule::OverlappingText:
            return "overlapping-text";
        case LayoutLintRule::IdleSpinner:
            return "idle-spinner";
        case LayoutLintRule::Unsatisfiable:
            return "unsatisfiable";
    }
    return "?";
}

// Compares exactly, including case. A new rule has to be added to this list as well as to the
// switch above, or no entry can name it.
std::optional<LayoutLintRule> layoutLintRuleNamed(const std::string& name) {
    for (auto rule : {LayoutLintRule::ZeroSize, LayoutLintRule::OutsideWindow, LayoutLintRule::OutsideContent,
                      LayoutLintRule::ClippedText, LayoutLintRule::UnderBar, LayoutLintRule::OverlappingText,
                      LayoutLintRule::IdleSpinner, LayoutLintRule::Unsatisfiable})
        if (name == layoutLintRuleName(rule)) return rule;
    return std::nullopt;
}

// Reads like: zero-size: UIWindow > UILabel: size 0x20 at {{10,10},{0,20}}
std::string LayoutFinding::text() const {
    return std::string(layoutLintRuleName(rule)) + ": " + path + ": " + detail;
}

// Judges the frames as they stand and runs no layout itself, so the tree should be laid out
// beforehand. When `root` is not a window, its bounds take the place of the window's edge.
std::vector<LayoutFinding> lintLayout(UIView& root, const LayoutLintOptions& options) {
    return Lint(root, options).run();
}

// Without a key window, or with a hidden one, the result is empty, just as for a layout with no
// findings.
std::vector<LayoutFinding> lintKeyWindow(const LayoutLintOptions& options) {
    auto window = UIWindow::keyWindow();
    if (!window || window->isHidden()) return {};
    return lintLayout(*window, options);
}

// Climbs superviews to the top of the tree, so it also works for a view that has no node in a run.
std::string layoutLintPath(const UIView& view) {
    std::vector<const UIView*> chain;
    for (const UIView* v = &view; v; v = v->superviewPointer()) chain.push_back(v);
    std::string text;
    for (auto i = chain.rbegin(); i != chain.rend(); ++i) {
        if (!text.empty()) text += " > ";
        text += Lint::step(**i);
    }
    return text;
}

// Stops at the first bad entry, with the reason in `error`; on success `error` is left as it was.
// A text with nothing but blank lines and "#" lines gives an empty list.
std::optional<LayoutLintAllowList> LayoutLintAllowList::parse(const std::string& text, std::string& error) {
    LayoutLintAllowList list;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so the number in a message is the line's place in the text.
        ++number;
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Four parts: the reason (the last) may hold "|" itself.
        for (int i = 0; i < 3; ++i) {
            // Splits at the first three bars only: "* | zero-size | UILabel | a | b" gives the
            // reason "a | b". Fewer bars leave fewer than four parts, which is refused below.
            const auto bar = content.find('|', start);
            if (bar == std::string::npos) break;
            parts.push_back(trimmed(content.substr(start, bar - start)));
            start = bar + 1;
        }
        parts.push_back(trimmed(content.substr(start)));
        const std::string where = "line " + std::to_string(number) + ": ";
        if (parts.size() != 4) {
            error = where + "an entry is \"screen | rule | path | reason\"";
            return std::nullopt;
        }
        auto rule = layoutLintRuleNamed(parts[1]);
        if (!rule) {
            error = where + "no rule is named \"" + parts[1] + "\"";
            return std::nullopt;
        }
        // An empty path must be refused: every path ends with the empty string, so such an entry
        // would allow the rule's findings on every view of its screen.
        if (parts[0].empty() || parts[2].empty() || parts[3].empty()) {
            error = where + "the screen, the path and the reason must not be empty";
            return std::nullopt;
        }
        list.entries_.push_back({parts[0], *rule, parts[2], parts[3], number});
    }
    // Runs parallel to the entries: `allows` and `unused` use one index for both, so the two must
    // keep the same length.
    list.used_.assign(list.entries_.size(), false);
    return list;
}

std::optional<LayoutLintAllowList> LayoutLintAllowList::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto list = parse(text.str(), error);
    if (!list) error = path + ": " + error;
    return list;
}

// The first entry that fits wins and is the only one marked, so a second entry for the same
// finding stays unused. A screen of "*" fits any screen. Only the end of the path is compared, so
// an entry need not spell out the views above.
bool LayoutLintAllowList::allows(const std::string& screen, const LayoutFinding& finding) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.rule != finding.rule) continue;
        if (entry.screen != "*" && entry.screen != screen) continue;
        if (!finding.path.ends_with(entry.pathEnd)) continue;
        used_[i] = true;
        return true;
    }
    return false;
}

// Tells something only after the findings of all the listed screens have gone through `allows`;
// before that, entries for screens not yet linted appear here too.
std::vector<LayoutLintAllowList::Entry> LayoutLintAllowList::unused() const {
    std::vector<Entry> result;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!used_[i]) result.push_back(entries_[i]);
    return result;
}

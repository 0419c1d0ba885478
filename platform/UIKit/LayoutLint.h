#pragma once
// The layout lint: looks over a window's visible views once its layout has settled and reports what a
// person would see as a fault of the layout, one finding per line of text. It reads the tree and takes
// the layout engine's record of the constraints broken in it (nothing else changes): call it after the
// window has been laid out (ScreenDriver::settle), never in the middle of a layout pass.
//
// Which views count ("visible"):
// - not hidden and with an alpha above 0, and so every ancestor up to the window;
// - some part of it is left inside the window once every ancestor that clips to its bounds has cut it
//   (a scroll view clips, so rows scrolled away are not visible);
// - not covered: no opaque view drawn later (a later sibling of it or of an ancestor, with an opaque
//   background colour and an alpha of 1 all the way up) holds the whole of its visible part. So the
//   controllers under a full-screen overlay or under the screen pushed over them do not count.
// A view with no area (zero width or height) is visible when its origin lies inside what its ancestors
// leave of the window and the rest holds.
//
// The rules (tolerance 0.5 point unless said otherwise):
// - zero-size: a visible control, label or image view with a zero or negative width or height. A label
//   without text, or with a text of no width (only zero-width spaces), and an image view without image
//   draw nothing and are left out. A view whose size along an axis is a proportional share
//   (UIView::sizeIsProportionalShare: a bar's segment for a count of zero) may have no size along it.
// - outside-window: a visible label with text, image view with image or control that reaches past the
//   window's edge while no ancestor clips it there (so it is cut by the screen, not on purpose).
// - outside-content: such a view inside a scroll view that reaches past what the scroll view can show
//   at any offset (its content size and insets), so part of it can never be scrolled into view.
// - clipped-text: a visible label whose text needs more room than its bounds give, where its line-break
//   mode does not truncate (word or character wrapping, clipping): a single line wider than the label,
//   or wrapped lines (up to its number of lines) taller than it by more than a point.
// - under-bar: a visible scroll view at rest (not dragged, not decelerating, at its smallest offset)
//   whose first content (its topmost cell, label with text, image view with image or control) lies
//   partly under a visible navigation bar or tab bar drawn over it with an opaque background (colour or
//   image).
// - overlapping-text: two visible labels whose letters overlap by more than a point both ways, where no
//   opaque view between them hides the overlap. A label's letters: its text's size placed in the label by
//   its alignment and centred vertically, less the room its font's line keeps above and below an
//   ideograph's em square (so two lines set close, box touching box, do not count).
// - idle-spinner: a visible activity indicator still turning while no answer is awaited
//   (`LayoutLintOptions::answersAwaited` false).
// - unsatisfiable: a required constraint the layout had to break because it conflicts with other
//   required ones, in any pass of the root's tree since the last lint of that root (the layout engine
//   keeps them for the tree: LayoutEngine::takeUnsatisfied), whether or not its views are visible. The
//   finding names the constraint's first item; a root that is not a tree's root (it has a superview)
//   has none of these.
//
// A finding names its view by its path from the window: the class names from the window down, each
// with its accessibility label (a label's text, a button's title) in quotes when it has one.
//
// LayoutLintAllowList reads the reviewed list of findings that are a screen's own drawing rather than
// faults: one entry a line, "screen | rule | path | reason" (the screen name or *, the rule's name, the
// end of the finding's path, why it is no fault); blank lines and lines starting with # are comments.
// Every entry needs all four parts and a reason.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;

enum class LayoutLintRule {
    ZeroSize,
    OutsideWindow,
    OutsideContent,
    ClippedText,
    UnderBar,
    OverlappingText,
    IdleSpinner,
    Unsatisfiable,
};

// "zero-size", "outside-window", ... as the findings and the allow-list write them.
const char* layoutLintRuleName(LayoutLintRule rule);
std::optional<LayoutLintRule> layoutLintRuleNamed(const std::string& name);

struct LayoutFinding {
    LayoutLintRule rule;
    std::string path;    // the view's path from the window
    std::string detail;  // the numbers: frames, sizes, distances
    // "rule: path: detail"
    std::string text() const;
};

struct LayoutLintOptions {
    // Something is still on its way (a request in flight): a turning spinner is what it should show.
    bool answersAwaited = false;
};

// The findings over `root` (a window, or any view standing for one in a test) and its visible views. It
// takes what the layout engine kept of the constraints broken in the tree, so a broken constraint is
// found once.
std::vector<LayoutFinding> lintLayout(UIView& root, const LayoutLintOptions& options = {});
// The same over the key window; none when there is no key window.
std::vector<LayoutFinding> lintKeyWindow(const LayoutLintOptions& options = {});

// The path from the root down to `view` as the findings write it.
std::string layoutLintPath(const UIView& view);

class LayoutLintAllowList {
public:
    struct Entry {
        std::string screen;  // "*" for any
        LayoutLintRule rule;
        std::string pathEnd;
        std::string reason;
        int line = 0;
    };
    // Null with `error` ("line N: ...") when a line is not a complete entry.
    static std::optional<LayoutLintAllowList> parse(const std::string& text, std::string& error);
    static std::optional<LayoutLintAllowList> load(const std::string& path, std::string& error);

    // True when an entry covers this finding on this screen; the entry counts as used.
    bool allows(const std::string& screen, const LayoutFinding& finding);
    // The entries no finding used since the list was read (stale lines, to be removed).
    std::vector<Entry> unused() const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::vector<bool> used_;
};

#pragma once
// Solves the layout constraints of a view tree: each constrained view gets four unknowns (its frame in
// its superview), every constraint becomes a linear relation in the coordinates of its items' common
// ancestor (a superview's own edges are 0 and its size, whatever its scroll offset), intrinsic sizes
// add hugging and compression-resistance relations, and the solver finds the frames. A wrapping label
// is solved twice: once to learn its width, once with its height at that width. Conflicting required
// constraints are logged and the later one is dropped; nothing throws.
//
// The relations fall apart into independent systems (groups of unknowns no relation joins). Each tree
// keeps its built relations and systems between passes (by its root): views report what changed (a
// constraint, a frame set from outside, an intrinsic size, a view added or removed), and a pass rebuilds
// only the relations those changes touch, then regroups and solves only the systems those relations
// belong to, and places only the views whose unknowns moved. Solutions are also kept by system, so rows
// laid out alike share one solve. A tree laid out from nothing (its first pass, or after
// `UIView::markLayoutChanged`, which makes every tree start from nothing) is solved in a one-off problem of
// flat tables (LayoutProblem) and keeps nothing; its relations are built the first time a change needs
// them, and from then on kept as above.
//
// Threading: main thread only.
#include <cstdint>

#include "CGGeometry.h"

class LayoutOracle;
class UIView;

class LayoutEngine {
public:
    // What a view reports about itself (bits).
    enum Change : std::uint8_t {
        ConstraintsChanged = 1,    // installed, removed, activated, or a constant or priority changed
        IntrinsicSizeChanged = 2,  // or its hugging or compression resistance
        FrameChanged = 4,          // set from outside the engine
        Added = 8,                 // joined a tree
    };
    // Records `changes` on `view` for its tree's next pass; `advance` also moves the layout generation
    // (false: picked up by the next pass, but does not ask for one).
    static void noteChange(UIView& view, std::uint8_t changes, bool advance = true);
    // `view` was just added to a superview.
    static void noteAdded(UIView& view);
    // `view` was just detached from `formerSuperview`: its relations leave that tree's kept system.
    static void noteRemoved(UIView& formerSuperview, UIView& view);
    // Every tree builds its relations from nothing on its next pass.
    static void noteEverythingChanged();
    // `view` is going away: whatever the engine kept about it goes too.
    static void forget(const UIView& view);

    // Runs pending updateConstraints in the tree of `root`, then solves and applies frames when
    // anything relevant changed since the last solve.
    static void solveIfNeeded(UIView& root);
    static bool isDirty(const UIView& root);
    // After a layout pass of the tree of `root` settled: under the oracle, compares the frames a pass of
    // its kept relations gave with those a layout from nothing gives.
    static void checkAfterPass(UIView& root);
    // The check of the kept layout against a layout from nothing (LayoutOracle.h).
    static LayoutOracle& oracle();
    // The size `view`'s own constraints give it, preferring `target` at the given priorities.
    static CGSize fittingSize(UIView& view, CGSize target, float horizontalPriority, float verticalPriority);
    // True while the engine sets `view`'s solved frame (that change does not count as new input; what the
    // view's setters do to other views does).
    static bool isPlacing(const UIView& view);
    // Systems solved so far (not answered from the kept solutions); tests read how much a change costs.
    static std::uint64_t solvedSystemCount();
    // Relations built so far (from constraints and intrinsic sizes); tests read how much a change rebuilds.
    static std::uint64_t builtRelationCount();
};

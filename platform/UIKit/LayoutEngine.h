#pragma once
// Solves the layout constraints of a view tree: each constrained view gets four unknowns (its frame in
// its superview), every constraint becomes a linear relation in the coordinates of its items' common
// ancestor (a superview's own edges are 0 and its size, whatever its scroll offset), intrinsic sizes
// add hugging and compression-resistance relations, and the solver finds the frames. A wrapping label
// is solved twice: once to learn its width, once with its height at that width. Conflicting required
// constraints are logged and the later one is dropped; nothing throws.
//
// The relations fall apart into independent systems (groups of unknowns no relation joins). Each system
// is solved only when it is new: the solutions of systems seen before are kept, so a change re-solves
// only the systems whose relations it changed, and rows laid out alike share one solve.
//
// Threading: main thread only.
#include <cstdint>

#include "CGGeometry.h"

class UIView;

class LayoutEngine {
public:
    // Runs pending updateConstraints in the tree of `root`, then solves and applies frames when
    // anything relevant changed since the last solve.
    static void solveIfNeeded(UIView& root);
    static bool isDirty(const UIView& root);
    // The size `view`'s own constraints give it, preferring `target` at the given priorities.
    static CGSize fittingSize(UIView& view, CGSize target, float horizontalPriority, float verticalPriority);
    // True while the engine applies solved frames (those changes do not count as new input).
    static bool isApplying();
    // Systems solved so far (not answered from the kept solutions); tests read how much a change costs.
    static std::uint64_t solvedSystemCount();
};

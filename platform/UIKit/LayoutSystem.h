#pragma once
// The layout relations of one tree, kept between passes: the installed constraints with the relation
// each became, the constrained views with their unknowns and intrinsic-size relations, and the
// independent systems with their solutions. A change rebuilds the relations it touches, regroups and
// solves only the systems those relations belong to, and places only the views whose unknowns moved.
//
// Within a system the relations keep the order a build from nothing gives them (intrinsic sizes first,
// then constraints by priority, each in the order installed), and unknowns are numbered in the order
// their views became constrained, so an incremental pass finds the frames a full solve finds; a
// constraint installed later counts as later.
//
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class UIView;

class LayoutSystem {
public:
    explicit LayoutSystem(UIView* root);
    ~LayoutSystem();
    LayoutSystem(const LayoutSystem&) = delete;
    LayoutSystem& operator=(const LayoutSystem&) = delete;

    std::uint64_t generation = 0;  // the whole-layout generation this was built at

    // Lays the whole tree out from nothing in a one-off problem (LayoutProblem) and keeps nothing: the
    // relations are built the first time a change needs them (buildAll). The frames are those a build from
    // nothing and settle give.
    void layOutOnce(bool logConflicts);
    // Builds the relations of the whole tree.
    void buildAll();
    // Whether the relations are built (not after clear, nor after a layout from nothing).
    bool isBuilt() const;
    // Forgets everything (as a new system) but keeps the room its tables took, for a build from nothing.
    void clear();
    // A subtree joined the tree.
    void addSubtree(UIView* top);
    // A subtree left the tree (it is already detached): its constraints leave, and constraints from
    // outside that named views in it wait until those views are back.
    void removeSubtree(UIView* top);
    // The constraints installed on `view` (or made with it as first item) changed.
    void constraintsChanged(UIView* view);
    void intrinsicSizeChanged(UIView* view);
    // Set from outside: a constrained view is put back where its constraints place it; the relations that
    // read an unconstrained view's frame as numbers are built again.
    void frameChanged(UIView* view);
    // Regroups and solves what changed, measures wrapping text at its new width (a few rounds), then
    // places the views whose unknowns moved.
    void settle(bool logConflicts);
    // A tree that churned through many views is better built again from nothing.
    bool wantsRebuild() const;

    // Runs pending updateConstraints where something changed (everywhere when `everywhere`); children first.
    static void runUpdateConstraints(UIView* view, bool everywhere);
    // Whether `view` or a view below it has updateConstraints pending (a walk that copies nothing).
    static bool anyNeedsUpdateConstraints(const UIView* view);
    // The views under `view` with reported changes, and their bits; the marks are cleared.
    static void gatherChanges(UIView* view, std::vector<std::pair<UIView*, std::uint8_t>>& out);
    // Records a view's reported changes (LayoutEngine::Change bits) for the next pass of its tree.
    static void mark(UIView& view, std::uint8_t changes);
    // A view going away leaves no marks behind.
    static void forget(const UIView& view);
    // True while `view`'s solved frame is being set (that change is not new input).
    static bool isPlacing(const UIView& view);
    // Relations built so far (from constraints and intrinsic sizes).
    static std::uint64_t builtRelationCount();

private:
    class Parts;
    std::unique_ptr<Parts> parts_;
};

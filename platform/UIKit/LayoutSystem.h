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

class LayoutEngine;
class UIView;

class LayoutSystem {
public:
    // The relations of the tree of `root`, built and solved with what `engine` owns (its solved systems,
    // problem tables and counts).
    LayoutSystem(LayoutEngine& engine, UIView* root);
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
    // Measured again as a build from nothing measures it: without a width first, then (wrapping text) at
    // the width the solve gives; a width from before the change may no longer be the one it gets.
    void intrinsicSizeChanged(UIView* view);
    // Set from outside: a constrained view is put back where its constraints place it; the relations that
    // read an unconstrained view's frame as numbers are built again.
    void frameChanged(UIView* view);
    // Regroups and solves what changed, measures wrapping text at its new width (a few rounds), then
    // places the views whose unknowns moved.
    void settle(bool logConflicts);
    // A tree that churned through many views is better built again from nothing.
    bool wantsRebuild() const;

    // A pass holds its system in use while it builds, solves and places: a pass of the same tree further
    // down the stack (a view's setter laying the tree out again) then starts a system of its own rather
    // than clearing this one.
    class Use {
    public:
        explicit Use(LayoutSystem& system) : system_(system) { ++system_.passes_; }
        ~Use() { --system_.passes_; }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        LayoutSystem& system_;
    };
    bool inUse() const { return passes_ > 0; }

private:
    class Parts;
    std::unique_ptr<Parts> parts_;
    int passes_ = 0;
};

#pragma once
// A layout solved once and kept nowhere: the constraints below a scope (a tree's root, or a view asked for
// its fitting size) and the intrinsic sizes of its constrained views become relations in a few contiguous
// tables (unknowns and relations numbered by small ints, the terms of all relations in one list), which
// fall apart into independent systems solved apart, or answered from the kept solutions
// (the engine's SolvedStore::solve). None of the bookkeeping a tree's kept system needs for incremental
// passes (constraints by view, who reads which frame, the systems themselves) is made here: a tree laid out
// from nothing is laid out without an allocation per view or per relation, and its kept system is built the
// first time a change needs it.
//
// The relations come in the order a kept system gives them (those added by hand first, then intrinsic
// sizes view by view, then constraints by priority, each in the order installed, in a walk of the tree from
// the scope), and unknowns are numbered in the order their views became constrained, so the values are
// those a kept system finds.
//
// Threading: main thread only. Problems nest (an intrinsic size may ask for a fitting size): each takes
// tables of its own from its engine's pool and gives them back, so their room is kept from one problem to
// the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "LinearSolver.h"

namespace LayoutRelations {
enum class Solving;
}

class LayoutEngine;
class UIView;

class LayoutProblem {
public:
    struct Tables;

    struct Unknowns {
        LinearSolver::Variable x, y, w, h;
    };

    // Takes its tables from `engine`'s pool and solves through its store, as `solving` says (Fresh: a
    // check of the kept layout, nothing read, kept or counted); without it, Stored.
    LayoutProblem(LayoutEngine& engine, UIView* scope);
    LayoutProblem(LayoutEngine& engine, UIView* scope, LayoutRelations::Solving solving);
    ~LayoutProblem();
    LayoutProblem(const LayoutProblem&) = delete;
    LayoutProblem& operator=(const LayoutProblem&) = delete;

    // Gives `view` its four unknowns (once) and answers its number among the constrained views.
    std::size_t addParticipant(UIView* view);
    std::size_t participantCount() const;
    UIView* participant(std::size_t number) const;
    static Unknowns unknownsOf(std::size_t number);

    // Adds `expression (relation) 0` at `priority`.
    void add(const LinearSolver::Expression& expression, LinearSolver::Relation relation, double priority);
    // Adds what the tree below the scope says: the active constraints that take part (their first items
    // become constrained views, the scope itself only if added before), the intrinsic-size relations of
    // every constrained view, then the constraints, required first. Once per problem.
    void build();
    // Solves all relations; the constraints refused are logged when `logConflicts`.
    void solve(bool logConflicts);
    // Measures wrapping views again at the widths the last solve gave them; true when one moved by more
    // than a quarter point since it was last measured (its height changed: solve again).
    bool remeasureWrappingViews();
    // Solves, and again (at most twice more) while a wrapping view's height changed at its solved width;
    // conflicts are logged from the first solve only, when `logConflicts`.
    void solveMeasuringWrappedText(bool logConflicts);
    // The solved value of an unknown (0 for one nothing constrains).
    double value(LinearSolver::Variable variable) const;

    // Relations this problem built (from constraints and intrinsic sizes, measured again ones too).
    std::uint64_t builtRelationCount() const { return built_; }

private:
    void buildIntrinsic(std::size_t number);

    LayoutEngine& engine_;
    UIView* scope_;
    LayoutRelations::Solving solving_;
    Tables* tables_;
    std::uint64_t built_ = 0;
};

// Tables given back by finished problems, for the next (owned by the layout engine).
class LayoutProblemPool {
public:
    LayoutProblemPool();
    ~LayoutProblemPool();
    LayoutProblemPool(const LayoutProblemPool&) = delete;
    LayoutProblemPool& operator=(const LayoutProblemPool&) = delete;

private:
    friend class LayoutProblem;
    std::vector<std::unique_ptr<LayoutProblem::Tables>> free_;
};

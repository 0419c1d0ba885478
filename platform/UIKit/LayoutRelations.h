#pragma once
// What the layout engine's two ways of solving share (a tree's kept system, and the one-off problem of a
// fitting size): a constraint's attribute as a linear expression in the unknowns, the store of solved
// systems, and a constraint's description for the log.
//
// Threading: main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "LayoutConstraint.h"
#include "LinearSolver.h"
#include "UIView.h"

namespace LayoutRelations {

using Expr = LinearSolver::Expression;

bool isHorizontal(Attribute a);
bool isSize(Attribute a);
UIView* commonAncestorOf(UIView* a, UIView* b);
// "UILabel.left == UIView.right + 8 @1000", for the log.
std::string describe(const LayoutConstraint& c);
// Frames are placed on half points (the screen's pixels at scale 2).
CGFloat roundToPixel(CGFloat v);

// Items 0..n-1 joined into groups (union-find with path halving): how relations sharing unknowns are
// split into systems that solve apart.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t count);
    std::size_t find(std::size_t item);
    void join(std::size_t a, std::size_t b);
    std::size_t size() const { return parent_.size(); }

private:
    std::vector<std::size_t> parent_;
};

// The attribute of `view` in the coordinates of `ancestor` (which contains it, or is it); `frameTerms`
// adds a view's origin and size on one axis (unknowns for a constrained view, numbers otherwise).
template <class FrameTerms>
Expr attributeExpression(UIView* view, Attribute attribute, UIView* ancestor, FrameTerms&& frameTerms) {
    bool horizontal = isHorizontal(attribute);
    Expr position, size, ignored;
    frameTerms(view, horizontal, ignored, size);
    if (view != ancestor) {
        for (UIView* v = view; v && v != ancestor; v = v->superviewPointer()) {
            Expr origin, s;
            frameTerms(v, horizontal, origin, s);
            position.terms.insert(position.terms.end(), origin.terms.begin(), origin.terms.end());
            position.constant += origin.constant;
            // Children sit in the parent's bounds coordinates; constraints ignore scroll offsets,
            // so only frames add up here.
        }
    }
    Expr result;
    auto add = [&result](const Expr& e, double k) {
        for (const auto& t : e.terms) result.terms.push_back({t.variable, t.coefficient * k});
        result.constant += e.constant * k;
    };
    switch (attribute) {
        case Attribute::Left:
        case Attribute::Leading:
        case Attribute::Top:
            add(position, 1);
            break;
        case Attribute::Right:
        case Attribute::Trailing:
        case Attribute::Bottom:
            add(position, 1);
            add(size, 1);
            break;
        case Attribute::CenterX:
        case Attribute::CenterY:
            add(position, 1);
            add(size, 0.5);
            break;
        case Attribute::Width:
        case Attribute::Height:
            add(size, 1);
            break;
        default:
            break;
    }
    return result;
}

// A relation `expression (relation) 0` at a priority, as the solver takes it.
struct SolverRelation {
    Expr expression;
    LinearSolver::Relation relation;
    double priority;
};

// A system's relations in the solver's own terms (unknowns numbered within the system): the solution is
// a function of exactly this, so a system seen before is answered from the store without solving. Rows
// of a list built alike share their systems.
struct SolvedSystem {
    std::vector<double> key;  // per relation: kind, priority, constant, term count, then its terms
    std::vector<double> values;
    std::vector<std::size_t> refused;  // positions (in the system) of the relations the solver refused
};

// Solves `members` (whose terms are already numbered 0..variableCount-1), or answers from the store.
const SolvedSystem& solveSystem(const std::vector<const SolverRelation*>& members, int variableCount);
// Systems solved so far (not answered from the store).
std::uint64_t solvedSystemCount();

}  // namespace LayoutRelations

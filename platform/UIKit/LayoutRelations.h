#pragma once
// What the layout engine's two ways of solving share (a tree's kept system, and the one-off problem of a
// layout from nothing or a fitting size): a constraint's attribute as a linear expression in the unknowns,
// the store of solved systems, and a constraint's description for the log.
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
// The frame a view is given for its solved origin and size: its edges on half points.
CGRect placedRect(double x, double y, double width, double height);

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

// Appends the terms of the attribute of `view` in the coordinates of `ancestor` (which contains it, or is
// it), times `factor`, to `into` and answers its constant (not multiplied); `frameTerms` adds a view's
// origin and size on one axis (unknowns for a constrained view, numbers otherwise).
template <class FrameTerms>
double appendAttributeTerms(Expr& into, double factor, UIView* view, Attribute attribute, UIView* ancestor,
                            FrameTerms&& frameTerms) {
    double positionFactor = 1, sizeFactor = 0;
    switch (attribute) {
        case Attribute::Left:
        case Attribute::Leading:
        case Attribute::Top:
            break;
        case Attribute::Right:
        case Attribute::Trailing:
        case Attribute::Bottom:
            sizeFactor = 1;
            break;
        case Attribute::CenterX:
        case Attribute::CenterY:
            sizeFactor = 0.5;
            break;
        case Attribute::Width:
        case Attribute::Height:
            positionFactor = 0;
            sizeFactor = 1;
            break;
        default:
            positionFactor = 0;  // no expression, but the frames read are read all the same
            break;
    }
    const bool horizontal = isHorizontal(attribute);
    // Scratch expressions kept between calls: building a relation allocates only its own terms.
    thread_local Expr size, origin, ignored;
    size.terms.clear();
    size.constant = 0;
    ignored.terms.clear();
    frameTerms(view, horizontal, ignored, size);
    double position = 0;
    // Children sit in the parent's bounds coordinates; constraints ignore scroll offsets, so only frames
    // add up on the way to the ancestor.
    for (UIView* v = view; v && v != ancestor; v = v->superviewPointer()) {
        origin.terms.clear();
        origin.constant = 0;
        ignored.terms.clear();
        frameTerms(v, horizontal, origin, ignored);
        if (positionFactor != 0)
            for (const auto& t : origin.terms)
                into.terms.push_back({t.variable, t.coefficient * positionFactor * factor});
        position += origin.constant;
    }
    double constant = 0;
    if (positionFactor != 0) constant += position * positionFactor;
    if (sizeFactor != 0) {
        for (const auto& t : size.terms)
            into.terms.push_back({t.variable, t.coefficient * sizeFactor * factor});
        constant += size.constant * sizeFactor;
    }
    return constant;
}

// The attribute of `view` in the coordinates of `ancestor` as an expression of its own.
template <class FrameTerms>
Expr attributeExpression(UIView* view, Attribute attribute, UIView* ancestor, FrameTerms&& frameTerms) {
    Expr result;
    result.constant = appendAttributeTerms(result, 1, view, attribute, ancestor, frameTerms);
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

// How a system is solved: answered from the store when it was seen before (and stored when not), or solved
// afresh without reading or writing the store and without being counted (a check of the kept layout).
enum class Solving { Stored, Fresh };

// Solves `members` (whose terms are already numbered 0..variableCount-1), or answers from the store. What
// required equalities fix on their own, in order, is settled first and the rest solved in the smaller
// systems it falls apart into; the values and refusals are those of one simplex solve of the whole.
const SolvedSystem& solveSystem(const std::vector<const SolverRelation*>& members, int variableCount,
                                Solving solving = Solving::Stored);
// Systems solved so far (not answered from the store).
std::uint64_t solvedSystemCount();

}  // namespace LayoutRelations

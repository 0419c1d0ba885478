#pragma once
// What the layout engine's two ways of solving share (a tree's kept system, and the one-off problem of a
// layout from nothing or a fitting size): which constraints take part, the one builder of the relation a
// constraint or an intrinsic size makes, the union-find that splits relations into systems, the store of
// solved systems, and a constraint's description for the log.
//
// Threading: main thread only.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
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
    explicit DisjointSets(std::size_t count = 0);
    // Every item alone again, `count` of them (the room taken is kept).
    void reset(std::size_t count);
    std::size_t find(std::size_t item);
    void join(std::size_t a, std::size_t b);
    std::size_t size() const { return parent_.size(); }

private:
    std::vector<std::size_t> parent_;
};

// Expressions kept between relations by their builder's owner: building a relation allocates only its own
// terms.
struct AttributeScratch {
    Expr size, origin, ignored;
};

// Appends the terms of the attribute of `view` in the coordinates of `ancestor` (which contains it, or is
// it), times `factor`, to `into` and answers its constant (not multiplied); `frameTerms` adds a view's
// origin and size on one axis (unknowns for a constrained view, numbers otherwise).
template <class FrameTerms>
double appendAttributeTerms(Expr& into, double factor, UIView* view, Attribute attribute, UIView* ancestor,
                            AttributeScratch& scratch, FrameTerms&& frameTerms) {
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
    Expr& size = scratch.size;
    Expr& origin = scratch.origin;
    Expr& ignored = scratch.ignored;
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

// A relation `expression (relation) 0` at a priority, as the solver takes it.
struct SolverRelation {
    Expr expression;
    LinearSolver::Relation relation = LinearSolver::Relation::Equal;
    double priority = 0;
};

// Where a relation stands among those of its system: intrinsic sizes first (view by view, in the order the
// views became constrained, each view's four in order), then constraints, required first, each priority
// in the order installed (a conflict drops the weaker, later side). Both ways of solving order their
// relations by this one rule, so that they find the same frames.
struct RelationRank {
    int phase = 0;     // 0: intrinsic size, 1: constraint
    double order = 0;  // constraints: minus the priority
    std::uint64_t sequence = 0;
    int k = 0;

    static RelationRank intrinsic(std::uint64_t viewSequence, int k) { return {0, 0, viewSequence, k}; }
    static RelationRank constraint(float priority, std::uint64_t installed) {
        return {1, -double(priority), installed, 0};
    }
    bool operator<(const RelationRank& other) const {
        if (phase != other.phase) return phase < other.phase;
        if (order != other.order) return order < other.order;
        if (sequence != other.sequence) return sequence < other.sequence;
        return k < other.k;
    }
};

// Whether an active constraint found below `scope` takes part in its layout: both items in the scope's tree
// (`outOfScope` when one is not, or is gone), and not an edge of the scope itself to the outside. Answers
// its items (`second` null when it has none).
bool takesPart(const LayoutConstraint& c, const UIView* scope, UIView*& first, UIView*& second,
               bool& outOfScope);

// The one builder of a constraint's relation, for both ways of solving: `first.a (rel) m * second.b + c` in
// the coordinates of the items' common ancestor (a lone item: its superview, or itself for a size) as
// `into` (its terms replaced), at the constraint's priority clamped to 1..1000. False when the items share
// no ancestor: no relation.
template <class FrameTerms>
bool buildConstraintRelation(const LayoutConstraint& c, UIView* first, UIView* second, SolverRelation& into,
                             AttributeScratch& scratch, FrameTerms&& frameTerms) {
    Expr& e = into.expression;
    e.terms.clear();
    if (second) {
        UIView* ancestor = commonAncestorOf(first, second);
        if (!ancestor) return false;
        const double a = appendAttributeTerms(e, 1, first, c.firstAttribute(), ancestor, scratch, frameTerms);
        const double b = appendAttributeTerms(e, -c.multiplier(), second, c.secondAttribute(), ancestor,
                                              scratch, frameTerms);
        e.constant = a;
        e.constant -= b * c.multiplier() + c.constant();
    } else {
        UIView* ancestor = first->superviewPointer();
        if (!ancestor && !isSize(c.firstAttribute())) return false;
        e.constant = appendAttributeTerms(e, 1, first, c.firstAttribute(), ancestor ? ancestor : first,
                                          scratch, frameTerms);
        e.constant -= c.constant();
    }
    into.relation = c.relation() == Relation::Equal             ? LinearSolver::Relation::Equal
                    : c.relation() == Relation::LessThanOrEqual ? LinearSolver::Relation::LessOrEqual
                                                                : LinearSolver::Relation::GreaterOrEqual;
    into.priority = std::clamp<double>(c.priority(), 1, 1000);
    return true;
}

// A view's intrinsic size makes up to four relations on its own size, in this order: width >=, width <=,
// height >=, height <= (compression resistance, hugging; none on an axis of no metric).
inline constexpr std::size_t kIntrinsicRelations = 4;
struct IntrinsicRelation {
    bool present = false;
    double size = 0;  // the relation is `size unknown - size (relation) 0`
    LinearSolver::Relation relation = LinearSolver::Relation::Equal;
    double priority = 0;
};
// The one builder of them, for both ways of solving: measured at `width` when `measuredAtWidth` and the
// view's height depends on its width, else without a width.
std::array<IntrinsicRelation, kIntrinsicRelations> intrinsicRelations(UIView& view, bool measuredAtWidth,
                                                                      CGFloat width);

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

// The solved systems, kept by what they are: solves `members` (whose terms are already numbered
// 0..variableCount-1), or answers from the store. What required equalities fix on their own, in order, is
// settled first and the rest solved in the smaller systems it falls apart into; the values and refusals
// are those of one simplex solve of the whole. Owned by the layout engine.
class SolvedStore {
public:
    // The answer stays valid until the next call.
    const SolvedSystem& solve(const std::vector<const SolverRelation*>& members, int variableCount,
                              Solving solving = Solving::Stored);
    // Systems solved so far (not answered from the store, nor solved fresh).
    std::uint64_t solvedCount() const { return solved_; }
    // A layout pass ended: the store keeps room for four times the systems the larger of the last two
    // passes asked for (bench_uikit_render, every text changed, 2,000 rows: a fixed few thousand is cleared
    // by every frame of a long list).
    void passEnded();

private:
    // The systems a settled system falls apart into are part of its solve (`counted` false).
    const SolvedSystem& storedOrSolved(const std::vector<const SolverRelation*>& members, int variableCount,
                                       bool counted, Solving solving);
    bool solveBySettling(const std::vector<const SolverRelation*>& members, int variableCount,
                         Solving solving, SolvedSystem& out);

    static constexpr std::size_t kMinimumBound = 4096, kMaximumBound = 1 << 16;
    std::unordered_map<std::uint64_t, SolvedSystem> store_;
    std::size_t bound_ = kMinimumBound;  // the store is cleared when it holds this many
    std::size_t usedThisPass_ = 0, usedLastPass_ = 0;
    std::uint64_t solved_ = 0;
    std::vector<double> key_;          // scratch: the key of the system being looked up
    std::vector<SolvedSystem> fresh_;  // fresh answers by nesting depth, each its caller's until the next
    std::size_t freshDepth_ = 0;
};

}  // namespace LayoutRelations

#include "LayoutRelations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ClassName.h"

namespace LayoutRelations {

namespace {

const char* attributeName(Attribute a) {
    switch (a) {
        case Attribute::Left:
            return "left";
        case Attribute::Right:
            return "right";
        case Attribute::Top:
            return "top";
        case Attribute::Bottom:
            return "bottom";
        case Attribute::Leading:
            return "leading";
        case Attribute::Trailing:
            return "trailing";
        case Attribute::Width:
            return "width";
        case Attribute::Height:
            return "height";
        case Attribute::CenterX:
            return "centerX";
        case Attribute::CenterY:
            return "centerY";
        default:
            return "none";
    }
}

constexpr double kTolerance = 1.0e-8;  // the solver's own: a smaller difference is none

// Whether a relation without unknowns (its expression is `constant`) holds, as the solver decides it.
bool holds(double constant, LinearSolver::Relation relation) {
    switch (relation) {
        case LinearSolver::Relation::Equal:
            return std::fabs(constant) < kTolerance;
        case LinearSolver::Relation::LessOrEqual:
            return constant < kTolerance;
        case LinearSolver::Relation::GreaterOrEqual:
            return constant > -kTolerance;
    }
    return false;
}

}  // namespace

// A long stack of views (rows below rows) is one system: every row's position depends on the one above.
// Handed whole to the simplex it costs time that grows faster than its length, as each new relation is
// substituted through every row of the tableau. Most of such a system is settled by required equalities
// alone, taken in order: one whose unknowns are all settled but one, that no earlier required relation
// names, fixes that one (`top = previous.bottom` once the previous row is placed). Required relations are
// met whenever they can be, so such a value is the one the whole system's solution has, whatever the
// weaker relations ask. With those values put in, what is left falls apart into small systems (a row's
// own views), solved (or answered from the store) apart. A required relation that names only settled
// unknowns holds or is refused, as the earlier ones would leave it in one solve.
//
// False when nothing settles this way: the system goes to the simplex whole.
bool SolvedStore::solveBySettling(const std::vector<const SolverRelation*>& members, int variableCount,
                                  Solving solving, SolvedSystem& out) {
    const std::size_t count = std::size_t(variableCount);
    std::vector<char> settled(count, 0), named(count, 0);
    std::vector<double> values(count, 0.0);
    // The relations with settled unknowns put in (their constants), in order; null where settled or refused.
    std::vector<SolverRelation> reduced(members.size());
    std::vector<char> remains(members.size(), 0);
    std::vector<std::size_t> refused;
    bool any = false;
    auto reduce = [&](const SolverRelation& relation, SolverRelation& into) {
        into.relation = relation.relation;
        into.priority = relation.priority;
        into.expression.constant = relation.expression.constant;
        into.expression.terms.clear();
        for (const auto& term : relation.expression.terms) {
            const std::size_t v = std::size_t(term.variable);
            if (settled[v]) {
                into.expression.constant += term.coefficient * values[v];
                continue;
            }
            auto same =
                std::find_if(into.expression.terms.begin(), into.expression.terms.end(),
                             [&term](const LinearSolver::Term& t) { return t.variable == term.variable; });
            if (same != into.expression.terms.end())
                same->coefficient += term.coefficient;
            else
                into.expression.terms.push_back(term);
        }
        std::erase_if(into.expression.terms,
                      [](const LinearSolver::Term& t) { return std::fabs(t.coefficient) < kTolerance; });
    };
    for (std::size_t position = 0; position < members.size(); ++position) {
        const SolverRelation& relation = *members[position];
        if (relation.priority < 1000) continue;  // weaker relations never decide what the required ones do
        SolverRelation& r = reduced[position];
        reduce(relation, r);
        const auto& terms = r.expression.terms;
        if (terms.empty()) {
            if (!holds(r.expression.constant, r.relation)) refused.push_back(position);
            continue;
        }
        if (terms.size() == 1 && r.relation == LinearSolver::Relation::Equal &&
            !named[std::size_t(terms[0].variable)]) {
            const std::size_t v = std::size_t(terms[0].variable);
            values[v] = -r.expression.constant / terms[0].coefficient;
            settled[v] = 1;
            any = true;
            continue;
        }
        for (const auto& term : terms) named[std::size_t(term.variable)] = 1;
        remains[position] = 1;
    }
    if (!any) return false;
    for (std::size_t position = 0; position < members.size(); ++position) {
        const SolverRelation& relation = *members[position];
        if (relation.priority >= 1000) continue;  // no unknown a remaining one names settled after it
        reduce(relation, reduced[position]);
        // A weaker relation of settled unknowns only is met or not; it moves nothing.
        remains[position] = !reduced[position].expression.terms.empty();
    }
    // What is left, split into the systems its unknowns form, each numbered in the original order.
    DisjointSets sets(count);
    for (std::size_t position = 0; position < members.size(); ++position) {
        if (!remains[position]) continue;
        const auto& terms = reduced[position].expression.terms;
        for (std::size_t t = 1; t < terms.size(); ++t)
            sets.join(std::size_t(terms[0].variable), std::size_t(terms[t].variable));
    }
    std::vector<int> systemOfRoot(count, -1), local(count, -1);
    std::vector<std::vector<std::size_t>> systems;     // positions of relations
    std::vector<std::vector<std::size_t>> unknownsOf;  // original numbers of unknowns
    for (std::size_t position = 0; position < members.size(); ++position) {
        if (!remains[position]) continue;
        int& s = systemOfRoot[sets.find(std::size_t(reduced[position].expression.terms[0].variable))];
        if (s < 0) {
            s = int(systems.size());
            systems.emplace_back();
            unknownsOf.emplace_back();
        }
        systems[std::size_t(s)].push_back(position);
    }
    for (std::size_t v = 0; v < count; ++v) {
        int s = systemOfRoot[sets.find(v)];
        if (s < 0 || settled[v]) continue;
        local[v] = int(unknownsOf[std::size_t(s)].size());
        unknownsOf[std::size_t(s)].push_back(v);
    }
    std::vector<const SolverRelation*> pointers;
    for (std::size_t s = 0; s < systems.size(); ++s) {
        pointers.clear();
        for (std::size_t position : systems[s]) {
            for (auto& term : reduced[position].expression.terms)
                term.variable = local[std::size_t(term.variable)];
            pointers.push_back(&reduced[position]);
        }
        const SolvedSystem& part = storedOrSolved(pointers, int(unknownsOf[s].size()), false, solving);
        for (std::size_t i = 0; i < unknownsOf[s].size(); ++i) values[unknownsOf[s][i]] = part.values[i];
        for (std::size_t p : part.refused) refused.push_back(systems[s][p]);
    }
    std::sort(refused.begin(), refused.end());
    out.values = std::move(values);
    out.refused = std::move(refused);
    return true;
}

bool isHorizontal(Attribute a) {
    return a == Attribute::Left || a == Attribute::Right || a == Attribute::Leading ||
           a == Attribute::Trailing || a == Attribute::Width || a == Attribute::CenterX;
}
bool isSize(Attribute a) {
    return a == Attribute::Width || a == Attribute::Height;
}

UIView* commonAncestorOf(UIView* a, UIView* b) {
    // Most constraints join a view to its superview or to a sibling.
    if (a == b) return a;
    UIView* aParent = a->superviewPointer();
    UIView* bParent = b->superviewPointer();
    if (aParent == b) return b;
    if (bParent == a) return a;
    if (aParent && aParent == bParent) return aParent;
    auto depth = [](UIView* v) {
        int d = 0;
        for (; v; v = v->superviewPointer()) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) a = a->superviewPointer();
    for (; db > da; --db) b = b->superviewPointer();
    while (a != b) {
        a = a->superviewPointer();
        b = b->superviewPointer();
    }
    return a;
}

std::string describe(const LayoutConstraint& c) {
    auto first = c.firstItem();
    auto second = c.secondItem();
    std::string text =
        (first ? classNameOf(*first) : std::string("?")) + "." + attributeName(c.firstAttribute());
    text += c.relation() == Relation::Equal             ? " == "
            : c.relation() == Relation::LessThanOrEqual ? " <= "
                                                        : " >= ";
    if (second) {
        text += classNameOf(*second) + "." + attributeName(c.secondAttribute());
        if (c.multiplier() != 1) text += " * " + std::to_string(c.multiplier());
        text += " + " + std::to_string(c.constant());
    } else {
        text += std::to_string(c.constant());
    }
    return text + " @" + std::to_string(int(c.priority()));
}

DisjointSets::DisjointSets(std::size_t count) {
    reset(count);
}

void DisjointSets::reset(std::size_t count) {
    parent_.resize(count);
    for (std::size_t i = 0; i < count; ++i) parent_[i] = i;
}

std::size_t DisjointSets::find(std::size_t item) {
    while (parent_[item] != item) {
        parent_[item] = parent_[parent_[item]];
        item = parent_[item];
    }
    return item;
}

void DisjointSets::join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[a] = b;
}

CGFloat roundToPixel(CGFloat v) {
    // A value on a quarter point (a centre between half points) comes out of two solves of the same
    // relations a rounding error above or below it: it goes to the same side either way.
    return std::round(v * 2 + std::copysign(1e-6, v)) / 2;
}

CGRect placedRect(double x, double y, double width, double height) {
    const CGFloat x0 = roundToPixel(x), y0 = roundToPixel(y);
    const CGFloat x1 = roundToPixel(x + width), y1 = roundToPixel(y + height);
    return {{x0, y0}, {std::max<CGFloat>(0, x1 - x0), std::max<CGFloat>(0, y1 - y0)}};
}

bool takesPart(const LayoutConstraint& c, const UIView* scope, UIView*& first, UIView*& second,
               bool& outOfScope) {
    outOfScope = false;
    second = nullptr;
    if (!c.isActive()) return false;
    auto inScope = [scope](const UIView* view) {
        for (const UIView* v = view; v; v = v->superviewPointer())
            if (v == scope) return true;
        return false;
    };
    first = c.firstItem().get();  // held by the tree it is found in
    if (!first || !inScope(first)) return outOfScope = true, false;
    if (c.hasSecondItem()) {
        second = c.secondItem().get();
        if (!second) return outOfScope = true, false;  // gone
        // Mostly a constraint names its first item's superview or a sibling: those are in scope without a
        // walk up.
        const UIView* parent = first == scope ? nullptr : first->superviewPointer();
        const bool near =
            second == first || (parent && (second == parent || second->superviewPointer() == parent));
        if (!near && !inScope(second)) return outOfScope = true, false;
    } else if (!isSize(c.firstAttribute()) && first == scope) {
        return false;  // the scope's own edges to the outside belong to no layout of its
    }
    return true;
}

std::array<IntrinsicRelation, kIntrinsicRelations> intrinsicRelations(UIView& view, bool measuredAtWidth,
                                                                      CGFloat width) {
    const CGSize intrinsic = view.intrinsicHeightDependsOnWidth() && measuredAtWidth
                                 ? view.intrinsicContentSizeForWidth(width)
                                 : view.intrinsicContentSize();
    std::array<IntrinsicRelation, kIntrinsicRelations> out;
    for (std::size_t k = 0; k < kIntrinsicRelations; ++k) {
        const auto axis = k < 2 ? UILayoutConstraintAxis::Horizontal : UILayoutConstraintAxis::Vertical;
        const CGFloat size = k < 2 ? intrinsic.width : intrinsic.height;
        IntrinsicRelation& r = out[k];
        r.present = size >= 0;
        if (!r.present) continue;
        r.size = size;
        r.relation =
            k % 2 == 0 ? LinearSolver::Relation::GreaterOrEqual : LinearSolver::Relation::LessOrEqual;
        r.priority = k % 2 == 0 ? view.contentCompressionResistancePriorityForAxis(axis)
                                : view.contentHuggingPriorityForAxis(axis);
    }
    return out;
}

void SolvedStore::passEnded() {
    bound_ =
        std::clamp<std::size_t>(4 * std::max(usedThisPass_, usedLastPass_), kMinimumBound, kMaximumBound);
    usedLastPass_ = usedThisPass_;
    usedThisPass_ = 0;
}

const SolvedSystem& SolvedStore::solve(const std::vector<const SolverRelation*>& members, int variableCount,
                                       Solving solving) {
    return storedOrSolved(members, variableCount, true, solving);
}

const SolvedSystem& SolvedStore::storedOrSolved(const std::vector<const SolverRelation*>& members,
                                                int variableCount, bool counted, Solving solving) {
    auto solve = [&](SolvedSystem& system) {
        if (solveBySettling(members, variableCount, solving, system)) return;
        LinearSolver solver;
        for (int v = 0; v < variableCount; ++v) solver.newVariable();
        for (std::size_t position = 0; position < members.size(); ++position) {
            const SolverRelation& relation = *members[position];
            if (!solver.addConstraint(relation.expression, relation.relation, relation.priority))
                system.refused.push_back(position);
        }
        system.values.resize(std::size_t(variableCount));
        for (int v = 0; v < variableCount; ++v) system.values[std::size_t(v)] = solver.value(v);
    };
    if (solving == Solving::Fresh) {
        const std::size_t depth = freshDepth_++;
        SolvedSystem system;
        solve(system);
        --freshDepth_;
        if (fresh_.size() <= depth) fresh_.resize(depth + 1);
        return fresh_[depth] = std::move(system);
    }
    std::vector<double>& key = key_;
    key.clear();
    key.push_back(variableCount);
    for (const SolverRelation* relation : members) {
        key.push_back(static_cast<double>(relation->relation));
        key.push_back(relation->priority);
        key.push_back(relation->expression.constant);
        key.push_back(static_cast<double>(relation->expression.terms.size()));
        for (const auto& term : relation->expression.terms) {
            key.push_back(term.variable);
            key.push_back(term.coefficient);
        }
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (double d : key) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    if (counted) ++usedThisPass_;
    auto found = store_.find(hash);
    if (found != store_.end() && found->second.key == key) return found->second;
    if (counted) ++solved_;
    SolvedSystem system;
    system.key = key;  // the scratch key is reused by the smaller systems solved below
    solve(system);
    if (store_.size() >= bound_) store_.clear();  // a bound, not an eviction policy: rebuilt on demand
    return store_[hash] = std::move(system);
}

}  // namespace LayoutRelations

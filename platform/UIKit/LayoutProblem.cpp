/*
 * Turns the constraints installed in a view tree into linear relations over four unknowns per view
 * (x, y, width, height), solves them and holds the results for reading. The calls go in order:
 * build gathers views and relations, solveMeasuringWrappedText solves and measures wrapping text
 * again at the widths found, and value reads an unknown. Each solve splits the relations into
 * independent systems and hands them one by one to the engine's store. The working tables are
 * borrowed from the engine's pool on construction and go back emptied on destruction, so the
 * engine must outlive the problem.
 */
#include "LayoutProblem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "LayoutEngine.h"
#include "LayoutRelations.h"
#include "UIView.h"

using namespace LayoutRelations;

struct LayoutProblem::Tables {
    struct Relation {
        // An index range rather than a pointer, because `terms` may move in memory as it grows.
        std::uint32_t firstTerm = 0, termCount = 0;  // in `terms`
        double constant = 0;
        LinearSolver::Relation relation = LinearSolver::Relation::Equal;
        double priority = 0;
        // Stays null for intrinsic sizes, which is how solve knows there is no constraint to
        // report when one is refused.
        const LayoutConstraint* source = nullptr;
        bool present = true;  // false: an intrinsic size of no metric, no relation
    };
    struct Item {
        const LayoutConstraint* constraint;
        UIView* first;
        UIView* second;  // null when the constraint has no second item
        // Position in the order the tree walk met the constraints; it goes into the rank next to
        // the priority.
        std::uint32_t installed;
    };

    std::vector<UIView*> views;                                    // constrained views by number
    std::vector<std::pair<const UIView*, std::uint32_t>> numbers;  // open addressing: view -> its number
    std::vector<std::uint32_t> usedNumbers;                        // the entries of `numbers` in use
    std::vector<CGFloat> measuredWidth;  // per view: the width wrapping text was measured at (NaN: none)
    std::vector<Relation> relations;
    std::vector<LinearSolver::Term> terms;
    std::vector<Item> items;
    // Relation k of view n sits at intrinsicBegin + n * kIntrinsicRelations + k, so it can be
    // rewritten in place after a new measurement.
    std::size_t intrinsicBegin = 0;
    SolverRelation scratch;
    // Solving: unknowns 0..n-1 and relations n.. joined into systems.
    DisjointSets sets;
    // In these tables -1 means "in no system": an absent relation, or an unknown that no present
    // relation names.
    std::vector<int> systemOfRoot, systemOfRelation, systemOfVariable, localNumber, unknownCount;
    std::vector<std::uint32_t> relationStart, relationsBySystem, variableStart, variablesBySystem;
    std::vector<double> values;
    std::vector<SolverRelation> solverRelations;  // only grows: their term lists keep their room
    std::vector<const SolverRelation*> pointers;

    // The shift drops low address bits that alignment tends to make equal, and the multiplication
    // spreads the rest. The mask works only for a capacity that is a power of two.
    static std::size_t slotOf(const UIView* view, std::size_t mask) {
        auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(view) >> 4) * 0x9E3779B97F4A7C15ull;
        return std::size_t(bits ^ (bits >> 29)) & mask;
    }

    // Answers -1 for a view without a number. The probe ends only at a match or an empty entry, so
    // the table must never be full; reserveNumber sees to that.
    int find(const UIView* view) const {
        if (numbers.empty()) return -1;
        const std::size_t mask = numbers.size() - 1;
        for (std::size_t i = slotOf(view, mask);; i = (i + 1) & mask) {
            if (numbers[i].first == view) return int(numbers[i].second);
            if (!numbers[i].first) return -1;
        }
    }

    // Expects a view not yet in the table and a free entry; it does not look for duplicates.
    void place(const UIView* view, std::uint32_t number) {
        const std::size_t mask = numbers.size() - 1;
        std::size_t i = slotOf(view, mask);
        while (numbers[i].first) i = (i + 1) & mask;
        numbers[i] = {view, number};
        usedNumbers.push_back(std::uint32_t(i));
    }

    // Room for one more view at most half full, so that probes stay short.
    void reserveNumber() {
        // With 64 entries the 32nd view still fits (32 * 2 = 64), while the 33rd needs 66 and
        // doubles the table to 128.
        if ((views.size() + 1) * 2 <= numbers.size()) return;
        std::size_t capacity = std::max<std::size_t>(64, numbers.size() * 2);
        while (capacity < (views.size() + 1) * 2) capacity *= 2;
        // A new capacity changes the mask and with it every view's slot, so the table is emptied
        // and all views are placed again.
        numbers.assign(capacity, {nullptr, 0});
        usedNumbers.clear();
        for (std::size_t n = 0; n < views.size(); ++n) place(views[n], std::uint32_t(n));
    }

    // Empties the tables for the next problem, keeping their room.
    void reset() {
        // Clears only the entries in use, so the cost follows the number of views and not the
        // capacity an earlier, larger problem left behind.
        for (std::uint32_t i : usedNumbers) numbers[i] = {nullptr, 0};
        usedNumbers.clear();
        views.clear();
        measuredWidth.clear();
        relations.clear();
        terms.clear();
        items.clear();
        values.clear();
        intrinsicBegin = 0;
    }
};

namespace {

// Visits a view before its subviews, in their order. The numbering of constraints and views
// follows from this order, so changing it can change how ties are settled.
template <class Visit>
void walk(UIView* view, Visit&& visit) {
    visit(view);
    for (const auto& sub : view->subviews()) walk(sub.get(), visit);
}

}  // namespace

// Defined here, where Tables is a complete type, because the pool's free list owns Tables objects
// and has to be able to delete them.
LayoutProblemPool::LayoutProblemPool() = default;
LayoutProblemPool::~LayoutProblemPool() = default;

LayoutProblem::LayoutProblem(LayoutEngine& engine, UIView* scope)
    : LayoutProblem(engine, scope, LayoutRelations::Solving::Stored) {}

LayoutProblem::LayoutProblem(LayoutEngine& engine, UIView* scope, LayoutRelations::Solving solving)
    : engine_(engine), scope_(scope), solving_(solving) {
    auto& tables = engine.problemPool().free_;
    if (tables.empty()) {
        tables_ = new Tables;
    } else {
        // Ownership passes from the pool to this raw pointer until the destructor gives it back.
        // Problems alive at the same time therefore hold separate tables.
        tables_ = tables.back().release();
        tables.pop_back();
    }
}

LayoutProblem::~LayoutProblem() {
    tables_->reset();
    engine_.problemPool().free_.emplace_back(tables_);
}

// Asking again for a known view answers its old number. For a new one, room is made first and the
// number is taken before the view is appended, so that number and index in `views` agree.
std::size_t LayoutProblem::addParticipant(UIView* view) {
    Tables& t = *tables_;
    if (int known = t.find(view); known >= 0) return std::size_t(known);
    t.reserveNumber();
    t.place(view, std::uint32_t(t.views.size()));
    t.views.push_back(view);
    t.measuredWidth.push_back(std::numeric_limits<CGFloat>::quiet_NaN());
    return t.views.size() - 1;
}

std::size_t LayoutProblem::participantCount() const {
    return tables_->views.size();
}

UIView* LayoutProblem::participant(std::size_t number) const {
    return tables_->views[number];
}

LayoutProblem::Unknowns LayoutProblem::unknownsOf(std::size_t number) {
    // View 0 has unknowns 0 to 3 and view 2 has 8 to 11, in the order x, y, width, height.
    const auto x = LinearSolver::Variable(number * 4);
    return {x, x + 1, x + 2, x + 3};
}

void LayoutProblem::add(const LinearSolver::Expression& expression, LinearSolver::Relation relation,
                        double priority) {
    Tables& t = *tables_;
    Tables::Relation r;
    r.firstTerm = std::uint32_t(t.terms.size());
    r.termCount = std::uint32_t(expression.terms.size());
    t.terms.insert(t.terms.end(), expression.terms.begin(), expression.terms.end());
    r.constant = expression.constant;
    r.relation = relation;
    r.priority = priority;
    t.relations.push_back(r);
}

// The order of steps matters: all participants are numbered first, then come the intrinsic
// relations, then the constraints. A constraint converted before its second view had a number
// would take that view's current frame as fixed.
void LayoutProblem::build() {
    Tables& t = *tables_;
    std::uint32_t installed = 0;
    walk(scope_, [&](UIView* view) {
        for (const auto& c : view->installedConstraints()) {
            UIView *first = nullptr, *second = nullptr;
            bool outOfScope = false;
            if (takesPart(*c, scope_, first, second, outOfScope))
                t.items.push_back({c.get(), first, second, installed++});
        }
    });
    // Only first items get unknowns, and the scope itself never does. A view that appears solely
    // as a second item keeps its present frame and enters the relations as numbers.
    for (const auto& item : t.items)
        if (item.first != scope_) addParticipant(item.first);

    t.intrinsicBegin = t.relations.size();
    for (std::size_t n = 0; n < t.views.size(); ++n) {
        const Unknowns u = unknownsOf(n);
        // Reserves the places for every view at once, the first two on its width and the others on
        // its height; buildIntrinsic fills in the rest and may do so again later.
        for (std::size_t k = 0; k < kIntrinsicRelations; ++k) {
            Tables::Relation r;
            r.firstTerm = std::uint32_t(t.terms.size());
            r.termCount = 1;
            t.terms.push_back({k < 2 ? u.w : u.h, 1});
            t.relations.push_back(r);
        }
    }
    for (std::size_t n = 0; n < t.views.size(); ++n) buildIntrinsic(n);

    // Ranked as a kept system ranks them (intrinsic sizes are already first, view by view).
    auto earlier = [](const Tables::Item& a, const Tables::Item& b) {
        return RelationRank::constraint(a.constraint->priority(), a.installed) <
               RelationRank::constraint(b.constraint->priority(), b.installed);
    };
    // Skips the sort when the walk already gave the right order, as when all constraints rank by
    // their installed number alone.
    if (!std::is_sorted(t.items.begin(), t.items.end(), earlier))
        std::sort(t.items.begin(), t.items.end(), earlier);

    // Gives the origin and size of a view along one axis: as unknowns for a participant, otherwise
    // as constants. A fixed view with its frame at x = 16 and bounds 100 wide adds 16 to the
    // origin and 100 to the size.
    auto frameTerms = [&t](UIView* view, bool horizontal, Expr& origin, Expr& size) {
        if (int n = t.find(view); n >= 0) {
            const Unknowns u = unknownsOf(std::size_t(n));
            origin.terms.push_back({horizontal ? u.x : u.y, 1});
            size.terms.push_back({horizontal ? u.w : u.h, 1});
            return;
        }
        CGRect f = view->frame();
        CGRect b = view->bounds();
        origin.constant += horizontal ? f.origin.x : f.origin.y;
        size.constant += horizontal ? b.size.width : b.size.height;
    };
    for (const auto& item : t.items) {
        SolverRelation& r = t.scratch;
        // A constraint that yields no relation is left out and not counted.
        if (!buildConstraintRelation(*item.constraint, item.first, item.second, r, engine_.attributeScratch(),
                                     frameTerms))
            continue;
        add(r.expression, r.relation, r.priority);
        // Must directly follow add, since it marks the relation that was appended last.
        t.relations.back().source = item.constraint;
        ++built_;
    }
}

// Fills in the intrinsic relations of one view, using the width its text was last measured at, or
// none while that is still NaN. Called by build, and again after each new measurement.
void LayoutProblem::buildIntrinsic(std::size_t number) {
    Tables& t = *tables_;
    const CGFloat width = t.measuredWidth[number];
    const auto intrinsic = intrinsicRelations(*t.views[number], !std::isnan(width), width);
    for (std::size_t k = 0; k < kIntrinsicRelations; ++k) {
        Tables::Relation& r = t.relations[t.intrinsicBegin + number * kIntrinsicRelations + k];
        r.present = intrinsic[k].present;
        // An absent relation may keep old numbers from an earlier measurement; solve skips it, so
        // they are not read.
        if (!r.present) continue;
        // The term is the size with a factor of 1, so the constant is the negated metric: an
        // intrinsic width of 120 is written as w - 120 compared with 0.
        r.constant = -intrinsic[k].size;
        r.relation = intrinsic[k].relation;
        r.priority = intrinsic[k].priority;
        ++built_;
    }
}

// Needs a solve before it, as it reads the solved widths. Answers true when some intrinsic size
// was rebuilt, which makes the current values out of date.
bool LayoutProblem::remeasureWrappingViews() {
    Tables& t = *tables_;
    bool again = false;
    for (std::size_t n = 0; n < t.views.size(); ++n) {
        if (!t.views[n]->intrinsicHeightDependsOnWidth()) continue;
        // A solved width can come out negative when constraints conflict; text is then measured at
        // 0.
        const CGFloat width = std::max<CGFloat>(0, value(unknownsOf(n).w));
        // Compares with the width last measured, not last solved, so small shifts cannot add up
        // unnoticed: after measuring at 200, a width of 200.2 is left alone and 200.3 is measured
        // again.
        if (!std::isnan(t.measuredWidth[n]) && std::fabs(t.measuredWidth[n] - width) <= 0.25) continue;
        t.measuredWidth[n] = width;
        buildIntrinsic(n);
        again = true;
    }
    return again;
}

// Solves at most three times, which ends the work even if height and width keep changing each
// other. Conflicts are reported from the first solve only, so repeats do not note the same
// constraint again.
void LayoutProblem::solveMeasuringWrappedText(bool logConflicts) {
    solve(logConflicts);
    for (int again = 0; again < 2 && remeasureWrappingViews(); ++again) solve(false);
}

void LayoutProblem::solve(bool logConflicts) {
    Tables& t = *tables_;
    const std::size_t variables = t.views.size() * 4, relationCount = t.relations.size();
    // Systems: unknowns and relations joined by the terms that name them, numbered by their first relation.
    t.sets.reset(variables + relationCount);
    // Unknowns and relations share one numbering of set members: with two views there are 8
    // unknowns, and relation 3 is member 11. Relations that share an unknown, directly or through
    // others, end up in one set.
    for (std::size_t r = 0; r < relationCount; ++r) {
        const Tables::Relation& relation = t.relations[r];
        if (!relation.present) continue;
        for (std::uint32_t i = 0; i < relation.termCount; ++i)
            t.sets.join(variables + r, std::size_t(t.terms[relation.firstTerm + i].variable));
    }
    t.systemOfRoot.assign(variables + relationCount, -1);
    t.systemOfRelation.assign(relationCount, -1);
    int systems = 0;
    for (std::size_t r = 0; r < relationCount; ++r) {
        if (!t.relations[r].present) continue;
        // Taken by reference, so the first relation of a set gives it its number and later ones
        // find it.
        int& s = t.systemOfRoot[t.sets.find(variables + r)];
        if (s < 0) s = systems++;
        t.systemOfRelation[r] = s;
    }
    // Unknowns numbered within their system in their own order (the solver's choices between equal
    // options follow it).
    t.unknownCount.assign(std::size_t(systems), 0);
    t.systemOfVariable.resize(variables);
    t.localNumber.resize(variables);
    for (std::size_t v = 0; v < variables; ++v) {
        // An unknown named by no present relation gets no system and keeps the value 0 set below.
        int s = t.systemOfRoot[t.sets.find(v)];
        t.systemOfVariable[v] = s;
        t.localNumber[v] = s < 0 ? -1 : t.unknownCount[std::size_t(s)]++;
    }
    // Relations and unknowns listed system by system (a counting sort keeps their order).
    auto listBySystem = [systems](const std::vector<int>& systemOf, std::vector<std::uint32_t>& start,
                                  std::vector<std::uint32_t>& list) {
        start.assign(std::size_t(systems) + 1, 0);
        for (int s : systemOf)
            if (s >= 0) ++start[std::size_t(s) + 1];
        // Turns counts into start positions. For systems {0, 1, 0} the counts {0, 2, 1} become {0,
        // 2, 3}, and the list comes out as {0, 2, 1}: entries 0 and 2 for system 0, then entry 1.
        for (std::size_t s = 0; s < std::size_t(systems); ++s) start[s + 1] += start[s];
        list.resize(start.back());
        std::vector<std::uint32_t>& cursor = start;  // advanced while filling, then moved back
        for (std::size_t i = 0; i < systemOf.size(); ++i)
            if (int s = systemOf[i]; s >= 0) list[cursor[std::size_t(s)]++] = std::uint32_t(i);
        // Filling has moved each start to where the next system begins ({2, 3, 3} in that
        // example), so shifting by one place restores {0, 2, 3}. It runs from the end so that no
        // value is overwritten before it is copied.
        for (std::size_t s = std::size_t(systems); s > 0; --s) start[s] = start[s - 1];
        start[0] = 0;
    };
    listBySystem(t.systemOfRelation, t.relationStart, t.relationsBySystem);
    listBySystem(t.systemOfVariable, t.variableStart, t.variablesBySystem);

    t.values.assign(variables, 0.0);
    for (std::size_t s = 0; s < std::size_t(systems); ++s) {
        const std::uint32_t begin = t.relationStart[s], end = t.relationStart[s + 1];
        // Any growth happens before pointers into the vector are collected, because a resize could
        // move the elements they point to.
        if (t.solverRelations.size() < end - begin) t.solverRelations.resize(end - begin);
        t.pointers.clear();
        for (std::uint32_t i = begin; i < end; ++i) {
            const Tables::Relation& r = t.relations[t.relationsBySystem[i]];
            SolverRelation& into = t.solverRelations[i - begin];
            into.relation = r.relation;
            into.priority = r.priority;
            into.expression.constant = r.constant;
            into.expression.terms.clear();
            for (std::uint32_t k = 0; k < r.termCount; ++k) {
                const LinearSolver::Term& term = t.terms[r.firstTerm + k];
                // The solver sees each system as a small problem of its own, so terms are
                // renumbered from 0 within it.
                into.expression.terms.push_back(
                    {t.localNumber[std::size_t(term.variable)], term.coefficient});
            }
            t.pointers.push_back(&into);
        }
        const SolvedSystem& system = engine_.store().solve(t.pointers, t.unknownCount[s], solving_);
        for (std::uint32_t i = t.variableStart[s]; i < t.variableStart[s + 1]; ++i) {
            const std::uint32_t v = t.variablesBySystem[i];
            // Maps the system's local results back to the numbering of the whole problem.
            t.values[v] = system.values[std::size_t(t.localNumber[v])];
        }
        if (!logConflicts) continue;
        // Refused entries are positions in the list given to the solver; adding `begin` leads back
        // to the relation. Intrinsic sizes have no source and are passed over.
        for (std::size_t position : system.refused)
            if (const LayoutConstraint* c = t.relations[t.relationsBySystem[begin + position]].source)
                engine_.noteUnsatisfied(*scope_, *c);
    }
}

// Answers 0 for an unknown outside the solved range, which includes any read before the first
// solve.
double LayoutProblem::value(LinearSolver::Variable variable) const {
    const auto& values = tables_->values;
    if (variable < 0 || std::size_t(variable) >= values.size()) return 0;
    return values[std::size_t(variable)];
}

#include "LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "LayoutRelations.h"
#include "LayoutSystem.h"
#include "LinearSolver.h"
#include "Log.h"
#include "UIView.h"

using namespace LayoutRelations;

namespace {

constexpr std::uint8_t kConstraints = LayoutEngine::ConstraintsChanged;
constexpr std::uint8_t kIntrinsic = LayoutEngine::IntrinsicSizeChanged;
constexpr std::uint8_t kFrame = LayoutEngine::FrameChanged;
constexpr std::uint8_t kAdded = LayoutEngine::Added;

struct Unknowns {
    LinearSolver::Variable x, y, w, h;
};

// One solve over a tree (or a subtree for fitting sizes). Relations are gathered first and solved
// per group of unknowns they connect: a row of a list does not share a single unknown with the rows
// next to it on one axis, and several small tableaux are much cheaper than one large one. Groups that
// share no unknown cannot influence each other's solution, so the result is the same as one solve.
class Problem {
public:
    explicit Problem(UIView* scope) : scope_(scope) {}

    bool inScope(const UIView* view) const {
        for (const UIView* v = view; v; v = v->superviewPointer())
            if (v == scope_) return true;
        return false;
    }

    void addParticipant(UIView* view) {
        if (unknowns_.count(view)) return;
        Unknowns u{newVariable(), newVariable(), newVariable(), newVariable()};
        unknowns_[view] = u;
        order_.push_back(view);
    }
    bool isParticipant(UIView* view) const { return unknowns_.count(view) != 0; }
    const std::vector<UIView*>& participants() const { return order_; }
    const Unknowns& unknowns(UIView* view) const { return unknowns_.at(view); }

    // The view's frame (origin in its superview, size) as expressions.
    void frameTerms(UIView* view, bool horizontal, Expr& origin, Expr& size) const {
        auto it = unknowns_.find(view);
        if (it != unknowns_.end()) {
            origin.terms.push_back({horizontal ? it->second.x : it->second.y, 1});
            size.terms.push_back({horizontal ? it->second.w : it->second.h, 1});
            return;
        }
        CGRect f = view->frame();
        CGRect b = view->bounds();
        origin.constant += horizontal ? f.origin.x : f.origin.y;
        size.constant += horizontal ? b.size.width : b.size.height;
    }

    // The attribute of `view` in the coordinates of `ancestor` (which contains it, or is it).
    Expr attribute(UIView* view, Attribute attribute, UIView* ancestor) const {
        return attributeExpression(view, attribute, ancestor,
                                   [this](UIView* v, bool horizontal, Expr& origin, Expr& size) {
                                       frameTerms(v, horizontal, origin, size);
                                   });
    }

    static UIView* commonAncestor(UIView* a, UIView* b) { return commonAncestorOf(a, b); }

    // Records `e (r) 0`; `source` (when given) is named in the log if the relation cannot be met.
    void add(Expr e, LinearSolver::Relation r, double priority, const LayoutConstraint* source = nullptr) {
        relations_.push_back({{std::move(e), r, priority}, source});
    }

    // Solves what was added, group by group, in the order added (the earlier of two conflicting
    // required relations wins, as in one solve); the sources of refused relations, in that order.
    std::vector<const LayoutConstraint*> solve() {
        std::size_t variables = std::size_t(variableCount_);
        DisjointSets sets(variables + relations_.size());
        for (std::size_t r = 0; r < relations_.size(); ++r)
            for (const auto& term : relations_[r].expression.terms)
                sets.join(variables + r, std::size_t(term.variable));
        // Groups numbered by their first relation; unknowns numbered within their group in their
        // original order (the solver's choices between equal options follow creation order).
        std::vector<int> groupOfRoot(sets.size(), -1);
        std::vector<int> groupOfRelation(relations_.size());
        int groups = 0;
        for (std::size_t r = 0; r < relations_.size(); ++r) {
            int& g = groupOfRoot[sets.find(variables + r)];
            if (g < 0) g = groups++;
            groupOfRelation[r] = g;
        }
        location_.assign(variables, {-1, 0});
        std::vector<int> variablesInGroup(static_cast<std::size_t>(groups), 0);
        for (std::size_t v = 0; v < variables; ++v) {
            int g = groupOfRoot[sets.find(v)];
            if (g >= 0) location_[v] = {g, variablesInGroup[std::size_t(g)]++};
        }
        std::vector<std::vector<std::size_t>> relationsOfGroup(static_cast<std::size_t>(groups));
        for (std::size_t r = 0; r < relations_.size(); ++r) {
            for (auto& term : relations_[r].expression.terms)
                term.variable = location_[std::size_t(term.variable)].second;
            relationsOfGroup[std::size_t(groupOfRelation[r])].push_back(r);
        }
        values_.assign(std::size_t(groups), {});
        std::vector<const LayoutConstraint*> refused;
        std::vector<std::pair<std::size_t, const LayoutConstraint*>> refusedAt;  // relation, source
        for (int g = 0; g < groups; ++g) {
            const SolvedSystem& system =
                solveGroup(relationsOfGroup[std::size_t(g)], variablesInGroup[std::size_t(g)]);
            values_[std::size_t(g)] = system.values;
            for (std::size_t position : system.refused) {
                std::size_t r = relationsOfGroup[std::size_t(g)][position];
                if (relations_[r].source) refusedAt.emplace_back(r, relations_[r].source);
            }
        }
        std::sort(refusedAt.begin(), refusedAt.end());
        for (const auto& [r, source] : refusedAt) refused.push_back(source);
        relations_.clear();
        return refused;
    }

    // The solved value of an unknown (0 for one nothing constrains).
    double value(LinearSolver::Variable variable) const {
        if (variable < 0 || std::size_t(variable) >= location_.size()) return 0;
        auto [group, local] = location_[std::size_t(variable)];
        return group < 0 ? 0.0 : values_[std::size_t(group)][std::size_t(local)];
    }

private:
    struct Relation : SolverRelation {
        const LayoutConstraint* source;
    };

    const SolvedSystem& solveGroup(const std::vector<std::size_t>& members, int variableCount) {
        std::vector<const SolverRelation*> relations;
        relations.reserve(members.size());
        for (std::size_t r : members) relations.push_back(&relations_[r]);
        return solveSystem(relations, variableCount);
    }
    LinearSolver::Variable newVariable() { return variableCount_++; }

    UIView* scope_;
    LinearSolver::Variable variableCount_ = 0;
    std::unordered_map<UIView*, Unknowns> unknowns_;
    std::vector<UIView*> order_;
    std::vector<Relation> relations_;
    std::vector<std::vector<double>> values_;                       // per group, per unknown
    std::vector<std::pair<int, LinearSolver::Variable>> location_;  // unknown -> group, its index there
};

void collect(UIView* view, std::vector<std::shared_ptr<LayoutConstraint>>& out) {
    for (const auto& c : view->installedConstraints())
        if (c->isActive()) out.push_back(c);
    for (const auto& sub : view->subviews()) collect(sub.get(), out);
}

void runUpdateConstraints(UIView* view) {
    // Children first: a container's constraints may read what its children set up.
    std::vector<std::shared_ptr<UIView>> subviews = view->subviews();
    for (const auto& sub : subviews) runUpdateConstraints(sub.get());
    if (view->needsUpdateConstraints()) view->updateConstraintsIfNeeded();
}

// Adds the constraints of the tree below `scope` and the intrinsic sizes; `widths` overrides the layout
// width used for wrapping views' intrinsic sizes.
void build(Problem& problem, UIView* scope, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints,
           const std::unordered_map<UIView*, CGFloat>& widths) {
    struct Item {
        const LayoutConstraint* constraint;
        UIView* first;
        UIView* second;
    };
    std::vector<Item> items;
    for (const auto& c : constraints) {
        auto first = c->firstItem();
        if (!first || !problem.inScope(first.get())) continue;
        auto second = c->secondItem();
        if (c->hasSecondItem() && (!second || !problem.inScope(second.get()))) continue;
        // A constraint between the scope and the outside (e.g. its edges to its superview) does not
        // belong to this problem.
        if (!c->hasSecondItem() && !isSize(c->firstAttribute()) && first.get() == scope) continue;
        items.push_back({c.get(), first.get(), second.get()});
    }
    for (const auto& item : items) {
        if (item.first != scope) problem.addParticipant(item.first);
    }
    for (UIView* view : problem.participants()) {
        CGSize intrinsic = view->intrinsicContentSize();
        if (view->intrinsicHeightDependsOnWidth()) {
            auto it = widths.find(view);
            if (it != widths.end()) intrinsic = view->intrinsicContentSizeForWidth(it->second);
        }
        const Unknowns& u = problem.unknowns(view);
        auto sizeRelations = [&](LinearSolver::Variable v, CGFloat value, UILayoutConstraintAxis axis) {
            if (value < 0) return;
            Expr e{{{v, 1}}, -value};
            problem.add(e, LinearSolver::Relation::GreaterOrEqual,
                        view->contentCompressionResistancePriorityForAxis(axis));
            problem.add(std::move(e), LinearSolver::Relation::LessOrEqual,
                        view->contentHuggingPriorityForAxis(axis));
        };
        sizeRelations(u.w, intrinsic.width, UILayoutConstraintAxis::Horizontal);
        sizeRelations(u.h, intrinsic.height, UILayoutConstraintAxis::Vertical);
    }
    // Required constraints first, so that a conflict drops the weaker side's last word, not a random one.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.constraint->priority() > b.constraint->priority();
    });
    for (const auto& item : items) {
        const LayoutConstraint& c = *item.constraint;
        Expr e;
        if (item.second) {
            UIView* ancestor = Problem::commonAncestor(item.first, item.second);
            if (!ancestor) continue;
            Expr a = problem.attribute(item.first, c.firstAttribute(), ancestor);
            Expr b = problem.attribute(item.second, c.secondAttribute(), ancestor);
            e = a;
            for (const auto& t : b.terms) e.terms.push_back({t.variable, -t.coefficient * c.multiplier()});
            e.constant -= b.constant * c.multiplier() + c.constant();
        } else {
            UIView* ancestor = item.first->superviewPointer();
            if (!ancestor && !isSize(c.firstAttribute())) continue;
            e = problem.attribute(item.first, c.firstAttribute(), ancestor ? ancestor : item.first);
            e.constant -= c.constant();
        }
        auto relation = c.relation() == Relation::Equal             ? LinearSolver::Relation::Equal
                        : c.relation() == Relation::LessThanOrEqual ? LinearSolver::Relation::LessOrEqual
                                                                    : LinearSolver::Relation::GreaterOrEqual;
        problem.add(std::move(e), relation, std::clamp<double>(c.priority(), 1, 1000), &c);
    }
}

// Solves what build() added; refused constraints are logged when asked.
void solve(Problem& problem, bool logConflicts) {
    std::vector<const LayoutConstraint*> refused = problem.solve();
    if (!logConflicts) return;
    for (const LayoutConstraint* c : refused)
        QLOG_WARN("layout: unable to satisfy " + describe(*c) +
                  "; it conflicts with other required constraints and is broken");
}

std::uint64_t wholeGeneration = 1;  // moves when every kept system must be built again
std::uint64_t reportedChanges = 0;  // moves with every change a view reports
// The kept relations of each tree, by its root.
std::unordered_map<const UIView*, std::shared_ptr<LayoutSystem>> keptSystems;

// The generation a tree is solved at: both counters only grow, so their sum moves when either does.
std::uint64_t currentGeneration() {
    return UIView::layoutGeneration() + reportedChanges;
}

}  // namespace

bool LayoutEngine::isApplying() {
    return LayoutSystem::isPlacing();
}

std::uint64_t LayoutEngine::solvedSystemCount() {
    return LayoutRelations::solvedSystemCount();
}

bool LayoutEngine::isDirty(const UIView& root) {
    return root.solvedGeneration_ != currentGeneration();
}

std::uint64_t LayoutEngine::builtRelationCount() {
    return LayoutSystem::builtRelationCount();
}

void LayoutEngine::noteChange(UIView& view, std::uint8_t changes, bool advance) {
    LayoutSystem::mark(view, changes);
    if (advance) ++reportedChanges;
}

void LayoutEngine::noteRemoved(UIView& formerSuperview, UIView& view) {
    UIView* root = &formerSuperview;
    while (root->superviewPointer()) root = root->superviewPointer();
    auto kept = keptSystems.find(root);
    if (kept != keptSystems.end() && kept->second->generation == wholeGeneration)
        kept->second->removeSubtree(&view);
    ++reportedChanges;
}

void LayoutEngine::noteAdded(UIView& view) {
    keptSystems.erase(&view);  // no longer a root: its tree's relations are its new root's
    noteChange(view, Added);
}

void LayoutEngine::noteEverythingChanged() {
    ++wholeGeneration;
    ++reportedChanges;
}

void LayoutEngine::forget(const UIView& view) {
    LayoutSystem::forget(view);
    keptSystems.erase(&view);
}

void LayoutEngine::solveIfNeeded(UIView& root) {
    auto keptFor = [&root]() -> std::shared_ptr<LayoutSystem> {
        auto found = keptSystems.find(&root);
        if (found == keptSystems.end() || found->second->generation != wholeGeneration ||
            found->second->wantsRebuild())
            return nullptr;
        return found->second;
    };
    LayoutSystem::runUpdateConstraints(&root, !keptFor());
    if (!isDirty(root)) return;
    // Held here: a hook run while placing views may drop the root's entry.
    std::shared_ptr<LayoutSystem> system = keptFor();
    if (!system) {
        // The tree's former system is built again in place, unless a pass further up is still using it.
        auto former = keptSystems.find(&root);
        if (former != keptSystems.end() && former->second.use_count() == 1) {
            system = former->second;
            system->clear();
        } else {
            system = std::make_shared<LayoutSystem>(&root);
            keptSystems[&root] = system;
        }
        system->generation = wholeGeneration;
        system->buildAll();
    } else {
        std::vector<std::pair<UIView*, std::uint8_t>> changes;
        LayoutSystem::gatherChanges(&root, changes);
        for (auto [view, bits] : changes)
            if (bits & kAdded) system->addSubtree(view);
        for (auto [view, bits] : changes)
            if (bits & kConstraints) system->constraintsChanged(view);
        for (auto [view, bits] : changes)
            if (bits & kIntrinsic) system->intrinsicSizeChanged(view);
        for (auto [view, bits] : changes)
            if (bits & kFrame) system->frameChanged(view);
    }
    // Changes reported while views are placed (a resized view's autoresizing subviews) ask for another pass.
    const std::uint64_t generation = currentGeneration();
    system->settle(true);
    root.solvedGeneration_ = generation;
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, float horizontalPriority,
                                 float verticalPriority) {
    runUpdateConstraints(&view);
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    collect(&view, constraints);
    std::unordered_map<UIView*, CGFloat> widths;
    CGSize result = view.bounds().size;
    for (int pass = 0; pass < 3; ++pass) {
        Problem problem(&view);
        problem.addParticipant(&view);
        const Unknowns& u = problem.unknowns(&view);
        problem.add({{{u.x, 1}}, 0}, LinearSolver::Relation::Equal, 1000);
        problem.add({{{u.y, 1}}, 0}, LinearSolver::Relation::Equal, 1000);
        problem.add({{{u.w, 1}}, -target.width}, LinearSolver::Relation::Equal, horizontalPriority);
        problem.add({{{u.h, 1}}, -target.height}, LinearSolver::Relation::Equal, verticalPriority);
        build(problem, &view, constraints, widths);
        solve(problem, false);
        const Problem& s = problem;
        result = {std::max(0.0, s.value(u.w)), std::max(0.0, s.value(u.h))};
        bool again = false;
        for (UIView* p : problem.participants()) {
            if (!p->intrinsicHeightDependsOnWidth()) continue;
            CGFloat width = std::max<CGFloat>(0, s.value(problem.unknowns(p).w));
            auto it = widths.find(p);
            if (it == widths.end() || std::fabs(it->second - width) > 0.25) {
                widths[p] = width;
                again = true;
            }
        }
        if (!again) break;
    }
    return {std::ceil(result.width * 2 - 1e-6) / 2, std::ceil(result.height * 2 - 1e-6) / 2};
}

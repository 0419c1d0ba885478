#include "LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>

#include "ClassName.h"
#include "LinearSolver.h"
#include "Log.h"
#include "UIView.h"

namespace {

bool applying = false;
std::uint64_t solvedSystems = 0;

struct Unknowns {
    LinearSolver::Variable x, y, w, h;
};

using Expr = LinearSolver::Expression;

bool isHorizontal(Attribute a) {
    return a == Attribute::Left || a == Attribute::Right || a == Attribute::Leading ||
           a == Attribute::Trailing || a == Attribute::Width || a == Attribute::CenterX;
}
bool isSize(Attribute a) {
    return a == Attribute::Width || a == Attribute::Height;
}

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

    static UIView* commonAncestor(UIView* a, UIView* b) {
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

    // Records `e (r) 0`; `source` (when given) is named in the log if the relation cannot be met.
    void add(Expr e, LinearSolver::Relation r, double priority, const LayoutConstraint* source = nullptr) {
        relations_.push_back({std::move(e), r, priority, source});
    }

    // Solves what was added, group by group, in the order added (the earlier of two conflicting
    // required relations wins, as in one solve); the sources of refused relations, in that order.
    std::vector<const LayoutConstraint*> solve() {
        std::size_t variables = std::size_t(variableCount_);
        std::vector<std::size_t> parent(variables + relations_.size());
        for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
        auto find = [&parent](std::size_t i) {
            while (parent[i] != i) {
                parent[i] = parent[parent[i]];
                i = parent[i];
            }
            return i;
        };
        for (std::size_t r = 0; r < relations_.size(); ++r)
            for (const auto& term : relations_[r].expression.terms) {
                std::size_t a = find(variables + r), b = find(std::size_t(term.variable));
                if (a != b) parent[a] = b;
            }
        // Groups numbered by their first relation; unknowns numbered within their group in their
        // original order (the solver's choices between equal options follow creation order).
        std::vector<int> groupOfRoot(parent.size(), -1);
        std::vector<int> groupOfRelation(relations_.size());
        int groups = 0;
        for (std::size_t r = 0; r < relations_.size(); ++r) {
            int& g = groupOfRoot[find(variables + r)];
            if (g < 0) g = groups++;
            groupOfRelation[r] = g;
        }
        location_.assign(variables, {-1, 0});
        std::vector<int> variablesInGroup(static_cast<std::size_t>(groups), 0);
        for (std::size_t v = 0; v < variables; ++v) {
            int g = groupOfRoot[find(v)];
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
            const System& system =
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
    struct Relation {
        Expr expression;
        LinearSolver::Relation relation;
        double priority;
        const LayoutConstraint* source;
    };

    // A group's relations in the solver's own terms (unknowns numbered within the group): the solution is
    // a function of exactly this, so a system seen before is answered from the store without solving.
    // Rows of a list built alike share their systems; a change re-solves only the systems it touches.
    struct System {
        std::vector<double> key;  // per relation: kind, priority, constant, term count, then its terms
        std::vector<double> values;
        std::vector<std::size_t> refused;  // positions (in the group) of the relations the solver refused
    };
    static std::unordered_map<std::uint64_t, System>& systems() {
        static std::unordered_map<std::uint64_t, System> store;
        return store;
    }

    const System& solveGroup(const std::vector<std::size_t>& members, int variableCount) {
        std::vector<double> key;
        key.push_back(variableCount);
        for (std::size_t r : members) {
            const Relation& relation = relations_[r];
            key.push_back(static_cast<double>(relation.relation));
            key.push_back(relation.priority);
            key.push_back(relation.expression.constant);
            key.push_back(static_cast<double>(relation.expression.terms.size()));
            for (const auto& term : relation.expression.terms) {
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
        auto& store = systems();
        auto found = store.find(hash);
        if (found != store.end() && found->second.key == key) return found->second;
        ++solvedSystems;
        LinearSolver solver;
        for (int v = 0; v < variableCount; ++v) solver.newVariable();
        System system;
        for (std::size_t position = 0; position < members.size(); ++position) {
            const Relation& relation = relations_[members[position]];
            if (!solver.addConstraint(relation.expression, relation.relation, relation.priority))
                system.refused.push_back(position);
        }
        system.values.resize(std::size_t(variableCount));
        for (int v = 0; v < variableCount; ++v) system.values[std::size_t(v)] = solver.value(v);
        system.key = std::move(key);
        if (store.size() >= 4096) store.clear();  // a bound, not an eviction policy: rebuilt on demand
        return store[hash] = std::move(system);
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

CGFloat roundToPixel(CGFloat v) {
    return std::round(v * 2) / 2;
}

}  // namespace

bool LayoutEngine::isApplying() {
    return applying;
}

std::uint64_t LayoutEngine::solvedSystemCount() {
    return solvedSystems;
}

bool LayoutEngine::isDirty(const UIView& root) {
    return root.solvedGeneration_ != UIView::layoutGeneration();
}

void LayoutEngine::solveIfNeeded(UIView& root) {
    runUpdateConstraints(&root);
    if (!isDirty(root)) return;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    collect(&root, constraints);
    if (constraints.empty()) {
        root.solvedGeneration_ = UIView::layoutGeneration();
        return;
    }
    std::unordered_map<UIView*, CGFloat> widths;
    std::unordered_map<UIView*, CGRect> frames;
    for (int pass = 0; pass < 3; ++pass) {
        Problem problem(&root);
        build(problem, &root, constraints, widths);
        solve(problem, pass == 0);
        frames.clear();
        bool again = false;
        for (UIView* view : problem.participants()) {
            const Unknowns& u = problem.unknowns(view);
            const Problem& s = problem;
            CGFloat x0 = roundToPixel(s.value(u.x)), y0 = roundToPixel(s.value(u.y));
            CGFloat x1 = roundToPixel(s.value(u.x) + s.value(u.w)),
                    y1 = roundToPixel(s.value(u.y) + s.value(u.h));
            frames[view] = {{x0, y0}, {std::max<CGFloat>(0, x1 - x0), std::max<CGFloat>(0, y1 - y0)}};
            if (view->intrinsicHeightDependsOnWidth()) {
                CGFloat width = std::max<CGFloat>(0, s.value(u.w));
                auto it = widths.find(view);
                if (it == widths.end() || std::fabs(it->second - width) > 0.25) {
                    widths[view] = width;
                    again = true;
                }
            }
        }
        if (!again) break;
    }
    applying = true;
    for (auto& [view, f] : frames) {
        CGRect b = view->bounds();
        view->setBounds({b.origin, f.size});
        view->setCenter({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
    }
    applying = false;
    root.solvedGeneration_ = UIView::layoutGeneration();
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

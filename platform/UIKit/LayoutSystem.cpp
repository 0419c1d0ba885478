#include "LayoutSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "LayoutEngine.h"
#include "LayoutProblem.h"
#include "LayoutRelations.h"
#include "Log.h"
#include "UIView.h"

using namespace LayoutRelations;

namespace {

constexpr std::uint8_t kAdded = LayoutEngine::Added;

const UIView* placing = nullptr;  // the view whose solved frame is being set
std::uint64_t builtRelations = 0;

// The views with unread changes, and the ancestors of such views (`below`); a view with neither is absent.
struct Marks {
    std::uint8_t changes = 0;
    bool below = false;
};
std::unordered_map<const UIView*, Marks> marks;

// Sets a view's frame (origin in its superview, size) from its solved unknowns, on half points. Only that
// view's own change is the engine's: what its setters do to other views (a table placing its footer,
// autoresizing subviews) is reported as changes from outside, for the next pass to read.
void place(UIView* view, double x, double y, double width, double height) {
    const CGRect f = placedRect(x, y, width, height);
    const CGRect b = view->bounds();
    const UIView* outer = std::exchange(placing, view);  // a setter may lay another tree out meanwhile
    view->setBounds({b.origin, f.size});
    placing = view;
    view->setCenter({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
    placing = outer;
}

}  // namespace

// The kept relations themselves; LayoutSystem's calls are these (described in the header).
class LayoutSystem::Parts {
public:
    explicit Parts(UIView* root) : root_(root) {}

    // Forgets everything, as a new system knows nothing, but keeps the room its tables took.
    void clear() {
        built_ = false;
        deferring_ = false;
        nextSequence_ = 1;
        nextSerial_ = 0;
        nextStamp_ = 0;
        liveVariables_ = 0;
        entries_.clear();
        owned_.clear();
        byFirst_.clear();
        skipped_.clear();
        participants_.clear();
        readers_.clear();
        relations_.clear();
        freeRelations_.clear();
        loose_.clear();
        dissolve_.clear();
        groups_.clear();
        freeGroups_.clear();
        toPlace_.clear();
        variableOwner_.clear();
        location_.clear();
        indexOf_.clear();
    }

    void layOutOnce(bool logConflicts) {
        if (!marks.empty()) walkAll(root_, [](UIView* view) { marks.erase(view); });
        LayoutProblem problem(root_);
        problem.build();
        problem.solveMeasuringWrappedText(logConflicts);
        builtRelations += problem.builtRelationCount();
        for (std::size_t n = 0; n < problem.participantCount(); ++n) {
            const LayoutProblem::Unknowns u = LayoutProblem::unknownsOf(n);
            place(problem.participant(n), problem.value(u.x), problem.value(u.y), problem.value(u.w),
                  problem.value(u.h));
        }
    }

    bool isBuilt() const { return built_; }

    // Builds the relations of the whole tree.
    void buildAll() {
        built_ = true;
        deferring_ = true;
        std::vector<LayoutConstraint*> order;
        walkAll(root_, [&](UIView* view) {
            marks.erase(view);
            for (const auto& c : view->installedConstraints()) {
                addEntry(c, view);
                order.push_back(c.get());
            }
        });
        deferring_ = false;
        std::vector<UIView*> constrained;
        for (auto& [view, p] : participants_) constrained.push_back(view);
        std::sort(constrained.begin(), constrained.end(), [this](UIView* a, UIView* b) {
            return participants_.at(a).sequence < participants_.at(b).sequence;
        });
        // Room for every relation at once: growing one by one moves them all, again and again.
        relations_.reserve(relations_.size() + order.size() + 4 * constrained.size());
        for (UIView* view : constrained) buildIntrinsic(view);
        for (LayoutConstraint* c : order) {
            auto it = entries_.find(c);
            if (it != entries_.end() && it->second.eligible) buildConstraint(it->second);
        }
        for (UIView* view : constrained) markToPlace(view);
    }

    // A subtree joined the tree.
    void addSubtree(UIView* top) {
        walkAll(top, [&](UIView* view) {
            marks.erase(view);
            for (const auto& c : view->installedConstraints()) addEntry(c, view);
        });
        retrySkipped();
    }

    // A subtree left the tree (it is already detached): its constraints leave, and constraints from
    // outside that named views in it wait until those views are back.
    void removeSubtree(UIView* top) {
        std::vector<UIView*> views;
        walkAll(top, [&](UIView* view) { views.push_back(view); });
        for (UIView* view : views) {
            auto owned = owned_.find(view);
            if (owned == owned_.end()) continue;
            std::vector<LayoutConstraint*> list = std::move(owned->second);
            owned_.erase(owned);
            for (LayoutConstraint* c : list) removeEntry(c);
        }
        for (UIView* view : views) {
            refreshReaders(view);
            auto first = byFirst_.find(view);
            if (first == byFirst_.end()) continue;
            std::vector<LayoutConstraint*> list = first->second;
            for (LayoutConstraint* c : list) refresh(c);
        }
    }

    // The constraints installed on `view` (or made with it as first item) changed.
    void constraintsChanged(UIView* view) {
        const auto& installed = view->installedConstraints();
        auto owned = owned_.find(view);
        if (owned != owned_.end()) {
            std::vector<LayoutConstraint*> gone;
            for (LayoutConstraint* c : owned->second) {
                bool still =
                    std::any_of(installed.begin(), installed.end(),
                                [c](const std::shared_ptr<LayoutConstraint>& i) { return i.get() == c; });
                if (!still) gone.push_back(c);
            }
            for (LayoutConstraint* c : gone) {
                auto& list = owned_[view];
                list.erase(std::find(list.begin(), list.end(), c));
                removeEntry(c);
            }
        }
        for (const auto& c : installed) addEntry(c, view);
        auto first = byFirst_.find(view);
        if (first != byFirst_.end()) {
            std::vector<LayoutConstraint*> list = first->second;
            for (LayoutConstraint* c : list) refresh(c);
        }
    }

    // Measured again as a build from nothing measures it: without a width first, then (wrapping text) at
    // the width the solve gives; a width from before the change may no longer be the one it gets.
    void intrinsicSizeChanged(UIView* view) {
        auto it = participants_.find(view);
        if (it == participants_.end()) return;
        it->second.hasWidth = false;
        buildIntrinsic(view);
    }

    // Set from outside: a constrained view is put back where its constraints place it; the relations that
    // read an unconstrained view's frame as numbers are built again.
    void frameChanged(UIView* view) {
        if (participants_.count(view))
            markToPlace(view);
        else
            refreshReaders(view);
    }

    // Regroups and solves what changed, measures wrapping text at its new width (a few rounds), then
    // places the views whose unknowns moved.
    void settle(bool logConflicts) {
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<int> solved = regroup();
            for (int g : solved) solveGroup(g, logConflicts && pass == 0);
            bool again = false;
            if (pass < 2) {
                for (std::size_t i = 0; i < toPlace_.size(); ++i) {
                    UIView* view = toPlace_[i];
                    auto it = participants_.find(view);
                    if (it == participants_.end() || !view->intrinsicHeightDependsOnWidth()) continue;
                    Participant& p = it->second;
                    CGFloat width = std::max<CGFloat>(0, value(p.u.w));
                    if (p.hasWidth && std::fabs(p.width - width) <= 0.25) continue;
                    p.hasWidth = true;
                    p.width = width;
                    buildIntrinsic(view);
                    again = true;
                }
            }
            if (!again) break;
        }
        std::vector<UIView*> views = std::move(toPlace_);
        toPlace_.clear();
        for (UIView* view : views) {
            auto it = participants_.find(view);
            if (it == participants_.end() || !it->second.place) continue;
            Participant& p = it->second;
            p.place = false;
            place(view, value(p.u.x), value(p.u.y), value(p.u.w), value(p.u.h));
        }
    }

    // Unknowns are never reused (their numbers order them); a tree that churns through many views is
    // built again from nothing once most of its unknowns are gone.
    bool wantsRebuild() const {
        return variableOwner_.size() > 4096 && variableOwner_.size() > 8 * liveVariables_;
    }

private:
    struct Unknowns {
        LinearSolver::Variable x, y, w, h;
    };
    struct Participant {
        Unknowns u;
        std::uint64_t sequence = 0;
        int references = 0;                   // eligible constraints with this view as first item
        int intrinsic[4] = {-1, -1, -1, -1};  // relations: width >=, width <=, height >=, height <=
        bool hasWidth = false;                // wrapping text: the layout width its height was measured at
        CGFloat width = 0;
        bool place = false;  // its frame is to be set from the solution
    };
    struct Entry {
        std::shared_ptr<LayoutConstraint> constraint;
        UIView* owner = nullptr;
        UIView* first = nullptr;  // the first item when added (the key it is indexed under)
        std::uint64_t sequence = 0;
        int relation = -1;
        UIView* counted = nullptr;  // the participant this entry holds a reference on
        bool eligible = false;
        bool skipped = false;  // waiting for an item to come into the tree
    };
    struct Kept : SolverRelation {
        int phase = 0;  // 0: intrinsic size, 1: constraint
        double order = 0;
        std::uint64_t sequence = 0;
        int k = 0;
        const LayoutConstraint* source = nullptr;
        int group = -1;
        bool live = false;
        std::uint64_t serial = 0;
        std::uint64_t stamp = 0;
    };
    struct Group {
        std::vector<int> relations;
        std::vector<LinearSolver::Variable> variables;
        std::vector<double> values;
        bool live = false;
        std::uint64_t stamp = 0;
    };

    template <class Visit>
    static void walkAll(UIView* view, Visit&& visit) {
        visit(view);
        for (const auto& sub : view->subviews()) walkAll(sub.get(), visit);
    }

    bool inScope(const UIView* view) const {
        for (const UIView* v = view; v; v = v->superviewPointer())
            if (v == root_) return true;
        return false;
    }

    void markToPlace(UIView* view) {
        auto it = participants_.find(view);
        if (it == participants_.end() || it->second.place) return;
        it->second.place = true;
        toPlace_.push_back(view);
    }
    void markOwnerToPlace(LinearSolver::Variable v) {
        if (UIView* owner = variableOwner_[std::size_t(v)]) markToPlace(owner);
    }

    LinearSolver::Variable newVariable(UIView* owner) {
        variableOwner_.push_back(owner);
        location_.push_back({-1, 0});
        ++liveVariables_;
        return LinearSolver::Variable(variableOwner_.size() - 1);
    }

    double value(LinearSolver::Variable v) const {
        auto [group, local] = location_[std::size_t(v)];
        return group < 0 ? 0.0 : groups_[std::size_t(group)].values[std::size_t(local)];
    }

    // ---- Constraints ----

    void addEntry(const std::shared_ptr<LayoutConstraint>& c, UIView* owner) {
        if (entries_.count(c.get())) {
            refresh(c.get());
            return;
        }
        Entry& e = entries_[c.get()];
        e.constraint = c;
        e.owner = owner;
        e.first = c->firstItem().get();
        e.sequence = nextSequence_++;
        owned_[owner].push_back(c.get());
        if (e.first) byFirst_[e.first].push_back(c.get());
        refresh(c.get());
    }

    void removeEntry(LayoutConstraint* c) {
        auto it = entries_.find(c);
        if (it == entries_.end()) return;
        Entry e = std::move(it->second);
        entries_.erase(it);
        removeRelation(e.relation);
        if (e.skipped) skipped_.erase(c);
        if (e.first) {
            auto& list = byFirst_[e.first];
            list.erase(std::find(list.begin(), list.end(), c));
            if (list.empty()) byFirst_.erase(e.first);
        }
        if (e.counted) release(e.counted);
    }

    // Whether the constraint takes part, as a build from nothing decides it.
    bool eligible(const LayoutConstraint& c, bool& outOfTree) const {
        outOfTree = false;
        if (!c.isActive()) return false;
        auto first = c.firstItem();
        if (!first || !inScope(first.get())) return outOfTree = true, false;
        if (c.hasSecondItem()) {
            auto second = c.secondItem();
            if (!second || !inScope(second.get())) return outOfTree = true, false;
        } else if (!isSize(c.firstAttribute()) && first.get() == root_) {
            return false;  // the root's own edges to the outside belong to no tree of ours
        }
        return true;
    }

    void refresh(LayoutConstraint* c) {
        auto it = entries_.find(c);
        if (it == entries_.end()) return;
        bool outOfTree = false;
        bool nowEligible = eligible(*c, outOfTree);
        UIView* counted = nowEligible && it->second.first != root_ ? it->second.first : nullptr;
        it->second.eligible = nowEligible;
        if (outOfTree != it->second.skipped) {
            it->second.skipped = outOfTree;
            if (outOfTree)
                skipped_.insert(c);
            else
                skipped_.erase(c);
        }
        if (it->second.counted != counted) {
            UIView* old = it->second.counted;
            it->second.counted = counted;
            if (counted) retain(counted);
            if (old) release(old);
            it = entries_.find(c);  // the calls above may rebuild this entry too
            if (it == entries_.end()) return;
        }
        if (deferring_) return;
        if (nowEligible)
            buildConstraint(it->second);
        else {
            removeRelation(it->second.relation);
            it->second.relation = -1;
        }
    }

    void retrySkipped() {
        std::vector<LayoutConstraint*> waiting(skipped_.begin(), skipped_.end());
        for (LayoutConstraint* c : waiting) refresh(c);
    }

    void buildConstraint(Entry& e) {
        const LayoutConstraint& c = *e.constraint;
        UIView* first = c.firstItem().get();
        std::vector<UIView*>& reads = reads_;
        reads.clear();
        auto terms = [&](UIView* view, bool horizontal, Expr& origin, Expr& size) {
            reads.push_back(view);
            auto it = participants_.find(view);
            if (it != participants_.end()) {
                origin.terms.push_back({horizontal ? it->second.u.x : it->second.u.y, 1});
                size.terms.push_back({horizontal ? it->second.u.w : it->second.u.h, 1});
                return;
            }
            CGRect f = view->frame();
            CGRect b = view->bounds();
            origin.constant += horizontal ? f.origin.x : f.origin.y;
            size.constant += horizontal ? b.size.width : b.size.height;
        };
        Kept r;
        if (c.hasSecondItem()) {
            UIView* second = c.secondItem().get();
            UIView* ancestor = commonAncestorOf(first, second);
            r.expression.terms.reserve(8);
            const double a =
                appendAttributeTerms(r.expression, 1, first, c.firstAttribute(), ancestor, terms);
            const double b = appendAttributeTerms(r.expression, -c.multiplier(), second, c.secondAttribute(),
                                                  ancestor, terms);
            r.expression.constant = a;
            r.expression.constant -= b * c.multiplier() + c.constant();
        } else {
            UIView* ancestor = first->superviewPointer();
            r.expression = attributeExpression(first, c.firstAttribute(), ancestor ? ancestor : first, terms);
            r.expression.constant -= c.constant();
        }
        r.relation = c.relation() == Relation::Equal             ? LinearSolver::Relation::Equal
                     : c.relation() == Relation::LessThanOrEqual ? LinearSolver::Relation::LessOrEqual
                                                                 : LinearSolver::Relation::GreaterOrEqual;
        r.priority = std::clamp<double>(c.priority(), 1, 1000);
        r.phase = 1;
        r.order = -double(c.priority());  // required first: a conflict drops the weaker, later side
        r.sequence = e.sequence;
        r.source = &c;
        ++builtRelations;
        // A relation built anew may take the very slot it had (freed and taken back): only the same serial
        // says it was kept as it was, with the frames it reads still on record.
        const int former = e.relation;
        const std::uint64_t formerSerial = former >= 0 ? relations_[std::size_t(former)].serial : 0;
        int slot = replaceRelation(e.relation, std::move(r));
        if (slot == former && relations_[std::size_t(slot)].serial == formerSerial) return;
        e.relation = slot;
        std::sort(reads.begin(), reads.end());
        reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
        for (UIView* view : reads) {
            auto& list = readers_[view];
            list.push_back({slot, relations_[std::size_t(slot)].serial});
            // Pairs of relations since rebuilt stay until read; a long list drops them now and then.
            if (list.size() >= 64 && (list.size() & (list.size() - 1)) == 0)
                std::erase_if(list, [this](const std::pair<int, std::uint64_t>& reader) {
                    const Kept& r = relations_[std::size_t(reader.first)];
                    return !r.live || r.serial != reader.second;
                });
        }
    }

    // The relations that read `view` (its frame as numbers, or its unknowns) are built again.
    void refreshReaders(UIView* view) {
        auto it = readers_.find(view);
        if (it == readers_.end()) return;
        std::vector<std::pair<int, std::uint64_t>> list = std::move(it->second);
        readers_.erase(it);
        std::vector<const LayoutConstraint*> sources;
        for (auto [slot, serial] : list) {
            const Kept& r = relations_[std::size_t(slot)];
            if (r.live && r.serial == serial && r.source) sources.push_back(r.source);
        }
        for (const LayoutConstraint* c : sources) {
            auto e = entries_.find(const_cast<LayoutConstraint*>(c));
            if (e == entries_.end()) continue;
            // Built again from scratch so that the reading is recorded anew.
            removeRelation(e->second.relation);
            e->second.relation = -1;
            refresh(e->first);
        }
    }

    // ---- Constrained views ----

    void retain(UIView* view) {
        auto it = participants_.find(view);
        if (it != participants_.end()) {
            ++it->second.references;
            return;
        }
        Participant p;
        p.u = {newVariable(view), newVariable(view), newVariable(view), newVariable(view)};
        p.sequence = nextSequence_++;
        p.references = 1;
        participants_[view] = p;
        markToPlace(view);
        if (deferring_) return;
        buildIntrinsic(view);
        refreshReaders(view);  // they read its frame as numbers until now
    }

    void release(UIView* view) {
        auto it = participants_.find(view);
        if (it == participants_.end() || --it->second.references > 0) return;
        Participant p = it->second;
        participants_.erase(it);
        for (int slot : p.intrinsic) removeRelation(slot);
        for (LinearSolver::Variable v : {p.u.x, p.u.y, p.u.w, p.u.h})
            variableOwner_[std::size_t(v)] = nullptr;
        liveVariables_ -= 4;
        refreshReaders(view);  // from now on its frame is read as numbers
    }

    void buildIntrinsic(UIView* view) {
        Participant& p = participants_.at(view);
        CGSize intrinsic = view->intrinsicHeightDependsOnWidth() && p.hasWidth
                               ? view->intrinsicContentSizeForWidth(p.width)
                               : view->intrinsicContentSize();
        auto sizeRelations = [&](int k, LinearSolver::Variable v, CGFloat size, UILayoutConstraintAxis axis) {
            for (int side = 0; side < 2; ++side) {
                int& slot = participants_.at(view).intrinsic[k + side];
                if (size < 0) {
                    removeRelation(slot);
                    slot = -1;
                    continue;
                }
                Kept r;
                r.expression = {{{v, 1}}, -size};
                r.relation =
                    side == 0 ? LinearSolver::Relation::GreaterOrEqual : LinearSolver::Relation::LessOrEqual;
                r.priority = side == 0 ? view->contentCompressionResistancePriorityForAxis(axis)
                                       : view->contentHuggingPriorityForAxis(axis);
                r.phase = 0;
                r.sequence = participants_.at(view).sequence;
                r.k = k + side;
                ++builtRelations;
                slot = replaceRelation(slot, std::move(r));
            }
        };
        Unknowns u = p.u;
        sizeRelations(0, u.w, intrinsic.width, UILayoutConstraintAxis::Horizontal);
        sizeRelations(2, u.h, intrinsic.height, UILayoutConstraintAxis::Vertical);
    }

    // ---- Relations and systems ----

    static bool sameRelation(const Kept& a, const Kept& b) {
        if (a.relation != b.relation || a.priority != b.priority ||
            a.expression.constant != b.expression.constant || a.order != b.order ||
            a.expression.terms.size() != b.expression.terms.size())
            return false;
        for (std::size_t i = 0; i < a.expression.terms.size(); ++i)
            if (a.expression.terms[i].variable != b.expression.terms[i].variable ||
                a.expression.terms[i].coefficient != b.expression.terms[i].coefficient)
                return false;
        return true;
    }

    // Puts `r` in place of the relation in `slot` (-1: none); an unchanged relation stays where it is.
    int replaceRelation(int slot, Kept&& r) {
        if (slot >= 0 && relations_[std::size_t(slot)].live && sameRelation(relations_[std::size_t(slot)], r))
            return slot;
        removeRelation(slot);
        int fresh;
        if (!freeRelations_.empty()) {
            fresh = freeRelations_.back();
            freeRelations_.pop_back();
        } else {
            fresh = int(relations_.size());
            relations_.emplace_back();
        }
        Kept& kept = relations_[std::size_t(fresh)];
        kept = std::move(r);
        kept.live = true;
        kept.group = -1;
        kept.serial = ++nextSerial_;
        loose_.push_back(fresh);
        return fresh;
    }

    void removeRelation(int slot) {
        if (slot < 0) return;
        Kept& r = relations_[std::size_t(slot)];
        if (!r.live) return;
        r.live = false;
        if (r.group >= 0) dissolve_.push_back(r.group);
        r.group = -1;
        freeRelations_.push_back(slot);
    }

    // Dissolves the systems whose relations changed (and any a new relation joins) and forms them anew
    // from their relations; answers the new systems.
    std::vector<int> regroup() {
        if (loose_.empty() && dissolve_.empty()) return {};
        const std::uint64_t stamp = ++nextStamp_;
        std::vector<int> members;
        std::vector<int> dissolved;
        auto take = [&](int slot) {
            Kept& r = relations_[std::size_t(slot)];
            if (!r.live || r.stamp == stamp) return;
            r.stamp = stamp;
            members.push_back(slot);
        };
        auto dissolveGroup = [&](int g) {
            Group& group = groups_[std::size_t(g)];
            if (!group.live || group.stamp == stamp) return;
            group.stamp = stamp;
            dissolved.push_back(g);
            for (int slot : group.relations)
                if (relations_[std::size_t(slot)].group == g) take(slot);
        };
        for (int slot : loose_) take(slot);
        for (int g : dissolve_) dissolveGroup(g);
        loose_.clear();
        dissolve_.clear();
        // A relation joining unknowns of a kept system brings that system in.
        for (std::size_t i = 0; i < members.size(); ++i)
            for (const auto& term : relations_[std::size_t(members[i])].expression.terms)
                if (int g = location_[std::size_t(term.variable)].first; g >= 0) dissolveGroup(g);
        for (int g : dissolved) {
            Group& group = groups_[std::size_t(g)];
            for (LinearSolver::Variable v : group.variables) {
                location_[std::size_t(v)] = {-1, 0};
                markOwnerToPlace(v);  // moved, or back to 0 when nothing constrains it any more
            }
            group = Group{};
            freeGroups_.push_back(g);
        }
        // Union-find over the members' unknowns, numbered in creation order.
        std::vector<LinearSolver::Variable> variables;
        if (indexOf_.size() < variableOwner_.size()) indexOf_.resize(variableOwner_.size(), -1);
        for (int slot : members)
            for (const auto& term : relations_[std::size_t(slot)].expression.terms)
                if (int& i = indexOf_[std::size_t(term.variable)]; i < 0) {
                    i = 0;
                    variables.push_back(term.variable);
                }
        std::sort(variables.begin(), variables.end());
        for (std::size_t i = 0; i < variables.size(); ++i) indexOf_[std::size_t(variables[i])] = int(i);
        auto index = [this](LinearSolver::Variable v) { return std::size_t(indexOf_[std::size_t(v)]); };
        DisjointSets sets(variables.size());
        for (int slot : members) {
            const auto& terms = relations_[std::size_t(slot)].expression.terms;
            for (std::size_t t = 1; t < terms.size(); ++t)
                sets.join(index(terms[0].variable), index(terms[t].variable));
        }
        // In the order a build from nothing adds them (compared by value: the relations lie far apart).
        struct Place {
            int phase;
            double order;
            std::uint64_t sequence;
            int k;
            int slot;
        };
        std::vector<Place> places;
        places.reserve(members.size());
        for (int slot : members) {
            const Kept& r = relations_[std::size_t(slot)];
            places.push_back({r.phase, r.order, r.sequence, r.k, slot});
        }
        auto earlier = [](const Place& a, const Place& b) {
            if (a.phase != b.phase) return a.phase < b.phase;
            if (a.order != b.order) return a.order < b.order;
            if (a.sequence != b.sequence) return a.sequence < b.sequence;
            return a.k < b.k;
        };
        // A build from nothing mostly makes them in this order already.
        if (!std::is_sorted(places.begin(), places.end(), earlier))
            std::sort(places.begin(), places.end(), earlier);
        for (std::size_t i = 0; i < places.size(); ++i) members[i] = places[i].slot;
        std::vector<int> groupOfRoot(variables.size(), -1);
        std::vector<int> formed;
        for (int slot : members) {
            const auto& terms = relations_[std::size_t(slot)].expression.terms;
            int numbersOnly = -1;  // a relation of numbers only is a system of its own (it holds or not)
            int& g = terms.empty() ? numbersOnly : groupOfRoot[sets.find(index(terms[0].variable))];
            if (g < 0) {
                if (!freeGroups_.empty()) {
                    g = freeGroups_.back();
                    freeGroups_.pop_back();
                } else {
                    g = int(groups_.size());
                    groups_.emplace_back();
                }
                groups_[std::size_t(g)].live = true;
                formed.push_back(g);
            }
            groups_[std::size_t(g)].relations.push_back(slot);
            relations_[std::size_t(slot)].group = g;
        }
        for (LinearSolver::Variable v : variables) {
            int g = groupOfRoot[sets.find(index(v))];
            if (g < 0) continue;
            Group& group = groups_[std::size_t(g)];
            location_[std::size_t(v)] = {g, int(group.variables.size())};
            group.variables.push_back(v);
            markOwnerToPlace(v);
        }
        for (LinearSolver::Variable v : variables) indexOf_[std::size_t(v)] = -1;
        // Unknowns whose system went away with no new one are 0, as for an unknown nothing constrains.
        return formed;
    }

    void solveGroup(int g, bool logConflicts) {
        Group& group = groups_[std::size_t(g)];
        thread_local std::vector<SolverRelation> local;
        thread_local std::vector<const SolverRelation*> pointers;
        // Only grows: the relations' term lists keep their room from one group to the next.
        if (local.size() < group.relations.size()) local.resize(group.relations.size());
        pointers.clear();
        for (std::size_t i = 0; i < group.relations.size(); ++i) {
            const Kept& r = relations_[std::size_t(group.relations[i])];
            SolverRelation& l = local[i];
            l.relation = r.relation;
            l.priority = r.priority;
            l.expression.constant = r.expression.constant;
            l.expression.terms.clear();
            for (const auto& term : r.expression.terms)
                l.expression.terms.push_back(
                    {location_[std::size_t(term.variable)].second, term.coefficient});
            pointers.push_back(&l);
        }
        const SolvedSystem& system = solveSystem(pointers, int(group.variables.size()));
        group.values = system.values;
        if (!logConflicts) return;
        for (std::size_t position : system.refused)
            if (const LayoutConstraint* c = relations_[std::size_t(group.relations[position])].source)
                QLOG_WARN("layout: unable to satisfy " + describe(*c) +
                          "; it conflicts with other required constraints and is broken");
    }

private:
    UIView* root_;
    bool built_ = false;
    bool deferring_ = false;  // a build from nothing: relations are made once every view is known
    std::uint64_t nextSequence_ = 1;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t nextStamp_ = 0;
    std::size_t liveVariables_ = 0;
    std::unordered_map<LayoutConstraint*, Entry> entries_;
    std::unordered_map<UIView*, std::vector<LayoutConstraint*>> owned_;    // by the view installed on
    std::unordered_map<UIView*, std::vector<LayoutConstraint*>> byFirst_;  // by first item
    std::unordered_set<LayoutConstraint*> skipped_;
    std::unordered_map<UIView*, Participant> participants_;
    // The relations that read a view, with the serial they had then (a stale pair is skipped).
    std::unordered_map<UIView*, std::vector<std::pair<int, std::uint64_t>>> readers_;
    std::vector<Kept> relations_;
    std::vector<int> freeRelations_;
    std::vector<int> loose_;     // relations in no system yet
    std::vector<int> dissolve_;  // systems a removed relation belonged to
    std::vector<Group> groups_;
    std::vector<int> freeGroups_;
    std::vector<UIView*> toPlace_;               // views whose frames are to be set
    std::vector<UIView*> reads_;                 // scratch: the views a relation being built reads
    std::vector<int> indexOf_;                   // scratch: unknown -> its number in a regroup, or -1
    std::vector<UIView*> variableOwner_;         // unknown -> its view (null once gone)
    std::vector<std::pair<int, int>> location_;  // unknown -> system, its number there
};

LayoutSystem::LayoutSystem(UIView* root) : parts_(std::make_unique<Parts>(root)) {}
LayoutSystem::~LayoutSystem() = default;

void LayoutSystem::layOutOnce(bool logConflicts) {
    parts_->layOutOnce(logConflicts);
}
void LayoutSystem::buildAll() {
    parts_->buildAll();
}
bool LayoutSystem::isBuilt() const {
    return parts_->isBuilt();
}
void LayoutSystem::clear() {
    parts_->clear();
}
void LayoutSystem::addSubtree(UIView* top) {
    parts_->addSubtree(top);
}
void LayoutSystem::removeSubtree(UIView* top) {
    parts_->removeSubtree(top);
}
void LayoutSystem::constraintsChanged(UIView* view) {
    parts_->constraintsChanged(view);
}
void LayoutSystem::intrinsicSizeChanged(UIView* view) {
    parts_->intrinsicSizeChanged(view);
}
void LayoutSystem::frameChanged(UIView* view) {
    parts_->frameChanged(view);
}
void LayoutSystem::settle(bool logConflicts) {
    parts_->settle(logConflicts);
}
bool LayoutSystem::wantsRebuild() const {
    return parts_->wantsRebuild();
}
bool LayoutSystem::isPlacing(const UIView& view) {
    return placing == &view;
}
std::uint64_t LayoutSystem::builtRelationCount() {
    return builtRelations;
}

// Runs pending updateConstraints where something changed (everywhere when `everywhere`); children first.
void LayoutSystem::runUpdateConstraints(UIView* view, bool everywhere) {
    auto found = marks.find(view);
    bool all = everywhere || (found != marks.end() && (found->second.changes & kAdded));
    if (all || (found != marks.end() && found->second.below)) {
        std::vector<std::shared_ptr<UIView>> subviews = view->subviews();
        for (const auto& sub : subviews)
            if (all || marks.count(sub.get())) runUpdateConstraints(sub.get(), all);
    }
    if (view->needsUpdateConstraints()) view->updateConstraintsIfNeeded();
}

bool LayoutSystem::anyNeedsUpdateConstraints(const UIView* view) {
    if (view->needsUpdateConstraints()) return true;
    for (const auto& sub : view->subviews())
        if (anyNeedsUpdateConstraints(sub.get())) return true;
    return false;
}

void LayoutSystem::gatherChanges(UIView* view, std::vector<std::pair<UIView*, std::uint8_t>>& out) {
    auto found = marks.find(view);
    if (found == marks.end()) return;
    Marks m = found->second;
    marks.erase(found);
    if (m.changes) out.push_back({view, m.changes});
    if (!m.below) return;
    for (const auto& sub : view->subviews())
        if (marks.count(sub.get())) gatherChanges(sub.get(), out);
}

void LayoutSystem::mark(UIView& view, std::uint8_t changes) {
    marks[&view].changes |= changes;
    for (UIView* v = view.superviewPointer(); v; v = v->superviewPointer()) {
        Marks& m = marks[v];
        if (m.below) break;
        m.below = true;
    }
}

void LayoutSystem::forget(const UIView& view) {
    marks.erase(&view);
}

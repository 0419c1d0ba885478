#include "LayoutSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "LayoutEngine.h"
#include "LayoutProblem.h"
#include "LayoutRelations.h"
#include "UIView.h"

using namespace LayoutRelations;

namespace {

// Sets a view's frame (origin in its superview, size) from its solved unknowns, on half points. Only that
// view's own change is the engine's: what its setters do to other views (a table placing its footer,
// autoresizing subviews) is reported as changes from outside, for the next pass to read.
void place(LayoutEngine& engine, UIView* view, double x, double y, double width, double height) {
    const CGRect f = placedRect(x, y, width, height);
    const CGRect b = view->bounds();
    const UIView* outer = engine.beginPlacing(view);  // a setter may lay another tree out meanwhile
    view->setBounds({b.origin, f.size});
    view->setCenter({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
    engine.endPlacing(outer);
}

// A freed slot of `table` when there is one, else a new one at its end.
template <class Entry>
int takeSlot(std::vector<int>& freeSlots, std::vector<Entry>& table) {
    if (freeSlots.empty()) {
        table.emplace_back();
        return int(table.size()) - 1;
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

}  // namespace

// The kept relations themselves; LayoutSystem's calls are these (described in the header).
class LayoutSystem::Parts {
public:
    Parts(LayoutEngine& engine, UIView* root) : engine_(engine), root_(root) {}
    void clear();
    void layOutOnce(bool logConflicts);
    bool isBuilt() const { return built_; }
    void buildAll();
    void addSubtree(UIView* top);
    void removeSubtree(UIView* top);
    void constraintsChanged(UIView* view);
    void intrinsicSizeChanged(UIView* view);
    void frameChanged(UIView* view);
    void settle(bool logConflicts);

    // Regroups what changed and solves the systems formed anew.
    void solveChangedSystems(bool logConflicts);

    // Wrapping text whose solved width moved is measured again at it; true when any was (solve again).
    bool remeasureWrappingText();

    // Sets the frames of the views whose unknowns moved.
    void placeMovedViews();

    // Unknowns are never reused (their numbers order them); a tree that churns through many views is
    // built again from nothing once most of its unknowns are gone.
    bool wantsRebuild() const;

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
        RelationRank rank;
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

    void markToPlace(UIView* view);
    void markOwnerToPlace(LinearSolver::Variable v);

    LinearSolver::Variable newVariable(UIView* owner);

    double value(LinearSolver::Variable v) const;

    // ---- Constraints ----

    void addEntry(const std::shared_ptr<LayoutConstraint>& c, UIView* owner);

    void removeEntry(LayoutConstraint* c);

    // Whether the constraint takes part, as a build from nothing decides it.
    bool eligible(const LayoutConstraint& c, bool& outOfTree) const;

    void refresh(LayoutConstraint* c);

    void retrySkipped();

    void buildConstraint(Entry& e);

    // The relations that read `view` (its frame as numbers, or its unknowns) are built again.
    void refreshReaders(UIView* view);

    // ---- Constrained views ----

    void retain(UIView* view);

    void release(UIView* view);

    void buildIntrinsic(UIView* view);

    // ---- Relations and systems ----

    static bool sameRelation(const Kept& a, const Kept& b);

    // Puts `r` in place of the relation in `slot` (-1: none); an unchanged relation stays where it is.
    int replaceRelation(int slot, Kept&& r);

    void removeRelation(int slot);

    // Dissolves the systems whose relations changed (and any a new relation joins) and forms them anew
    // from their relations; answers the new systems.
    std::vector<int> regroup();

    // The relations to group anew: those in no system, and every relation of a system that lost one or
    // that one of them joins (such systems are dissolved, their unknowns in none until regrouped).
    std::vector<int> takeChangedRelations();

    // The unknowns the members name, in creation order; each one's number among them in `indexOf_`.
    std::vector<LinearSolver::Variable> numberUnknownsOf(const std::vector<int>& members);

    std::size_t indexOf(LinearSolver::Variable v) const { return std::size_t(indexOf_[std::size_t(v)]); }

    // Unknowns that share a relation are joined (`sets_`).
    void joinUnknowns(const std::vector<int>& members, std::size_t count);

    // In the order a build from nothing adds them (compared by value: the relations lie far apart).
    void orderAsBuiltFromNothing(std::vector<int>& members) const;

    // One system per set of joined unknowns, its relations in order; answers the systems formed.
    std::vector<int> formSystems(const std::vector<int>& members,
                                 const std::vector<LinearSolver::Variable>& variables);

    void solveGroup(int g, bool logConflicts);

private:
    LayoutEngine& engine_;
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
    std::vector<UIView*> toPlace_;  // views whose frames are to be set
    std::vector<UIView*> reads_;    // scratch: the views a relation being built reads
    std::vector<int> indexOf_;      // scratch: unknown -> its number in a regroup, or -1
    DisjointSets sets_;             // scratch: a regroup's unknowns joined by the relations that share them
    // Scratch: a system's relations in the solver's numbering (only grows: the term lists keep their room).
    std::vector<SolverRelation> solving_;
    std::vector<const SolverRelation*> solvingPointers_;
    std::vector<UIView*> variableOwner_;         // unknown -> its view (null once gone)
    std::vector<std::pair<int, int>> location_;  // unknown -> system, its number there
};

void LayoutSystem::Parts::clear() {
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

void LayoutSystem::Parts::layOutOnce(bool logConflicts) {
    LayoutEngine::clearNotes(root_);
    LayoutProblem problem(engine_, root_);
    problem.build();
    problem.solveMeasuringWrappedText(logConflicts);
    engine_.countBuilt(problem.builtRelationCount());
    for (std::size_t n = 0; n < problem.participantCount(); ++n) {
        const LayoutProblem::Unknowns u = LayoutProblem::unknownsOf(n);
        place(engine_, problem.participant(n), problem.value(u.x), problem.value(u.y), problem.value(u.w),
              problem.value(u.h));
    }
}

void LayoutSystem::Parts::buildAll() {
    built_ = true;
    deferring_ = true;
    std::vector<LayoutConstraint*> order;
    LayoutEngine::clearNotes(root_);
    walkAll(root_, [&](UIView* view) {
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

void LayoutSystem::Parts::addSubtree(UIView* top) {
    LayoutEngine::clearNotes(top);
    walkAll(top, [&](UIView* view) {
        for (const auto& c : view->installedConstraints()) addEntry(c, view);
    });
    retrySkipped();
}

void LayoutSystem::Parts::removeSubtree(UIView* top) {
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

void LayoutSystem::Parts::constraintsChanged(UIView* view) {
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

void LayoutSystem::Parts::intrinsicSizeChanged(UIView* view) {
    auto it = participants_.find(view);
    if (it == participants_.end()) return;
    it->second.hasWidth = false;
    buildIntrinsic(view);
}

void LayoutSystem::Parts::frameChanged(UIView* view) {
    if (participants_.count(view))
        markToPlace(view);
    else
        refreshReaders(view);
}

void LayoutSystem::Parts::settle(bool logConflicts) {
    for (int round = 0; round < 3; ++round) {
        solveChangedSystems(logConflicts && round == 0);
        if (round == 2 || !remeasureWrappingText()) break;
    }
    placeMovedViews();
}

void LayoutSystem::Parts::solveChangedSystems(bool logConflicts) {
    for (int g : regroup()) solveGroup(g, logConflicts);
}

bool LayoutSystem::Parts::remeasureWrappingText() {
    bool again = false;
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
    return again;
}

void LayoutSystem::Parts::placeMovedViews() {
    std::vector<UIView*> views = std::move(toPlace_);
    toPlace_.clear();
    for (UIView* view : views) {
        auto it = participants_.find(view);
        if (it == participants_.end() || !it->second.place) continue;
        Participant& p = it->second;
        p.place = false;
        place(engine_, view, value(p.u.x), value(p.u.y), value(p.u.w), value(p.u.h));
    }
}

bool LayoutSystem::Parts::wantsRebuild() const {
    return variableOwner_.size() > 4096 && variableOwner_.size() > 8 * liveVariables_;
}

void LayoutSystem::Parts::markToPlace(UIView* view) {
    auto it = participants_.find(view);
    if (it == participants_.end() || it->second.place) return;
    it->second.place = true;
    toPlace_.push_back(view);
}

void LayoutSystem::Parts::markOwnerToPlace(LinearSolver::Variable v) {
    if (UIView* owner = variableOwner_[std::size_t(v)]) markToPlace(owner);
}

LinearSolver::Variable LayoutSystem::Parts::newVariable(UIView* owner) {
    variableOwner_.push_back(owner);
    location_.push_back({-1, 0});
    ++liveVariables_;
    return LinearSolver::Variable(variableOwner_.size() - 1);
}

double LayoutSystem::Parts::value(LinearSolver::Variable v) const {
    auto [group, local] = location_[std::size_t(v)];
    return group < 0 ? 0.0 : groups_[std::size_t(group)].values[std::size_t(local)];
}

void LayoutSystem::Parts::addEntry(const std::shared_ptr<LayoutConstraint>& c, UIView* owner) {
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

void LayoutSystem::Parts::removeEntry(LayoutConstraint* c) {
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

bool LayoutSystem::Parts::eligible(const LayoutConstraint& c, bool& outOfTree) const {
    UIView *first = nullptr, *second = nullptr;
    return takesPart(c, root_, first, second, outOfTree);
}

void LayoutSystem::Parts::refresh(LayoutConstraint* c) {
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

void LayoutSystem::Parts::retrySkipped() {
    std::vector<LayoutConstraint*> waiting(skipped_.begin(), skipped_.end());
    for (LayoutConstraint* c : waiting) refresh(c);
}

void LayoutSystem::Parts::buildConstraint(Entry& e) {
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
    r.expression.terms.reserve(8);
    if (!buildConstraintRelation(c, first, c.hasSecondItem() ? c.secondItem().get() : nullptr, r,
                                 engine_.attributeScratch(), terms)) {
        removeRelation(e.relation);
        e.relation = -1;
        return;
    }
    r.rank = RelationRank::constraint(c.priority(), e.sequence);
    r.source = &c;
    engine_.countBuilt(1);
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

void LayoutSystem::Parts::refreshReaders(UIView* view) {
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

void LayoutSystem::Parts::retain(UIView* view) {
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

void LayoutSystem::Parts::release(UIView* view) {
    auto it = participants_.find(view);
    if (it == participants_.end() || --it->second.references > 0) return;
    Participant p = it->second;
    participants_.erase(it);
    for (int slot : p.intrinsic) removeRelation(slot);
    for (LinearSolver::Variable v : {p.u.x, p.u.y, p.u.w, p.u.h}) variableOwner_[std::size_t(v)] = nullptr;
    liveVariables_ -= 4;
    refreshReaders(view);  // from now on its frame is read as numbers
}

void LayoutSystem::Parts::buildIntrinsic(UIView* view) {
    const Participant& measured = participants_.at(view);
    const auto intrinsic = intrinsicRelations(*view, measured.hasWidth, measured.width);
    Participant& p = participants_.at(view);  // measuring may have asked for a fitting size
    for (std::size_t k = 0; k < kIntrinsicRelations; ++k) {
        int& slot = p.intrinsic[k];
        if (!intrinsic[k].present) {
            removeRelation(slot);
            slot = -1;
            continue;
        }
        Kept r;
        r.expression = {{{k < 2 ? p.u.w : p.u.h, 1}}, -intrinsic[k].size};
        r.relation = intrinsic[k].relation;
        r.priority = intrinsic[k].priority;
        r.rank = RelationRank::intrinsic(p.sequence, int(k));
        engine_.countBuilt(1);
        slot = replaceRelation(slot, std::move(r));
    }
}

bool LayoutSystem::Parts::sameRelation(const Kept& a, const Kept& b) {
    if (a.relation != b.relation || a.priority != b.priority ||
        a.expression.constant != b.expression.constant || a.rank.order != b.rank.order ||
        a.expression.terms.size() != b.expression.terms.size())
        return false;
    for (std::size_t i = 0; i < a.expression.terms.size(); ++i)
        if (a.expression.terms[i].variable != b.expression.terms[i].variable ||
            a.expression.terms[i].coefficient != b.expression.terms[i].coefficient)
            return false;
    return true;
}

int LayoutSystem::Parts::replaceRelation(int slot, Kept&& r) {
    if (slot >= 0 && relations_[std::size_t(slot)].live && sameRelation(relations_[std::size_t(slot)], r))
        return slot;
    removeRelation(slot);
    const int fresh = takeSlot(freeRelations_, relations_);
    Kept& kept = relations_[std::size_t(fresh)];
    kept = std::move(r);
    kept.live = true;
    kept.group = -1;
    kept.serial = ++nextSerial_;
    loose_.push_back(fresh);
    return fresh;
}

void LayoutSystem::Parts::removeRelation(int slot) {
    if (slot < 0) return;
    Kept& r = relations_[std::size_t(slot)];
    if (!r.live) return;
    r.live = false;
    if (r.group >= 0) dissolve_.push_back(r.group);
    r.group = -1;
    freeRelations_.push_back(slot);
}

std::vector<int> LayoutSystem::Parts::regroup() {
    if (loose_.empty() && dissolve_.empty()) return {};
    std::vector<int> members = takeChangedRelations();
    std::vector<LinearSolver::Variable> variables = numberUnknownsOf(members);
    joinUnknowns(members, variables.size());
    orderAsBuiltFromNothing(members);
    std::vector<int> formed = formSystems(members, variables);
    for (LinearSolver::Variable v : variables) indexOf_[std::size_t(v)] = -1;
    // Unknowns whose system went away with no new one are 0, as for an unknown nothing constrains.
    return formed;
}

std::vector<int> LayoutSystem::Parts::takeChangedRelations() {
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
    return members;
}

std::vector<LinearSolver::Variable> LayoutSystem::Parts::numberUnknownsOf(const std::vector<int>& members) {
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
    return variables;
}

void LayoutSystem::Parts::joinUnknowns(const std::vector<int>& members, std::size_t count) {
    sets_.reset(count);
    for (int slot : members) {
        const auto& terms = relations_[std::size_t(slot)].expression.terms;
        for (std::size_t t = 1; t < terms.size(); ++t)
            sets_.join(indexOf(terms[0].variable), indexOf(terms[t].variable));
    }
}

void LayoutSystem::Parts::orderAsBuiltFromNothing(std::vector<int>& members) const {
    struct Place {
        RelationRank rank;
        int slot;
    };
    std::vector<Place> places;
    places.reserve(members.size());
    for (int slot : members) places.push_back({relations_[std::size_t(slot)].rank, slot});
    auto earlier = [](const Place& a, const Place& b) { return a.rank < b.rank; };
    // A build from nothing mostly makes them in this order already.
    if (!std::is_sorted(places.begin(), places.end(), earlier))
        std::sort(places.begin(), places.end(), earlier);
    for (std::size_t i = 0; i < places.size(); ++i) members[i] = places[i].slot;
}

std::vector<int> LayoutSystem::Parts::formSystems(const std::vector<int>& members,
                                                  const std::vector<LinearSolver::Variable>& variables) {
    std::vector<int> groupOfRoot(variables.size(), -1);
    std::vector<int> formed;
    for (int slot : members) {
        const auto& terms = relations_[std::size_t(slot)].expression.terms;
        int numbersOnly = -1;  // a relation of numbers only is a system of its own (it holds or not)
        int& g = terms.empty() ? numbersOnly : groupOfRoot[sets_.find(indexOf(terms[0].variable))];
        if (g < 0) {
            g = takeSlot(freeGroups_, groups_);
            groups_[std::size_t(g)].live = true;
            formed.push_back(g);
        }
        groups_[std::size_t(g)].relations.push_back(slot);
        relations_[std::size_t(slot)].group = g;
    }
    for (LinearSolver::Variable v : variables) {
        int g = groupOfRoot[sets_.find(indexOf(v))];
        if (g < 0) continue;
        Group& group = groups_[std::size_t(g)];
        location_[std::size_t(v)] = {g, int(group.variables.size())};
        group.variables.push_back(v);
        markOwnerToPlace(v);
    }
    return formed;
}

void LayoutSystem::Parts::solveGroup(int g, bool logConflicts) {
    Group& group = groups_[std::size_t(g)];
    std::vector<SolverRelation>& local = solving_;
    std::vector<const SolverRelation*>& pointers = solvingPointers_;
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
            l.expression.terms.push_back({location_[std::size_t(term.variable)].second, term.coefficient});
        pointers.push_back(&l);
    }
    const SolvedSystem& system = engine_.store().solve(pointers, int(group.variables.size()));
    group.values = system.values;
    if (!logConflicts) return;
    for (std::size_t position : system.refused)
        if (const LayoutConstraint* c = relations_[std::size_t(group.relations[position])].source)
            engine_.noteUnsatisfied(*root_, *c);
}

LayoutSystem::LayoutSystem(LayoutEngine& engine, UIView* root)
    : parts_(std::make_unique<Parts>(engine, root)) {}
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

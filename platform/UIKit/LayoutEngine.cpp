#include "LayoutEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

#include "Dispatch.h"
#include "LayoutConstraint.h"
#include "LayoutOracle.h"
#include "LayoutProblem.h"
#include "LayoutRelations.h"
#include "LayoutSystem.h"
#include "LinearSolver.h"
#include "Log.h"
#include "UIView.h"

namespace {

constexpr std::uint8_t kConstraints = LayoutEngine::ConstraintsChanged;
constexpr std::uint8_t kIntrinsic = LayoutEngine::IntrinsicSizeChanged;
constexpr std::uint8_t kFrame = LayoutEngine::FrameChanged;
constexpr std::uint8_t kAdded = LayoutEngine::Added;
// The setter's slot among the observers.
constexpr LayoutEngine::ObserverToken kSetterObserverToken = ~LayoutEngine::ObserverToken{0};

}  // namespace

LayoutEngine::LayoutEngine()
    : store_(std::make_unique<LayoutRelations::SolvedStore>()),
      scratch_(std::make_unique<LayoutRelations::AttributeScratch>()),
      pool_(std::make_unique<LayoutProblemPool>()),
      oracle_(std::make_unique<LayoutOracle>()) {}

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::assertMainThread() const {
    assert(DispatchQueue::isMainThread() && "layout runs on the main thread only");
}

std::uint64_t LayoutEngine::solvedSystemCount() const {
    return store_->solvedCount();
}

bool LayoutEngine::isDirty(const UIView& root) const {
    return root.solvedGeneration_ != generation();
}

// ---- What views report ----

void LayoutEngine::noteChange(UIView& view, std::uint8_t changes, bool advance) {
    view.layoutChanges_ |= changes;
    for (UIView* v = view.superviewPointer(); v && !v->layoutChangesBelow_; v = v->superviewPointer())
        v->layoutChangesBelow_ = true;
    if (advance) ++reportedChanges_;
}

void LayoutEngine::noteRemoved(UIView& formerSuperview, UIView& view) {
    UIView* root = &formerSuperview;
    while (root->superviewPointer()) root = root->superviewPointer();
    if (const auto& kept = root->keptLayout_;
        kept && kept->generation == wholeGeneration_ && kept->isBuilt()) {
        kept->removeSubtree(&view);
        if (oracle_->enabled())
            oracle_->noteChange("removed from " + LayoutOracle::pathOf(formerSuperview), view);
    }
    ++reportedChanges_;
}

void LayoutEngine::noteAdded(UIView& view) {
    view.keptLayout_.reset();  // no longer a root: its tree's relations are its new root's
    noteChange(view, Added);
}

void LayoutEngine::noteReordered() {
    ++reportedChanges_;
}

void LayoutEngine::noteEverythingChanged() {
    ++wholeGeneration_;
    ++reportedChanges_;
}

// ---- The per-view notes ----

void LayoutEngine::gatherChanges(UIView* view, std::vector<std::pair<UIView*, std::uint8_t>>& out) {
    const std::uint8_t changes = std::exchange(view->layoutChanges_, 0);
    const bool below = std::exchange(view->layoutChangesBelow_, false);
    if (changes) out.push_back({view, changes});
    if (!below) return;
    for (const auto& sub : view->subviews())
        if (sub->layoutChanges_ || sub->layoutChangesBelow_) gatherChanges(sub.get(), out);
}

void LayoutEngine::clearNotes(UIView* view) {
    view->layoutChanges_ = 0;
    view->layoutChangesBelow_ = false;
    for (const auto& sub : view->subviews()) clearNotes(sub.get());
}

void LayoutEngine::runUpdateConstraints(UIView* view, bool everywhere) {
    const bool all = everywhere || (view->layoutChanges_ & kAdded);
    if (all || view->layoutChangesBelow_) {
        // Copied: an updateConstraints may change them.
        std::vector<std::shared_ptr<UIView>> subviews = view->subviews();
        for (const auto& sub : subviews)
            if (all || sub->layoutChanges_ || sub->layoutChangesBelow_) runUpdateConstraints(sub.get(), all);
    }
    if (view->needsUpdateConstraints()) view->updateConstraintsIfNeeded();
}

bool LayoutEngine::anyNeedsUpdateConstraints(const UIView* view) {
    if (view->needsUpdateConstraints()) return true;
    for (const auto& sub : view->subviews())
        if (anyNeedsUpdateConstraints(sub.get())) return true;
    return false;
}

// ---- Passes ----

// The tree's kept system, when it can be used as kept (not after everything changed, nor after churn).
std::shared_ptr<LayoutSystem> LayoutEngine::keptSystemOf(UIView& root) const {
    const auto& kept = root.keptLayout_;
    if (!kept || kept->generation != wholeGeneration_ || kept->wantsRebuild()) return nullptr;
    return kept;
}

// The system a layout from nothing starts: the tree's former one built again in place (keeping the room
// its tables took), unless a pass further up the stack is still using it.
std::shared_ptr<LayoutSystem> LayoutEngine::systemToBuildFromNothing(UIView& root) {
    std::shared_ptr<LayoutSystem> system = root.keptLayout_;
    if (system && !system->inUse()) {
        system->clear();
    } else {
        system = std::make_shared<LayoutSystem>(*this, &root);
        root.keptLayout_ = system;
    }
    system->generation = wholeGeneration_;
    return system;
}

// What the views of the tree reported since its last pass, read into its kept system: views added first
// (their constraints may name each other), then constraints, intrinsic sizes and frames set from outside.
void LayoutEngine::readReportedChanges(UIView& root, LayoutSystem& system) {
    std::vector<std::pair<UIView*, std::uint8_t>> changes;
    gatherChanges(&root, changes);
    if (oracle_->enabled()) {
        for (auto [view, bits] : changes) {
            std::string what;
            for (auto [bit, name] :
                 {std::pair{kAdded, "added"}, std::pair{kConstraints, "constraints changed"},
                  std::pair{kIntrinsic, "intrinsic size"}, std::pair{kFrame, "frame set"}})
                if (bits & bit) what += what.empty() ? name : std::string(", ") + name;
            oracle_->noteChange(what + ":", *view);
        }
    }
    for (auto [view, bits] : changes)
        if (bits & kAdded) system.addSubtree(view);
    for (auto [view, bits] : changes)
        if (bits & kConstraints) system.constraintsChanged(view);
    for (auto [view, bits] : changes)
        if (bits & kIntrinsic) system.intrinsicSizeChanged(view);
    for (auto [view, bits] : changes)
        if (bits & kFrame) system.frameChanged(view);
}

void LayoutEngine::solveIfNeeded(UIView& root) {
    assertMainThread();
    // 1. Pending updateConstraints: where something changed, or everywhere for a tree laid out from nothing
    //    (that walk copies each view's subviews, so only when one is pending).
    if (const bool everywhere = !keptSystemOf(root); !everywhere || anyNeedsUpdateConstraints(&root))
        runUpdateConstraints(&root, everywhere);
    if (!isDirty(root)) return;
    // 2. The relations: kept and brought up to date, built for the first time since the tree was laid out
    //    from nothing, or none (a layout from nothing). Held here: a hook run while placing views may drop
    //    the root's own reference.
    std::shared_ptr<LayoutSystem> system = keptSystemOf(root);
    const bool fromNothing = !system;
    if (fromNothing) system = systemToBuildFromNothing(root);
    LayoutSystem::Use use(*system);
    if (fromNothing) {
        // laid out below, in a one-off problem
    } else if (!system->isBuilt()) {
        system->buildAll();
        if (oracle_->enabled()) oracle_->noteChange("kept relations built for", root);
    } else {
        readReportedChanges(root, *system);
    }
    // 3. Solve and place. Changes reported while views are placed (a table placing its footer, autoresizing
    //    subviews) ask for another pass.
    const std::uint64_t solvedAt = generation();
    if (fromNothing)
        system->layOutOnce(true);
    else
        system->settle(true);
    root.solvedGeneration_ = solvedAt;
    if (!fromNothing && oracle_->enabled()) oracle_->noteKeptPass(root);
}

void LayoutEngine::checkAfterPass(UIView& root) {
    store_->passEnded();
    if (oracle_->enabled() && !isDirty(root)) oracle_->checkAfterPass(*this, root);
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, float horizontalPriority,
                                 float verticalPriority) {
    assertMainThread();
    if (anyNeedsUpdateConstraints(&view)) runUpdateConstraints(&view, true);
    LayoutProblem problem(*this, &view);
    const LayoutProblem::Unknowns u = LayoutProblem::unknownsOf(problem.addParticipant(&view));
    problem.add({{{u.x, 1}}, 0}, LinearSolver::Relation::Equal, 1000);
    problem.add({{{u.y, 1}}, 0}, LinearSolver::Relation::Equal, 1000);
    problem.add({{{u.w, 1}}, -target.width}, LinearSolver::Relation::Equal, horizontalPriority);
    problem.add({{{u.h, 1}}, -target.height}, LinearSolver::Relation::Equal, verticalPriority);
    problem.build();
    problem.solveMeasuringWrappedText(false);
    const CGSize result{std::max(0.0, problem.value(u.w)), std::max(0.0, problem.value(u.h))};
    return {std::ceil(result.width * 2 - 1e-6) / 2, std::ceil(result.height * 2 - 1e-6) / 2};
}

// ---- Required constraints a pass had to break ----

namespace {
bool isRoot(const std::weak_ptr<const UIView>& view) {
    auto alive = view.lock();
    return alive && !alive->superviewPointer();
}
}  // namespace

void LayoutEngine::noteUnsatisfied(const UIView& root, const LayoutConstraint& constraint) {
    std::string text = LayoutRelations::describe(constraint);
    QLOG_WARN("layout: unable to satisfy " + text +
              "; it conflicts with other required constraints and is broken");
    // Trees that are gone, or are now part of another (whose own passes then solve the constraint again),
    // take nothing; a constraint broken pass after pass is kept once.
    std::erase_if(unsatisfied_, [](const BrokenIn& b) { return !isRoot(b.alive); });
    auto item = constraint.firstItem();
    for (const auto& b : unsatisfied_)
        if (b.root == &root && b.broken.constraint == text && b.broken.item.lock() == item) return;
    unsatisfied_.push_back({&root,
                            std::static_pointer_cast<const UIView>(root.weak_from_this().lock()),
                            {item, std::move(text)}});
}

std::vector<LayoutEngine::Unsatisfied> LayoutEngine::takeUnsatisfied(const UIView& root) {
    std::vector<Unsatisfied> taken;
    std::erase_if(unsatisfied_, [&](BrokenIn& b) {
        if (!isRoot(b.alive)) return true;
        if (b.root != &root) return false;
        taken.push_back(std::move(b.broken));
        return true;
    });
    return taken;
}

// ---- Observers ----

LayoutEngine::ObserverToken LayoutEngine::addObserver(std::function<void(UIView&)> observer) {
    if (!observer) return 0;  // 0 names no observer
    const ObserverToken token = nextObserverToken_++;
    observers_.push_back({token, std::make_shared<const std::function<void(UIView&)>>(std::move(observer))});
    return token;
}

void LayoutEngine::removeObserver(ObserverToken token) {
    std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

void LayoutEngine::setSetterObserver(std::function<void(UIView&)> observer) {
    for (auto& o : observers_) {
        if (o.token != kSetterObserverToken) continue;
        if (observer)
            o.call = std::make_shared<const std::function<void(UIView&)>>(std::move(observer));
        else
            removeObserver(kSetterObserverToken);
        return;
    }
    if (observer)
        observers_.push_back({kSetterObserverToken,
                              std::make_shared<const std::function<void(UIView&)>>(std::move(observer))});
}

void LayoutEngine::notifyObservers(UIView& view) {
    if (observers_.empty()) return;
    std::vector<std::shared_ptr<const std::function<void(UIView&)>>> calls;
    calls.reserve(observers_.size());
    for (const auto& o : observers_) calls.push_back(o.call);
    for (const auto& call : calls) (*call)(view);
}

#include "LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "LayoutOracle.h"
#include "LayoutProblem.h"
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

void runUpdateConstraints(UIView* view) {
    // Children first: a container's constraints may read what its children set up.
    std::vector<std::shared_ptr<UIView>> subviews = view->subviews();
    for (const auto& sub : subviews) runUpdateConstraints(sub.get());
    if (view->needsUpdateConstraints()) view->updateConstraintsIfNeeded();
}

std::uint64_t wholeGeneration = 1;  // moves when every kept system must be built again
std::uint64_t reportedChanges = 0;  // moves with every change a view reports
// The kept relations of each tree, by its root.
std::unordered_map<const UIView*, std::shared_ptr<LayoutSystem>> keptSystems;

// The generation a tree is solved at: both counters only grow, so their sum moves when either does.
std::uint64_t currentGeneration() {
    return UIView::layoutGeneration() + reportedChanges;
}

// For the oracle's report: what a kept pass read.
void noteChangesRead(const std::vector<std::pair<UIView*, std::uint8_t>>& changes) {
    for (auto [view, bits] : changes) {
        std::string what;
        for (auto [bit, name] : {std::pair{kAdded, "added"}, std::pair{kConstraints, "constraints changed"},
                                 std::pair{kIntrinsic, "intrinsic size"}, std::pair{kFrame, "frame set"}})
            if (bits & bit) what += what.empty() ? name : std::string(", ") + name;
        LayoutEngine::oracle().noteChange(what + ":", *view);
    }
}

}  // namespace

bool LayoutEngine::isPlacing(const UIView& view) {
    return LayoutSystem::isPlacing(view);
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
    if (kept != keptSystems.end() && kept->second->generation == wholeGeneration && kept->second->isBuilt()) {
        kept->second->removeSubtree(&view);
        if (oracle().enabled())
            oracle().noteChange("removed from " + LayoutOracle::pathOf(formerSuperview), view);
    }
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
    // Everywhere, the walk copies each view's subviews (an updateConstraints may change them): only when
    // one is pending.
    if (const bool everywhere = !keptFor(); !everywhere || LayoutSystem::anyNeedsUpdateConstraints(&root))
        LayoutSystem::runUpdateConstraints(&root, everywhere);
    if (!isDirty(root)) return;
    // Held here: a hook run while placing views may drop the root's entry.
    std::shared_ptr<LayoutSystem> system = keptFor();
    const bool fromNothing = !system;
    if (fromNothing) {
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
    } else if (!system->isBuilt()) {
        system->buildAll();  // the first change since the tree was laid out from nothing
        if (oracle().enabled()) oracle().noteChange("kept relations built for", root);
    } else {
        std::vector<std::pair<UIView*, std::uint8_t>> changes;
        LayoutSystem::gatherChanges(&root, changes);
        if (oracle().enabled()) noteChangesRead(changes);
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
    if (fromNothing)
        system->layOutOnce(true);
    else
        system->settle(true);
    root.solvedGeneration_ = generation;
    if (!fromNothing && oracle().enabled()) oracle().noteKeptPass(root);
}

void LayoutEngine::checkAfterPass(UIView& root) {
    if (oracle().enabled() && !isDirty(root)) oracle().checkAfterPass(root);
}

LayoutOracle& LayoutEngine::oracle() {
    static LayoutOracle instance;
    return instance;
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, float horizontalPriority,
                                 float verticalPriority) {
    if (LayoutSystem::anyNeedsUpdateConstraints(&view)) runUpdateConstraints(&view);
    LayoutProblem problem(&view);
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

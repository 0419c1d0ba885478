#pragma once
// Solves the layout constraints of a view tree: each constrained view gets four unknowns (its frame in
// its superview), every constraint becomes a linear relation in the coordinates of its items' common
// ancestor (a superview's own edges are 0 and its size, whatever its scroll offset), intrinsic sizes
// add hugging and compression-resistance relations, and the solver finds the frames. A wrapping label
// is solved twice: once to learn its width, once with its height at that width. Conflicting required
// constraints are logged and the later one is dropped; nothing throws. The engine also keeps, tree by
// tree, which constraints it dropped, until the layout lint takes them (LayoutLint.h).
//
// The relations fall apart into independent systems (groups of unknowns no relation joins). Each tree
// keeps its built relations and systems between passes (on its root): views report what changed (a
// constraint, a frame set from outside, an intrinsic size, a view added or removed), and a pass rebuilds
// only the relations those changes touch, then regroups and solves only the systems those relations
// belong to, and places only the views whose unknowns moved. Solutions are also kept by system, so rows
// laid out alike share one solve. A tree laid out from nothing (its first pass, or after
// `UIView::markLayoutChanged`, which makes every tree start from nothing) is solved in a one-off problem of
// flat tables (LayoutProblem) and keeps nothing; its relations are built the first time a change needs
// them, and from then on kept as above.
//
// One engine serves the application (UIApplication owns it and its views reach it there); it owns
// everything the passes keep between them but the per-view notes (a view's reported changes and a root's
// kept relations live on the view): the generations, the solved systems, the pool of problem tables, the
// scratch of the relation builder, the layoutSubviews observers and the oracle that checks kept passes
// against a layout from nothing (LayoutOracle.h).
//
// Threading: main thread only (asserted at each pass).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CGGeometry.h"

class LayoutConstraint;
class LayoutOracle;
class LayoutProblemPool;
class LayoutSystem;
class UIView;
namespace LayoutRelations {
struct AttributeScratch;
class SolvedStore;
}  // namespace LayoutRelations

class LayoutEngine {
public:
    // What a view reports about itself (bits).
    enum Change : std::uint8_t {
        ConstraintsChanged = 1,    // installed, removed, activated, or a constant or priority changed
        IntrinsicSizeChanged = 2,  // or its hugging or compression resistance
        FrameChanged = 4,          // set from outside the engine
        Added = 8,                 // joined a tree
    };

    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // ---- What views report ----
    // Records `changes` on `view` for its tree's next pass; `advance` also moves the layout generation
    // (false: picked up by the next pass, but does not ask for one).
    void noteChange(UIView& view, std::uint8_t changes, bool advance = true);
    // `view` was just added to a superview.
    void noteAdded(UIView& view);
    // `view` was just detached from `formerSuperview`: its relations leave that tree's kept system.
    void noteRemoved(UIView& formerSuperview, UIView& view);
    // A view's subviews changed order: the same relations, only their order among equals may differ.
    void noteReordered();
    // Every tree builds its relations from nothing on its next pass.
    void noteEverythingChanged();
    std::uint64_t generation() const { return wholeGeneration_ + reportedChanges_; }

    // ---- Passes ----
    // Runs pending updateConstraints in the tree of `root`, then solves and applies frames when
    // anything relevant changed since the last solve.
    void solveIfNeeded(UIView& root);
    bool isDirty(const UIView& root) const;
    // After a layout pass of the tree of `root`: the solved systems kept follow what passes use; under the
    // oracle, a settled tree's frames from its kept relations are compared with a layout from nothing.
    void checkAfterPass(UIView& root);
    // The depth of layoutIfNeeded calls on the stack (a layoutSubviews may lay out again).
    int passDepth() const { return passDepth_; }
    void enterPass() { ++passDepth_; }
    void leavePass() { --passDepth_; }
    // The size `view`'s own constraints give it, preferring `target` at the given priorities.
    CGSize fittingSize(UIView& view, CGSize target, float horizontalPriority, float verticalPriority);
    // True while the engine sets `view`'s solved frame (that change does not count as new input; what the
    // view's setters do to other views does).
    bool isPlacing(const UIView& view) const { return placing_ == &view; }

    // ---- Required constraints a pass had to break ----
    struct Unsatisfied {
        std::weak_ptr<UIView> item;  // the constraint's first item
        std::string constraint;      // the constraint as the log writes it
    };
    // A pass of the tree of `root` broke `constraint`, a required constraint in conflict with other
    // required ones: logged, and kept for that tree until taken.
    void noteUnsatisfied(const UIView& root, const LayoutConstraint& constraint);
    // What the passes of `root`'s tree broke since the last take, each constraint once, oldest first.
    std::vector<Unsatisfied> takeUnsatisfied(const UIView& root);

    // ---- layoutSubviews observers (tests and tools watch layout passes) ----
    using ObserverToken = std::uint64_t;
    ObserverToken addObserver(std::function<void(UIView&)> observer);
    void removeObserver(ObserverToken token);
    void setSetterObserver(std::function<void(UIView&)> observer);
    void notifyObservers(UIView& view);

    // ---- What tests read ----
    // Systems solved so far (not answered from the kept solutions); tests read how much a change costs.
    std::uint64_t solvedSystemCount() const;
    // Relations built so far (from constraints and intrinsic sizes); tests read how much a change rebuilds.
    std::uint64_t builtRelationCount() const { return builtRelations_; }
    // The check of the kept layout against a layout from nothing (LayoutOracle.h).
    LayoutOracle& oracle() { return *oracle_; }

    // ---- What the engine hands its systems and problems ----
    LayoutRelations::SolvedStore& store() { return *store_; }
    LayoutRelations::AttributeScratch& attributeScratch() { return *scratch_; }
    LayoutProblemPool& problemPool() { return *pool_; }
    void countBuilt(std::uint64_t relations) { builtRelations_ += relations; }
    // Sets `view` as the one being placed; answers the one placed before (a setter may place another tree).
    const UIView* beginPlacing(const UIView* view) { return std::exchange(placing_, view); }
    void endPlacing(const UIView* outer) { placing_ = outer; }

    // Clears the per-view notes of `view`'s whole subtree (it is being built from nothing).
    static void clearNotes(UIView* view);

private:
    // ---- The per-view notes, read by the engine's passes ----
    // The views under `view` with reported changes, and their bits; the notes are cleared.
    static void gatherChanges(UIView* view, std::vector<std::pair<UIView*, std::uint8_t>>& out);
    // Runs pending updateConstraints where something changed (everywhere when `everywhere`); children first.
    static void runUpdateConstraints(UIView* view, bool everywhere);
    // Whether `view` or a view below it has updateConstraints pending (a walk that copies nothing).
    static bool anyNeedsUpdateConstraints(const UIView* view);

    struct Observer {
        ObserverToken token;
        std::shared_ptr<const std::function<void(UIView&)>> call;
    };
    void assertMainThread() const;
    // The steps of a pass.
    std::shared_ptr<LayoutSystem> keptSystemOf(UIView& root) const;
    std::shared_ptr<LayoutSystem> systemToBuildFromNothing(UIView& root);
    void readReportedChanges(UIView& root, LayoutSystem& system);

    std::uint64_t wholeGeneration_ = 1;  // moves when every kept system must be built again
    std::uint64_t reportedChanges_ = 0;  // moves with every change a view reports
    std::uint64_t builtRelations_ = 0;
    const UIView* placing_ = nullptr;  // the view whose solved frame is being set
    int passDepth_ = 0;
    std::unique_ptr<LayoutRelations::SolvedStore> store_;
    std::unique_ptr<LayoutRelations::AttributeScratch> scratch_;
    std::unique_ptr<LayoutProblemPool> pool_;
    std::unique_ptr<LayoutOracle> oracle_;
    struct BrokenIn {
        const UIView* root;
        std::weak_ptr<const UIView> alive;  // a root that is gone, or joined a tree, takes nothing any more
        Unsatisfied broken;
    };
    std::vector<BrokenIn> unsatisfied_;
    std::vector<Observer> observers_;  // shared calls: a pass runs a snapshot while one is added or removed
    ObserverToken nextObserverToken_ = 1;
};

/*
 * Checks the frames that incremental layout passes left in a tree against a fresh solve of the
 * same tree. A kept pass registers its root and the changes it read; checkAfterPass uses up that
 * registration and calls compare, which builds a LayoutProblem in Fresh mode and sets its values
 * against the views' own centre and bounds. What differs is logged, returned and also held in a
 * pending list until takeDifferences empties it. The first difference found installs an exit hook
 * that looks at that list once more.
 */
#include "LayoutOracle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ClassName.h"
#include "LayoutEngine.h"
#include "LayoutProblem.h"
#include "LayoutRelations.h"
#include "Log.h"
#include "UIApplication.h"
#include "UIView.h"

namespace {

constexpr std::size_t kChangesKept = 24;  // a report names the most recent changes, then how many more
constexpr CGFloat kTolerance = 0.01;      // frames sit on half points; less than this is the same place

std::string rectText(const CGRect& r) {
    auto number = [](CGFloat v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v + 0.0);  // no "-0"
        return std::string(buffer);
    };
    return "{{" + number(r.origin.x) + "," + number(r.origin.y) + "},{" + number(r.size.width) + "," +
           number(r.size.height) + "}}";
}

// The frame a view has by its centre and bounds (as the engine sets it; a transform does not count).
CGRect placedFrame(const UIView& view) {
    // Works back from the centre: a centre of (50, 20) with a size of 40 by 10 gives an origin of
    // (30, 15).
    const CGSize size = view.bounds().size;
    const CGPoint center = view.center();
    return {{center.x - size.width / 2, center.y - size.height / 2}, size};
}

bool differs(const CGRect& a, const CGRect& b) {
    return std::fabs(a.origin.x - b.origin.x) > kTolerance ||
           std::fabs(a.origin.y - b.origin.y) > kTolerance ||
           std::fabs(a.size.width - b.size.width) > kTolerance ||
           std::fabs(a.size.height - b.size.height) > kTolerance;
}

}  // namespace

std::string LayoutDifference::description() const {
    return "layout oracle: " + path + " is " + rectText(kept) + " by the kept relations but " +
           rectText(fromNothing) +
           " laid out from nothing; changes read: " + (changes.empty() ? std::string("none") : changes);
}

LayoutOracle::LayoutOracle() {
    const char* flag = std::getenv("QUILLON_LAYOUT_ORACLE");
    // Only the exact text "1" turns the check on; "true" or "yes" leaves it off.
    if (flag && std::strcmp(flag, "1") == 0) setEnabled(true);
}

// Switching either way forgets the registered roots and changes, but differences already found
// stay pending and still count at exit.
void LayoutOracle::setEnabled(bool enabled) {
    enabled_ = enabled;
    keptRoots_.clear();
    changes_.clear();
    droppedChanges_ = 0;
}

void LayoutOracle::failAtExitIfUntaken() {
    if (pending_.empty()) return;
    std::fprintf(stderr,
                 "layout oracle: %zu frame(s) of the kept layout differ from a layout from nothing:\n",
                 pending_.size());
    for (const auto& d : pending_) std::fprintf(stderr, "  %s\n", d.description().c_str());
    // _Exit flushes no streams and runs no further exit handlers, so buffered output has to be
    // written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

void LayoutOracle::noteKeptPass(const UIView& root) {
    if (std::find(keptRoots_.begin(), keptRoots_.end(), &root) == keptRoots_.end())
        keptRoots_.push_back(&root);
}

void LayoutOracle::noteChange(const std::string& change, const UIView& view) {
    // The 25th change pushes out the oldest and is counted as one dropped, so the list never grows
    // past its limit.
    if (changes_.size() >= kChangesKept) {
        changes_.erase(changes_.begin());
        ++droppedChanges_;
    }
    // The path is written out now, as text, so the view may be gone by the time of the report.
    changes_.push_back(change + " " + pathOf(view));
}

void LayoutOracle::checkAfterPass(LayoutEngine& engine, UIView& root) {
    auto kept = std::find(keptRoots_.begin(), keptRoots_.end(), &root);
    if (kept == keptRoots_.end()) return;
    keptRoots_.erase(kept);
    compare(engine, root);
    // The change list is shared by all registered roots, so it is cleared only once none of them
    // still waits for its check.
    if (keptRoots_.empty()) {
        changes_.clear();
        droppedChanges_ = 0;
    }
}

std::vector<LayoutDifference> LayoutOracle::compare(LayoutEngine& engine, UIView& root) {
    LayoutProblem problem(engine, &root, LayoutRelations::Solving::Fresh);
    problem.build();
    // Passing false keeps this trial solve from noting broken constraints with the engine a second
    // time.
    problem.solveMeasuringWrappedText(false);
    std::string changes;
    if (droppedChanges_) changes = std::to_string(droppedChanges_) + " earlier, then ";
    for (std::size_t i = 0; i < changes_.size(); ++i) changes += (i ? "; " : "") + changes_[i];
    std::vector<LayoutDifference> found;
    for (std::size_t n = 0; n < problem.participantCount(); ++n) {
        const LayoutProblem::Unknowns u = LayoutProblem::unknownsOf(n);
        const CGRect expected = LayoutRelations::placedRect(problem.value(u.x), problem.value(u.y),
                                                            problem.value(u.w), problem.value(u.h));
        UIView* view = problem.participant(n);
        const CGRect actual = placedFrame(*view);
        if (!differs(expected, actual)) continue;
        found.push_back({pathOf(*view), actual, expected, changes});
        QLOG_ERROR(found.back().description());
    }
    pending_.insert(pending_.end(), found.begin(), found.end());
    // Registered once the oracle is whole (never from its constructor): the check runs before it goes.
    if (!found.empty() && !exitHookInstalled_) {
        exitHookInstalled_ = true;
        // atexit takes a plain function without captures, so the hook reaches the oracle through
        // the shared application.
        std::atexit([] { UIApplication::sharedApplication().layoutEngine().oracle().failAtExitIfUntaken(); });
    }
    return found;
}

std::vector<LayoutDifference> LayoutOracle::takeDifferences() {
    return std::exchange(pending_, {});
}

std::string LayoutOracle::pathOf(const UIView& view) {
    std::vector<const UIView*> chain;
    for (const UIView* v = &view; v; v = v->superviewPointer()) chain.push_back(v);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += "/";
        std::string name = classNameOf(**it);
        // Drops any namespace: "ui::Button" is written as "Button".
        if (auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
        path += name;
        const std::string label = (*it)->accessibilityLabel();
        if (!label.empty()) path += "[" + label + "]";
    }
    return path;
}

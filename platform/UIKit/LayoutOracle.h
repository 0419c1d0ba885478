#pragma once
// The kept layout checked against a layout from nothing. While on (QUILLON_LAYOUT_ORACLE=1 in the
// environment, read once, or `setEnabled` from a test), every layout pass of a tree that used its kept
// relations is followed, once the tree has settled, by a solve from nothing of the same tree in tables of
// its own (nothing in the tree changes, nothing is kept, no stored solution is read): every constrained
// view whose frame differs from the one that solve gives is a fault of the kept path. Each difference is
// logged as an error (the view's path from its root by class names and accessibility labels, both frames,
// and the changes the kept passes read since the last check) and kept until taken. A process that ends with
// differences nobody took ends with status 1, so that a test program or the tour fails on them.
//
// Off, it costs one test of a flag per pass.
//
// Threading: main thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "CGGeometry.h"

class LayoutEngine;
class UIView;

struct LayoutDifference {
    std::string path;     // "UIWindow/UIView/ZBButton[退出]"
    CGRect kept;          // the frame the kept relations gave
    CGRect fromNothing;   // the frame a layout from nothing gives
    std::string changes;  // what the kept passes read since the last check
    std::string description() const;
};

class LayoutOracle {
public:
    LayoutOracle();
    LayoutOracle(const LayoutOracle&) = delete;
    LayoutOracle& operator=(const LayoutOracle&) = delete;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // A kept (incremental) pass ran over the tree of `root`.
    void noteKeptPass(const UIView& root);
    // The kept pass read `change` ("frame set", "added", ...) of `view`.
    void noteChange(const std::string& change, const UIView& view);
    // After a settled pass of the tree of `root`: compares when a kept pass ran since the last check.
    void checkAfterPass(LayoutEngine& engine, UIView& root);
    // Compares the tree of `root` with a layout from nothing now; answers (and keeps) what differs.
    std::vector<LayoutDifference> compare(LayoutEngine& engine, UIView& root);

    // The differences found and not yet taken; taking them clears them.
    std::vector<LayoutDifference> takeDifferences();
    std::size_t pendingDifferences() const { return pending_.size(); }

    // "UIWindow/UIView/ZBButton[退出]": `view` from the top of its tree.
    static std::string pathOf(const UIView& view);

private:
    void failAtExitIfUntaken();

    bool enabled_ = false;
    bool exitHookInstalled_ = false;
    std::vector<const UIView*> keptRoots_;  // roots with a kept pass since their last check (compared only)
    std::vector<std::string> changes_;      // since the last check, the most recent last
    std::size_t droppedChanges_ = 0;
    std::vector<LayoutDifference> pending_;
};

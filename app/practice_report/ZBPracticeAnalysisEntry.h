#pragma once
// ZBPracticeAnalysisEntry: the ways into the answer analysis that the report and the record screen share:
// the buttons "错题解析" and "全部解析" side by side at the bottom of a screen (50 high, a divider between
// them), the opening of the analysis on the screen's view model (wrong only, all, or at a problem), the
// toast "没有错题" when nothing is wrong, and the grid's cell taps while the screen is visible.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "NSNotificationCenter.h"
#include "ZBButton.h"

class UIViewController;
class ZBPracticeViewModel;

struct ZBPracticeAnalysisEntry {
    struct Buttons {
        std::shared_ptr<ZBButton> errorAnalyseButton, totalAnalyseButton;
        std::shared_ptr<UIView> saparateLine;
    };
    // Adds both buttons and the divider to `content`, pinned to its bottom.
    static Buttons addButtons(const std::shared_ptr<UIView>& content, std::function<void()> wrongAction,
                              std::function<void()> allAction);

    // Pushes the analysis on the screen's navigation stack, sharing the view model.
    static void open(UIViewController& from, const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                     bool onlyWrong, std::optional<long> selectItem);
    // The wrong-only analysis, or the toast "没有错题" when every problem is right.
    static void openWrong(UIViewController& from, const std::shared_ptr<ZBPracticeViewModel>& viewModel);
    // The analysis at the problem a grid cell announced; an index outside the practice opens nothing.
    static void openAtCell(UIViewController& from, const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                           const NSNotification& notification);

    // Starts and stops listening to the grid's cell taps for `observer`.
    static void observeCellTaps(const void* observer, std::function<void(const NSNotification&)> handler);
    static void stopObserving(const void* observer);
};

#pragma once
// Internal: the panel the older alert view and action sheet draw (dimmed screen, box, title, message,
// one button per title), shared by both.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIWindow;

struct LegacyAlertPanel {
    std::optional<std::string> title, message;
    std::vector<std::string> buttonTitles;
    // Button indices in the order shown (the sheet shows cancel last).
    std::vector<long> order;
    long cancelIndex = -1, destructiveIndex = -1;
    bool sheet = false;
    // Fills `root` (sized to the screen) and answers a window at the alert level showing it.
    std::shared_ptr<UIWindow> show(const std::shared_ptr<UIView>& root, std::function<void(long)> tapped) const;
};

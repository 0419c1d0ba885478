#pragma once
// Internal: the panel every alert draws (dimmed screen, a rounded box with title, message and one button per
// entry), shared by the alert controller and the older alert view and action sheet.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIView.h"

struct AlertPanelButton {
    std::string title;
    bool destructive = false;
    bool bold = false;
    bool enabled = true;
    std::function<void()> tapped;
};

// Fills `root`, already sized to the screen: the box is centred for an alert and sits at the foot for a
// sheet. Answers the buttons in the order given.
std::vector<std::shared_ptr<UIButton>> layoutAlertPanel(UIView& root, const std::optional<std::string>& title,
                                                        const std::optional<std::string>& message, bool sheet,
                                                        const std::vector<AlertPanelButton>& buttons);

#pragma once
// Internal: what the older alert view and action sheet share: the alert panel on a window of its own.
//
// Threading: main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AlertPanel.h"
#include "UIView.h"
#include "UIWindow.h"

struct LegacyAlertPanel {
    std::optional<std::string> title, message;
    std::vector<std::string> buttonTitles;
    // Button indices in the order shown (the sheet shows cancel last).
    std::vector<long> order;
    long cancelIndex = -1, destructiveIndex = -1;
    bool sheet = false;
    // Fills `root` (sized to the screen) and answers a window at the alert level showing it.
    std::shared_ptr<UIWindow> show(const std::shared_ptr<UIView>& root,
                                   std::function<void(long)> tapped) const;
};

// What the alert view and the action sheet do alike around their panel's window (`window`, null while
// hidden); `Alert` is either, with its delegate of the same three calls.

// A tap: the delegate hears clickedButtonAtIndex, then the alert closes; a tap while it goes away does
// nothing.
template <class Alert>
void clickLegacyAlert(Alert& alert, const std::shared_ptr<UIWindow>& window, long index) {
    if (!window) return;
    auto keep = alert.shared();
    if (auto d = alert.delegate()) d->clickedButtonAtIndex(alert, index);
    alert.dismissWithClickedButtonIndex(index, true);
}

// The close: will-dismiss, the window goes, then did-dismiss.
template <class Alert>
void dismissLegacyAlert(Alert& alert, std::shared_ptr<UIWindow>& window, long buttonIndex) {
    if (!window) return;
    auto keep = alert.shared();
    if (auto d = alert.delegate()) d->willDismissWithButtonIndex(alert, buttonIndex);
    auto shown = std::move(window);
    shown->setHidden(true);
    shown->setRootView(nullptr);
    if (auto d = alert.delegate()) d->didDismissWithButtonIndex(alert, buttonIndex);
}

// The index of the first button with the title, or -1.
inline long legacyButtonIndex(const std::vector<std::string>& titles, const std::string& title) {
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return long(i);
    return -1;
}

// The topmost visible alert of the kind, or null.
template <class Alert>
std::shared_ptr<Alert> visibleLegacyAlert() {
    auto windows = UIWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto alert = std::dynamic_pointer_cast<Alert>((*it)->rootView()); alert && alert->isVisible())
            return alert;
    return nullptr;
}

#pragma once
// The app's short messages: a progress HUD on a view (the key window when none is given) with the text
// in its details line and optionally a success or error icon above it, hidden after a delay (1.0 s
// unless given); a spinner HUD with a message for longer work, which stays until hidden; and hiding the
// HUD a view shows. Each call makes a new HUD, which removes itself from its view when hidden; a text-only
// message with no text (an error told as nothing) shows none.
//
// Threading: main thread only; hiding is scheduled on the main queue.
#include <memory>
#include <string>

#include "MBProgressHUD.h"
#include "UIView.h"

class ZBToast {
public:
    static constexpr float kDefaultDelay = 1.0f;

    // The common builder: `icon` is a file name of the HUD's image bundle, or empty for text only.
    static std::shared_ptr<MBProgressHUD> show(const std::string& text, const std::string& icon,
                                               std::shared_ptr<UIView> view, float delay);
    static void showError(const std::string& text, std::shared_ptr<UIView> view, float delay);
    static void showSuccess(const std::string& text, std::shared_ptr<UIView> view, float delay);
    static void showInfo(const std::string& text, std::shared_ptr<UIView> view, float delay);
    static void showInfo(const std::string& text);
    static void showSuccess(const std::string& text, float delay);
    static void showError(const std::string& text, float delay);
    static void showSuccess(const std::string& text);
    static void showError(const std::string& text);
    // A spinner with the text, dimming the view, until hidden.
    static std::shared_ptr<MBProgressHUD> showMessage(const std::string& text, std::shared_ptr<UIView> view);
    static std::shared_ptr<MBProgressHUD> showMessage(const std::string& text);
    static void hideHUDForView(std::shared_ptr<UIView> view);
    static void hideHUD();
};

#pragma once
// A system alert or action sheet shown by presenting it: a title, a message and actions (default,
// cancel, destructive). A tap on an action dismisses the alert, then runs that action's handler, once.
// The screen driver answers alerts by action title (tapActionWithTitle).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIViewController.h"

class UIAlertController;
class UIButton;
class UILabel;

enum class UIAlertControllerStyle { ActionSheet, Alert };
enum class UIAlertActionStyle { Default, Cancel, Destructive };

class UIAlertAction {
public:
    using Handler = std::function<void(UIAlertAction&)>;
    static std::shared_ptr<UIAlertAction> actionWithTitle(std::string title, UIAlertActionStyle style,
                                                          Handler handler = nullptr) {
        return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
    }
    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void runHandler() {
        if (handler_) handler_(*this);
    }
    // False for an action that only closes its alert.
    bool hasHandler() const { return static_cast<bool>(handler_); }

private:
    std::string title_;
    UIAlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

class UIAlertController : public UIViewController {
public:
    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle style)
        : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {}
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> message,
                                                                       UIAlertControllerStyle style) {
        return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
    }

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    // One cancel action at most: a second one is logged and ignored (the platform stops the app).
    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    // A finger taps the action with this title: false when there is none or it is disabled.
    bool tapActionWithTitle(const std::string& title);
    // The button that shows an action (for drivers that tap views).
    std::shared_ptr<UIButton> buttonForAction(const std::shared_ptr<UIAlertAction>& action) const;

    void loadView() override;
    // Escape chooses the cancel action; an alert whose one action only closes it (a notice with "确定")
    // closes as that action. Any other alert without a cancel waits for an answer.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }

private:
    void choose(const std::shared_ptr<UIAlertAction>& action);
    std::optional<std::string> alertTitle_, message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    bool answered_ = false;
};

// The alert controller shown on top of any window, or nullptr (for drivers).
std::shared_ptr<UIAlertController> visibleAlertController();

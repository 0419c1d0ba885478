#pragma once
// The bottom action menu: a white panel of two action buttons and a cancel button that slides up from
// the bottom of the screen over a dimmed overlay window of its own (so it covers the bars too). A tap on
// a button runs its block, then the menu slides away, leaves its window and runs `hideActionBlock`. The
// dimmed area does nothing. A menu is used once; once shown it keeps itself alive until it has hidden.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIWindow.h"
#include "ZBButton.h"

class ZBPopUpMenuView : public UIView {
public:
    using ActionBlock = std::function<void(const std::shared_ptr<UIView>&)>;

    static std::shared_ptr<ZBPopUpMenuView> create();
    ZBPopUpMenuView() = default;

    void setupSubviews();
    void show();
    void hide();
    void firstAction();
    void secondAction();
    void cancelAction();
    // Escape: as the cancel button.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }

    // The menu's own overlay window (in place of the view's usual window accessor).
    const std::shared_ptr<UIWindow>& overlayWindow();
    const std::shared_ptr<UIView>& contentView();
    const std::shared_ptr<ZBButton>& firstButton();
    const std::shared_ptr<ZBButton>& secondButton();
    const std::shared_ptr<ZBButton>& cancelButton();

    void setFirstActionBlock(ActionBlock block) { firstActionBlock_ = std::move(block); }
    void setSecondActionBlock(ActionBlock block) { secondActionBlock_ = std::move(block); }
    void setCancelActionBlock(ActionBlock block) { cancelActionBlock_ = std::move(block); }
    void setHideActionBlock(ActionBlock block) { hideActionBlock_ = std::move(block); }

    static constexpr CGFloat kMenuHeight = 196;
    static constexpr double kAnimationDuration = 0.3;

private:
    void run(const ActionBlock& block);
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<ZBButton> firstButton_, secondButton_, cancelButton_;
    ActionBlock firstActionBlock_, secondActionBlock_, cancelActionBlock_, hideActionBlock_;
    bool hiding_ = false;
};

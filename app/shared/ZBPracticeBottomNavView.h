#pragma once
// ZBPracticeBottomNavView: the bar at the bottom of a paged problem or question screen: "上一题" at the
// leading edge, "下一题" (the previous button mirrored, arrow at the trailing edge) at the trailing edge,
// and the position "%d/%d" (current, total) in the middle, under a hairline. The bar is passive: its
// owner adds the buttons' actions, enables them, may retitle them and gives the bar its background.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIButton.h"
#include "UILabel.h"

class ZBPracticeBottomNavView : public UIView {
public:
    static std::shared_ptr<ZBPracticeBottomNavView> create();
    // A white bar whose "上一题" and "下一题" run these actions.
    static std::shared_ptr<ZBPracticeBottomNavView> createWithActions(std::function<void()> previous,
                                                                      std::function<void()> next);

    void setTotalNumber(int total);
    void setCurrentNumber(int current);
    int totalNumber() const { return totalNumber_; }
    int currentNumber() const { return currentNumber_; }

    const std::shared_ptr<UIButton>& leftButton();
    const std::shared_ptr<UIButton>& rightButton();
    const std::shared_ptr<UILabel>& indexLabel();
    const std::shared_ptr<UIView>& topLineView();

    void updateConstraints() override;
    using UIView::updateConstraints;

private:
    void setupUI();
    void updateIndexText();
    static std::shared_ptr<UIButton> makeButton(const char* title, const char* image,
                                                const char* disabledImage);
    std::shared_ptr<UIButton> leftButton_, rightButton_;
    std::shared_ptr<UILabel> indexLabel_;
    std::shared_ptr<UIView> topLineView_;
    int currentNumber_ = 0;
    int totalNumber_ = 0;
};

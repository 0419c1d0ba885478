#pragma once
// ZBMineCollegeGoalHeaderView: the coloured header of the target colleges screen. It shows an exam's
// score with its type and date, the buttons that step between the stored exams and the forecast button,
// in an enabled look (a score to forecast from) and a disabled one (a prompt, no steps, a faded button).
// The screen fills the texts, wires the buttons and sets the step buttons' enabled state; the view only
// switches looks.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UILabel.h"
#include "UIView.h"

class ZBMineCollegeGoalHeaderView : public UIView {
public:
    static std::shared_ptr<ZBMineCollegeGoalHeaderView> create(const CGRect& frame);
    using UIView::UIView;

    void setUpViews();
    void setUpConstraints();
    // A score to show: large score, exam info, a yellow forecast button, the step buttons.
    void enable();
    // No score: the prompt, no exam info, a faded disabled forecast button, no step buttons.
    void disable();

    const std::shared_ptr<UILabel>& examInfoLabel();
    const std::shared_ptr<UILabel>& scoreLabel();
    const std::shared_ptr<UIButton>& leftShiftButton();
    const std::shared_ptr<UIButton>& rightShiftButton();
    const std::shared_ptr<UIButton>& forecastButton();

    static constexpr const char* promptText = "发布成绩后即可使用预测";

private:
    std::shared_ptr<UILabel> examInfoLabel_, scoreLabel_;
    std::shared_ptr<UIButton> leftShiftButton_, rightShiftButton_, forecastButton_;
};

#pragma once
// ZBMineCollegeGoalAlertView: the box in which the student types a goal score for the college forecast.
// "开始预测" keeps the typed text as `scoreGoal` and asks the delegate whether it is accepted (the alert
// stays open when not; the delegate shows its own message); "关闭" or a tap beside the box closes it with
// its own analytics event. The owner lays it over its whole view at alpha 0 and calls `show`; the alert
// removes itself when it closes, and `scoreGoal` stays readable afterwards.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "ZBEditableAlertView.h"

class ZBMineCollegeGoalAlerViewDelegate {
public:
    virtual ~ZBMineCollegeGoalAlerViewDelegate() = default;
    // True when the goal in the alert's `scoreGoal` is accepted and the alert may close.
    virtual bool getScoreGoal() = 0;
};

class ZBMineCollegeGoalAlertView : public ZBEditableAlertView {
public:
    static std::shared_ptr<ZBMineCollegeGoalAlertView> create(const CGRect& frame);
    using ZBEditableAlertView::ZBEditableAlertView;

    // "开始预测".
    void hide() { confirmAction(); }
    // "关闭" and a tap on the dimmed area.
    void hideWithTap() { cancelAction(); }

    // The field's text at the last "开始预测"; none before.
    const std::optional<std::string>& scoreGoal() const { return scoreGoal_; }
    std::shared_ptr<ZBMineCollegeGoalAlerViewDelegate> goalDelegate() const { return goalDelegate_.lock(); }
    void setGoalDelegate(std::weak_ptr<ZBMineCollegeGoalAlerViewDelegate> delegate) {
        goalDelegate_ = std::move(delegate);
    }

    static constexpr const char* closeEvent = "click_university_changescore";
    static constexpr const char* closeAttributeKey = "Type";
    static constexpr const char* closeAttributeValue = "click_university_changescore_dialog_close";

    void confirmAction() override;
    void cancelAction() override;

private:
    std::optional<std::string> scoreGoal_;
    std::weak_ptr<ZBMineCollegeGoalAlerViewDelegate> goalDelegate_;
};

#pragma once
// ZBWrongQuestionDatePicker: the time sheet of the reminder settings: "请选择复习提醒的时间" over a time
// picker, with "确定" and "取消", on a faint mask over the whole window. It fades in and out in 0.3 s;
// "确定" runs `hideWithConfirmBlock` once the sheet is gone, "取消" only closes it.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIDatePicker.h"
#include "UILabel.h"
#include "UIView.h"
#include "ZBRedButton.h"
#include "ZBWhiteButton.h"

class ZBWrongQuestionDatePicker : public UIView {
public:
    explicit ZBWrongQuestionDatePicker(const CGRect& frame);
    static std::shared_ptr<ZBWrongQuestionDatePicker> create(const CGRect& frame);

    static constexpr double kFadeDuration = 0.3;

    void show();
    void hide();
    void hideWithBlock();
    // Escape: as "取消".
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }

    const std::shared_ptr<UIView>& maskView() const { return maskView_; }
    const std::shared_ptr<UIView>& mainAlertView() const { return mainAlertView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIDatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<ZBRedButton>& redButton() const { return redButton_; }
    const std::shared_ptr<ZBWhiteButton>& whiteButton() const { return whiteButton_; }
    void setHideWithConfirmBlock(std::function<void()> block) { hideWithConfirmBlock_ = std::move(block); }

private:
    void setUpViews();
    void setUpConstraints();
    void fadeOut(std::function<void()> then);

    std::shared_ptr<UIView> maskView_, mainAlertView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIDatePicker> datePicker_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<ZBWhiteButton> whiteButton_;
    std::function<void()> hideWithConfirmBlock_;
};

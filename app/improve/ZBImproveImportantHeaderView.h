#pragma once
// ZBImproveImportantHeaderView: the improve plan's top, "提分趋势": the latest exam's weak ("劣势学科") and
// strong ("优势学科") subject side by side, the judgement text, and "查看分析报告", which the delegate
// answers by opening the exam's analysis report. A plan without an exam disables the button for good.
// Everything comes from the plan's view model; the view holds no data of its own.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIView.h"

class UIButton;
class UILabel;
class ZBImproveImportantViewModel;

class ZBImproveImportantHeaderView : public UIView {
public:
    static std::shared_ptr<ZBImproveImportantHeaderView> create();

    void renderWithViewModel(const ZBImproveImportantViewModel& viewModel);
    // The report button's action (the delegate's `redButtonDidPress`).
    void setRedButtonDidPress(std::function<void()> block) { redButtonDidPress_ = std::move(block); }

    const std::shared_ptr<UILabel>& leftContentLabel() const { return leftContentLabel_; }
    const std::shared_ptr<UILabel>& rightContentLabel() const { return rightContentLabel_; }
    const std::shared_ptr<UILabel>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<UIButton>& redButton() const { return redButton_; }

private:
    void build();

    std::shared_ptr<UILabel> leftContentLabel_, rightContentLabel_, infoLabel_;
    std::shared_ptr<UIButton> redButton_;
    std::function<void()> redButtonDidPress_;
};

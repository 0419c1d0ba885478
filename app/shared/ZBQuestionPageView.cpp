/*
 * Runs onLayout_ after the base pass; inLayout_ blocks nested runs.
 */
#include "ZBQuestionPageView.h"

void ZBQuestionPageView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!onLayout_ || inLayout_) return;
    inLayout_ = true;
    onLayout_();
    inLayout_ = false;
}

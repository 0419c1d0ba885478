/*
 * Sets up the goal score box and decides when it closes. Confirming stores the typed text before
 * asking the delegate, which can therefore read it through scoreGoal; a refusal leaves the box
 * open.
 */
#include "ZBMineCollegeGoalAlertView.h"

#include "AnalyticsClient.h"
#include "ZBPalette.h"

std::shared_ptr<ZBMineCollegeGoalAlertView> ZBMineCollegeGoalAlertView::create(const CGRect& frame) {
    auto alert = std::make_shared<ZBMineCollegeGoalAlertView>(frame);
    alert->setTexts("请填写0-750之间的整数", "关闭", "开始预测");
    alert->setUpViews();
    alert->setUpConstraints();
    // The goal is typed in the placeholder's light colour.
    alert->textField()->setTextColor(ZBPalette::textLight());
    return alert;
}

void ZBMineCollegeGoalAlertView::confirmAction() {
    scoreGoal_ = textField()->text();
    // With no living delegate nothing can refuse, so the alert closes.
    if (auto delegate = goalDelegate_.lock()) {
        if (!delegate->getScoreGoal()) return;
    }
    textField()->resignFirstResponder();
    fadeOutAndRemove();
}

void ZBMineCollegeGoalAlertView::cancelAction() {
    AnalyticsClient::sharedInstance().event(closeEvent, {{closeAttributeKey, closeAttributeValue}});
    fadeOutAndRemove();
}

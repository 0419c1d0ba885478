/*
 * Reads the record's statistics once and builds both title and message from them, so the two texts
 * rest on the same numbers; an undefined share leaves the title empty.
 */
#include "ZBQuestionJudgeAlert.h"

#include "ZBAlertView.h"
#include "ZBQuestionDifficultyRule.h"
#include "ZBRedButton.h"

void ZBQuestionJudgeAlert::show(const ZBQuestionRecord& record) {
    auto alert = ZBAlertView::create(1, true);
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    const auto statistics = ZBQuestionRecordFields::statistics(record);
    if (auto title = alert->titleLabel())
        title->setText(ZBQuestionDifficultyRule::alertTitle(statistics).value_or(""));
    alert->replaceLabelToTextViewWithContent(ZBQuestionDifficultyRule::alertMessage(statistics));
    alert->show();
}

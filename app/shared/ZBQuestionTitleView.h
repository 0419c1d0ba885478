#pragma once
// ZBQuestionTitleView: the row at the top of a question page: the question's name, the judge button
// ("难度" and three difficulty stars) that opens the class and grade statistics alert, and the
// mark-mastered button "标记掌握", which the wrong-question pager wires to its own action and the
// question-analysis pager hides (before the row is laid out). It takes either question record; anything
// else only becomes `model`, leaving the name and the stars.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UILabel.h"
#include "ZBLevelView.h"
#include "ZBQuestionRecord.h"

class ZBQuestionTitleView : public UIView {
public:
    static std::shared_ptr<ZBQuestionTitleView> create();

    void setContent(const ZBQuestionRecord& record);
    void updateConstraints() override;
    using UIView::updateConstraints;
    void showJudgeAlert();

    const std::shared_ptr<UILabel>& nameLabel();
    const std::shared_ptr<UIButton>& judgeButton();
    const std::shared_ptr<ZBLevelView>& levelView();
    const std::shared_ptr<UIView>& middleLineView();
    const std::shared_ptr<UIButton>& masterButton();
    const ZBQuestionRecord& model() const { return model_; }

private:
    void build();
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<UIButton> judgeButton_;
    std::shared_ptr<ZBLevelView> levelView_;
    std::shared_ptr<UIView> middleLineView_;
    std::shared_ptr<UIButton> masterButton_;
    ZBQuestionRecord model_;
};

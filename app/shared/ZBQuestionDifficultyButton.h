#pragma once
// ZBQuestionDifficultyButton: the difficulty of a question in the wrong-question list and recycle bin
// cells: the title "难度" and three stars (all lit until the first record), a tap opening the class and
// grade statistics alert of the record shown (nothing without one). It takes either question record;
// anything else leaves the record and the stars.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UIImageView.h"
#include "ZBQuestionRecord.h"

class ZBQuestionDifficultyButton : public UIButton {
public:
    static std::shared_ptr<ZBQuestionDifficultyButton> create();

    void setContent(const ZBQuestionRecord& record);
    void showJudgeAlert();
    void updateConstraints() override;
    using UIView::updateConstraints;

    const std::shared_ptr<UIImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<UIImageView>& secondImageView() const { return secondImageView_; }
    const std::shared_ptr<UIImageView>& thirdmageView() const { return thirdmageView_; }
    const std::shared_ptr<ZBQAQuestionModel>& qaQuestionModel() const { return qaQuestionModel_; }
    const std::shared_ptr<ZBWQQuestionModel>& wqQuestionModel() const { return wqQuestionModel_; }

private:
    void build();
    std::shared_ptr<UIImageView> firstImageView_, secondImageView_, thirdmageView_;
    std::shared_ptr<ZBQAQuestionModel> qaQuestionModel_;
    std::shared_ptr<ZBWQQuestionModel> wqQuestionModel_;
};

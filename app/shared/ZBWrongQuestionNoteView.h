#pragma once
// ZBWrongQuestionNoteView: the note block at the bottom of a question page in both question detail
// pagers. Without a note it shows the heading "添加笔记" over the add-note button; with one, the heading
// "我的笔记", a clear button beside it and a card with the note's text and pictures (a tap on a picture
// opens the card's viewer). The block sends and stores nothing: its owner adds its actions to
// `inputAnswerButton` and `cleanButton` and tells it what to show. It is as tall as its face.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UILabel.h"
#include "ZBProblemSubjectiveCardView.h"

class ZBWrongQuestionNoteView : public UIView {
public:
    static std::shared_ptr<ZBWrongQuestionNoteView> create();

    // No text and no pictures is cleanAllAnswer.
    void renderWithAnswerText(const std::string& text, const std::vector<std::string>& imageUrls);
    void cleanAllAnswer();
    void updateConstraints() override;
    using UIView::updateConstraints;

    const std::shared_ptr<UILabel>& titleLable();
    const std::shared_ptr<UIButton>& inputAnswerButton();
    const std::shared_ptr<UIButton>& cleanButton();
    const std::shared_ptr<ZBProblemSubjectiveCardView>& cardView();
    double edgeSpadding() const { return edgeSpadding_; }

private:
    void setupUI();
    void faceChanged();
    std::shared_ptr<UILabel> titleLable_;
    std::shared_ptr<UIButton> inputAnswerButton_, cleanButton_;
    std::shared_ptr<ZBProblemSubjectiveCardView> cardView_;
    double edgeSpadding_ = 14;
};

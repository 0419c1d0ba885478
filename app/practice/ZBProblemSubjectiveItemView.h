#pragma once
// ZBProblemSubjectiveItemView: the free-answer block of a problem page. Without an answer it shows a large
// photo button that leads to the composer (the owner attaches the action); with one, the heading "我的答案",
// a delete button (the owner asks before deleting) and the answer card. In report style there is never an
// input or delete button, and an empty answer reads "未作答".
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UILabel.h"
#include "ZBProblemSubjectiveCardView.h"

class ZBProblemSubjectiveItemView : public UIView {
public:
    static std::shared_ptr<ZBProblemSubjectiveItemView> create();

    void renderWithAnswerText(const std::string& text, const std::vector<std::string>& imageUrls);
    void cleanAllAnswer();
    void renderEmptyAsReport();

    bool showAsReprot() const { return showAsReprot_; }
    void setShowAsReprot(bool report);
    bool hiddenCleanButton() const { return hiddenCleanButton_; }
    void setHiddenCleanButton(bool hidden) { hiddenCleanButton_ = hidden; }
    double edgeSpadding() const { return edgeSpadding_; }
    // Whether an answer is shown (heading and card) rather than the input button.
    bool isShowingAnswer() const { return showingAnswer_; }

    const std::shared_ptr<UIButton>& inputAnswerButton();
    const std::shared_ptr<UILabel>& titleLable();
    const std::shared_ptr<UIButton>& cleanButton();
    const std::shared_ptr<ZBProblemSubjectiveCardView>& cardView();

    void updateConstraints() override;

private:
    void setupUI();
    void showAnswerViews(bool show);
    std::shared_ptr<UIButton> inputAnswerButton_, cleanButton_;
    std::shared_ptr<UILabel> titleLable_;
    std::shared_ptr<ZBProblemSubjectiveCardView> cardView_;
    std::string answerText_;
    std::vector<std::string> images_;
    double edgeSpadding_ = 14;
    bool hiddenCleanButton_ = false;
    bool showAsReprot_ = false;
    bool showingAnswer_ = false;
};

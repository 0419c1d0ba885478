/*
 * Switches a block between an input button and an answer made of heading, delete button and card.
 * The render and clean methods all go through showAnswerViews, which sets visibility, and then ask
 * for a constraint update, because updateConstraints decides from the input button's hidden state
 * which view carries the block's bottom edge. The subviews are created on first use and stay in
 * place; only their visibility and constraints change.
 */
#include "ZBProblemSubjectiveItemView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

// Create the view through here: one that is merely constructed has no subviews until setupUI has
// run.
std::shared_ptr<ZBProblemSubjectiveItemView> ZBProblemSubjectiveItemView::create() {
    auto view = std::make_shared<ZBProblemSubjectiveItemView>();
    view->setupUI();
    return view;
}

void ZBProblemSubjectiveItemView::setupUI() {
    addSubview(inputAnswerButton());
    addSubview(titleLable());
    addSubview(cleanButton());
    addSubview(cardView());
    showAnswerViews(false);
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UIButton>& ZBProblemSubjectiveItemView::inputAnswerButton() {
    if (!inputAnswerButton_) {
        inputAnswerButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        inputAnswerButton_->setBackgroundImage(UIImage::imageNamed("content_image_takephoto_narmal"),
                                               UIControlStateNormal);
        inputAnswerButton_->setBackgroundImage(UIImage::imageNamed("content_image_takephoto_press"),
                                               UIControlStateHighlighted);
    }
    return inputAnswerButton_;
}

const std::shared_ptr<UILabel>& ZBProblemSubjectiveItemView::titleLable() {
    if (!titleLable_) {
        titleLable_ = UILabel::create();
        titleLable_->setText("我的答案");
        titleLable_->setFont(UIFont::systemFontOfSize(14));
        titleLable_->setTextColor(ZBPalette::textSoft());
        setTopLineWithColor(*titleLable_, ZBPalette::separatorGrey(), 0.5, 0, 0);
    }
    return titleLable_;
}

const std::shared_ptr<UIButton>& ZBProblemSubjectiveItemView::cleanButton() {
    if (!cleanButton_) {
        cleanButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        cleanButton_->setImage(UIImage::imageNamed("tab_icon_delete_normal"), UIControlStateNormal);
    }
    return cleanButton_;
}

const std::shared_ptr<ZBProblemSubjectiveCardView>& ZBProblemSubjectiveItemView::cardView() {
    if (!cardView_) {
        cardView_ = ZBProblemSubjectiveCardView::create();
        cardView_->setEnableOverViewImage(true);
    }
    return cardView_;
}

void ZBProblemSubjectiveItemView::setShowAsReprot(bool report) {
    showAsReprot_ = report;
    // Read by showAnswerViews, so the delete button follows this flag from the next render on.
    hiddenCleanButton_ = true;
    inputAnswerButton()->setHidden(true);
}

// The delete button needs both an answer and hiddenCleanButton_ off; the input button needs no
// answer and no report style. Callers must follow with setNeedsUpdateConstraints, or the block
// keeps the height of its former state.
void ZBProblemSubjectiveItemView::showAnswerViews(bool show) {
    showingAnswer_ = show;
    titleLable()->setHidden(!show);
    cardView()->setHidden(!show);
    cleanButton()->setHidden(!show || hiddenCleanButton_);
    inputAnswerButton()->setHidden(show || showAsReprot_);
}

// Text or photos alone are enough for an answer. Only when both are empty does the block fall back
// to the report's empty text or to the input button.
void ZBProblemSubjectiveItemView::renderWithAnswerText(const std::string& text,
                                                       const std::vector<std::string>& imageUrls) {
    if (text.empty() && imageUrls.empty()) {
        if (showAsReprot_)
            renderEmptyAsReport();
        else
            cleanAllAnswer();
        return;
    }
    answerText_ = text;
    images_ = imageUrls;
    showAnswerViews(true);
    cardView()->renderWithAnswerText(text, imageUrls);
    setNeedsUpdateConstraints();
}

void ZBProblemSubjectiveItemView::cleanAllAnswer() {
    answerText_.clear();
    images_.clear();
    showAnswerViews(false);
    setNeedsUpdateConstraints();
}

// Uses the answer layout for the placeholder text, so isShowingAnswer() is true here too, although
// there is no answer.
void ZBProblemSubjectiveItemView::renderEmptyAsReport() {
    images_.clear();
    showAnswerViews(true);
    inputAnswerButton()->setHidden(true);
    cardView()->renderWithAnswerText("未作答", {});
    setNeedsUpdateConstraints();
}

void ZBProblemSubjectiveItemView::updateConstraints() {
    auto self = shared();
    auto image = UIImage::imageNamed("content_image_takephoto_narmal");
    // The image's height over its width keeps the button undistorted. A missing image or one of
    // zero width gives 0.5, which also avoids dividing by zero: in a 375-point block the button is
    // 375 − 28 = 347 wide and 173.5 high, and the block 188.5 with the top gap.
    const double ratio = image && image->size().width > 0 ? image->size().height / image->size().width : 0.5;
    const bool inputShown = !inputAnswerButton()->isHidden();
    inputAnswerButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(15);
        make.left().equalTo(self).offset(edgeSpadding_);
        make.right().equalTo(self).offset(-edgeSpadding_);
        make.height().equalTo(inputAnswerButton(), Attribute::Width).multipliedBy(ratio);
        // Exactly one of this pin and the card's is made. Hidden views still take part in layout,
        // so with both the block would have to fit the button and the card at once.
        if (inputShown) make.bottom().equalTo(self);
    });
    titleLable()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self);
        // Takes its sides from the input button even when that is hidden, so the button's left and
        // right constraints must be kept in both states.
        make.left().right().equalTo(inputAnswerButton());
        make.height().equalTo(41);
    });
    cleanButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(titleLable());
        make.right().equalTo(titleLable());
    });
    cardView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLable(), Attribute::Bottom);
        make.left().right().equalTo(inputAnswerButton());
        if (!inputShown) make.bottom().equalTo(self);
    });
    // UIKit expects the superclass call as the last step, after the view's own constraints are in
    // place.
    UIView::updateConstraints();
}

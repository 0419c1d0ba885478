/*
 * Shows a question's note block in one of two faces, an add button or a filled card, under a
 * shared heading. renderWithAnswerText and cleanAllAnswer switch the face by hiding and showing
 * subviews, then call faceChanged to ask for new constraints and layout. updateConstraints reads
 * the face back from the add button's hidden flag, so that flag is the state that drives the
 * height.
 */
#include "ZBWrongQuestionNoteView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

std::shared_ptr<ZBWrongQuestionNoteView> ZBWrongQuestionNoteView::create() {
    auto view = std::make_shared<ZBWrongQuestionNoteView>();
    view->setupUI();
    return view;
}

void ZBWrongQuestionNoteView::setupUI() {
    setBackgroundColor(ZBPalette::backgroundLight());
    addSubview(inputAnswerButton());
    addSubview(titleLable());
    addSubview(cardView());
    addSubview(cleanButton());
    // Starts on the face without a note. There is no superview yet, so faceChanged marks only this
    // view.
    cleanAllAnswer();
}

// Like the three accessors after it, builds its view on the first call and returns the same one
// afterwards, so an owner can attach actions at any time.
const std::shared_ptr<UILabel>& ZBWrongQuestionNoteView::titleLable() {
    if (!titleLable_) {
        titleLable_ = UILabel::create();
        titleLable_->setFont(UIFont::systemFontOfSize(14));
        titleLable_->setTextColor(ZBPalette::textSoft());
    }
    return titleLable_;
}

const std::shared_ptr<UIButton>& ZBWrongQuestionNoteView::inputAnswerButton() {
    if (!inputAnswerButton_) {
        inputAnswerButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        inputAnswerButton_->setBackgroundImage(UIImage::imageNamed("note_image_takephoto_narmal"),
                                               UIControlStateNormal);
        inputAnswerButton_->setBackgroundImage(UIImage::imageNamed("note_image_takephoto_press"),
                                               UIControlStateHighlighted);
        inputAnswerButton_->setAccessibilityLabel("添加笔记");
    }
    return inputAnswerButton_;
}

const std::shared_ptr<UIButton>& ZBWrongQuestionNoteView::cleanButton() {
    if (!cleanButton_) {
        cleanButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        cleanButton_->setImage(UIImage::imageNamed("tab_icon_delete_normal"), UIControlStateNormal);
        cleanButton_->setAccessibilityLabel("删除笔记");
        cleanButton_->setHidden(true);
    }
    return cleanButton_;
}

const std::shared_ptr<ZBProblemSubjectiveCardView>& ZBWrongQuestionNoteView::cardView() {
    if (!cardView_) {
        cardView_ = ZBProblemSubjectiveCardView::create();
        cardView_->setEnableOverViewImage(true);
        cardView_->setHidden(true);
    }
    return cardView_;
}

void ZBWrongQuestionNoteView::renderWithAnswerText(const std::string& text,
                                                   const std::vector<std::string>& imageUrls) {
    // Text alone or pictures alone still count as a note.
    if (text.empty() && imageUrls.empty()) {
        cleanAllAnswer();
        return;
    }
    titleLable()->setText("我的笔记");
    cardView()->setHidden(false);
    cleanButton()->setHidden(false);
    // Has to be set before faceChanged, since updateConstraints chooses the face by this flag.
    inputAnswerButton()->setHidden(true);
    cardView()->renderWithAnswerText(text, imageUrls);
    faceChanged();
}

void ZBWrongQuestionNoteView::cleanAllAnswer() {
    cardView()->setHidden(true);
    cleanButton()->setHidden(true);
    inputAnswerButton()->setHidden(false);
    titleLable()->setText("添加笔记");
    faceChanged();
}

void ZBWrongQuestionNoteView::faceChanged() {
    setNeedsUpdateConstraints();
    setNeedsLayout();
    // The block is as tall as its face: the page holding it measures itself again (a page kept at its
    // former height would squeeze or stretch the views above the block).
    if (auto parent = superview()) parent->setNeedsLayout();
}

void ZBWrongQuestionNoteView::updateConstraints() {
    auto self = shared();
    auto image = UIImage::imageNamed("note_image_takephoto_narmal");
    // Height over width of the button's picture: 300 by 90 gives 0.3, so a button 347 wide is
    // 104.1 high. A missing or zero-width picture gives 0, which avoids the division and leaves
    // the button without height.
    const double ratio = image && image->size().width > 0 ? image->size().height / image->size().width : 0;
    const bool buttonShown = !inputAnswerButton()->isHidden();
    titleLable()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self);
        make.left().right().equalTo(inputAnswerButton());
        make.height().equalTo(41);
    });
    // Kept even while the button is hidden, because the heading and the card take their left and
    // right edges from it.
    inputAnswerButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLable(), Attribute::Bottom);
        make.left().equalTo(self).offset(edgeSpadding_);
        make.right().equalTo(self).offset(-edgeSpadding_);
        make.height().equalTo(inputAnswerButton(), Attribute::Width).multipliedBy(ratio);
        // Only the visible face is tied to the bottom edge. Tying both would force the button and
        // the card to end at the same place, and the hidden one would affect the block's height.
        if (buttonShown) make.bottom().equalTo(self);
    });
    cleanButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(titleLable());
        make.right().equalTo(titleLable());
    });
    cardView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLable(), Attribute::Bottom);
        make.left().right().equalTo(inputAnswerButton());
        if (!buttonShown) make.bottom().equalTo(self);
    });
    UIView::updateConstraints();
}

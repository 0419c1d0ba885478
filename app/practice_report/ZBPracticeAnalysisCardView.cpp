/*
 * Shows one analysis section as a bracketed title over rich text that is forced into a common body
 * style. create() builds the labels, which both setters write to, so a card made without it must
 * not be filled. Name and text can be set in either order.
 */
#include "ZBPracticeAnalysisCardView.h"

#include "ConstraintMaker.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

std::shared_ptr<ZBPracticeAnalysisCardView> ZBPracticeAnalysisCardView::create() {
    auto card = std::make_shared<ZBPracticeAnalysisCardView>();
    card->setupUI();
    return card;
}

void ZBPracticeAnalysisCardView::setupUI() {
    nameLabel_ = UILabel::create();
    nameLabel_->setFont(UIFont::systemFontOfSize(14));
    nameLabel_->setTextColor(ZBPalette::textSoft());
    detailLabel_ = RichTextLabel::create();
    detailLabel_->setNumberOfLines(0);
    // The wrapping width is the screen's less the two side margins of 14: on a screen 375 wide the
    // text wraps at 347. It must follow the margins set below, and it assumes a card as wide as
    // the screen.
    detailLabel_->setPreferredMaxLayoutWidth(UIScreen::mainScreen().bounds().size.width - 28);
    addSubview(nameLabel_);
    addSubview(detailLabel_);
    setTopLineWithColor(*this, ZBPalette::separatorGrey(), 0.5, 14, 14);
    auto title = nameLabel_;
    title->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(12);
        make.leading().equalTo(7);
    });
    detailLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title, Attribute::Bottom).offset(7);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.bottom().equalTo(-12);
    });
}

// name_ keeps the plain name, so name() returns it without the brackets.
void ZBPracticeAnalysisCardView::setName(const std::string& name) {
    name_ = name;
    nameLabel_->setText("【" + name + "】");
}

// Overwrites font, colour and paragraph style over the full length and leaves other attributes,
// such as picture attachments, in place. An empty text gives the range (0, 0).
void ZBPracticeAnalysisCardView::applyBodyStyle(NSMutableAttributedString& text) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    text.addAttributes({{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                        {NSForegroundColorAttributeName, ZBPalette::textDark()},
                        {NSParagraphStyleAttributeName, style}},
                       NSMakeRange(0, text.length()));
}

void ZBPracticeAnalysisCardView::setDetailAttrString(std::shared_ptr<NSMutableAttributedString> text) {
    // Null is turned into an empty text, so the dereference below is valid and a second call with
    // null clears the section. The stored object is the caller's own, restyled before the label
    // receives it.
    detailAttrString_ = text ? std::move(text) : std::make_shared<NSMutableAttributedString>();
    applyBodyStyle(*detailAttrString_);
    detailLabel_->setAttributedText(detailAttrString_);
}

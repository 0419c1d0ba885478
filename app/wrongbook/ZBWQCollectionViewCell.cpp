/*
 * Builds a folder tile once in the constructor and fills it from a subject record in setContent.
 * The icon, name and count are stacked in a container, while the new-content dot sits outside it
 * in the content view, so showing or hiding the dot moves nothing else. Each fill rewrites all the
 * parts that vary, so a reused cell keeps nothing of its previous subject.
 */
#include "ZBWQCollectionViewCell.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "RichTextLabel.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "ZBPalette.h"
#include "ZBUtility.h"
#include "ZBWQSubjectsModel.h"

ZBWQCollectionViewCell::ZBWQCollectionViewCell(const CGRect& frame) : UICollectionViewCell(frame) {
    // The collection view cell swaps these two backgrounds itself on highlight and selection, so
    // no code here handles the pressed look.
    setBackgroundView(UIImageView::create(UIImage::imageNamed("mistake_button_folder_normal")));
    setSelectedBackgroundView(UIImageView::create(UIImage::imageNamed("mistake_button_folder_press")));
    container_ = UIView::create();
    subjectImageView_ = UIImageView::create();
    subjectLabel_ = UILabel::create();
    subjectLabel_->setFont(UIFont::systemFontOfSize(16));
    subjectLabel_->setTextColor(ZBPalette::textDark());
    subjectLabel_->setTextAlignment(NSTextAlignment::Center);
    detaiLabel_ = RichTextLabel::create();
    dotImageView_ = UIImageView::create(circleImageWithColor(ZBPalette::brandYellow(), CGSizeMake(9, 9)));
    contentView()->addSubview(container_);
    container_->addSubview(subjectImageView_);
    container_->addSubview(subjectLabel_);
    container_->addSubview(detaiLabel_);
    contentView()->addSubview(dotImageView_);
    setUpConstraints();
}

void ZBWQCollectionViewCell::setUpConstraints() {
    const auto& content = contentView();
    // No height is given: it follows from the chain below, from the icon's top through the name to
    // the count's bottom. Breaking a link would leave the container without a height and the stack
    // off centre.
    container_->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().right().equalTo(content);
    });
    subjectImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(container_);
        make.centerX().equalTo(container_);
    });
    subjectLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subjectImageView_, Attribute::Bottom).offset(8);
        make.left().right().equalTo(container_);
    });
    detaiLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subjectLabel_, Attribute::Bottom).offset(5);
        make.left().right().bottom().equalTo(container_);
    });
    // Centred on the right edge, the 9 wide dot reaches 4.5 beyond the content view, so clipping
    // that view would cut it in half.
    dotImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(content).offset(3);
        make.centerX().equalTo(content, Attribute::Right);
    });
}

// Puts the dot into the text as an attachment so that dot and count are centred together as one
// line.
std::shared_ptr<NSAttributedString> ZBWQCollectionViewCell::detailText(const std::string& count) {
    auto dot = std::make_shared<NSTextAttachment>();
    dot->setImage(circleImageWithColor(ZBPalette::paleYellow(), CGSizeMake(3, 3)));
    // The box is larger than the dot to space it: at y 5.5 with a height of 3 its middle is at 7,
    // half of 14, and the 3 left free on the right separate it from the number.
    auto box = UIView::create(CGRectMake(0, 0, 6, 14));
    auto image = UIImageView::create(dot->image());
    image->setFrame(CGRectMake(0, 5.5, 3, 3));
    box->addSubview(image);
    auto attachment = NSTextAttachment::attachmentWithView(box, CGSizeMake(6, 14), 10);
    auto text = std::make_shared<NSMutableAttributedString>();
    text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setAlignment(NSTextAlignment::Center);
    text->appendAttributedString(NSAttributedString(count + "道错题"));
    // Applied last and over the whole length, so the attachment character gets the centred
    // paragraph style too; a paragraph takes its style from its first character, which is the
    // attachment.
    text->addAttributes({{NSFontAttributeName, UIFont::systemFontOfSize(10)},
                         {NSForegroundColorAttributeName, ZBPalette::textGrey()},
                         {NSParagraphStyleAttributeName, style}},
                        NSMakeRange(0, text->length()));
    return text;
}

// A missing name shows as empty text and is also what the icon lookup receives; a null count shows
// as 0.
void ZBWQCollectionViewCell::setContent(const ZBWQSubjectsModel& subject) {
    const std::string name = subject.subjectName().value_or("");
    subjectImageView_->setImage(UIImage::imageNamed(ZBUtility::getWQCollectionViewSubjectImage(name)));
    subjectLabel_->setText(name);
    const Value& count = subject.noReviewCount();
    detaiLabel_->setAttributedText(detailText(std::to_string(count.isNull() ? 0 : count.longLongValue())));
    // Set in both directions, since a reused cell may still show the dot of another subject.
    dotImageView_->setAlpha(subject.showFlag() ? 1 : 0);
}

/*
 * Sets up three labels, the first two side by side and the third beneath, and pins them to the
 * content view. Nothing here fills in text: the cell's user does so through the label accessors.
 */
#include "ZBImproveImportantCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBImproveImportantCell::ZBImproveImportantCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    subjectLabel_ = UILabel::create();
    scoreLabel_ = UILabel::create();
    contentLabel_ = UILabel::create();
    for (const auto& label : {subjectLabel_, scoreLabel_}) {
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextColor(ZBPalette::textDark());
    }
    contentLabel_->setNumberOfLines(2);
    contentView()->addSubview(subjectLabel_);
    contentView()->addSubview(scoreLabel_);
    contentView()->addSubview(contentLabel_);
}

void ZBImproveImportantCell::updateConstraints() {
    auto content = contentView();
    subjectLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().equalTo(content).offset(15);
    });
    scoreLabel_->remakeConstraints([&](ConstraintMaker& make) {
        // The score starts where the subject ends, so it shifts right with a longer subject.
        make.left().equalTo(subjectLabel_, Attribute::Right).offset(15);
        make.top().equalTo(subjectLabel_);
    });
    contentLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subjectLabel_, Attribute::Bottom).offset(9);
        make.left().equalTo(subjectLabel_);
        make.right().equalTo(content).offset(-14);
        // With this bottom pin the labels set the cell's height: 15 + 9 + 15 = 39 points, plus the
        // subject line and the content, which the two-line limit keeps bounded.
        make.bottom().equalTo(content).offset(-15);
    });
    UITableViewCell::updateConstraints();
}

/*
 * Draws the title and three stars of a question's difficulty and opens its statistics alert on a
 * tap. setContent keeps the record for showJudgeAlert and switches the star images by
 * ZBQuestionDifficultyRule, while updateConstraints places the stars from the right edge inwards.
 */
#include "ZBQuestionDifficultyButton.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"
#include "ZBQuestionDifficultyRule.h"
#include "ZBQuestionJudgeAlert.h"

namespace {
const char* kLit = "analytic_star_icon_yellow";
const char* kUnlit = "analytic_star_icon_gray";
}  // namespace

std::shared_ptr<ZBQuestionDifficultyButton> ZBQuestionDifficultyButton::create() {
    auto button = std::make_shared<ZBQuestionDifficultyButton>();
    button->build();
    return button;
}

void ZBQuestionDifficultyButton::build() {
    setTitle("难度", UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(11));
    setTitleColor(ZBPalette::textSoft(), UIControlStateNormal);
    setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    // The stars take no touches, so a tap on one reaches the button beneath.
    for (auto* star : {&firstImageView_, &secondImageView_, &thirdmageView_}) {
        *star = UIImageView::create(UIImage::imageNamed(kLit));
        (*star)->setUserInteractionEnabled(false);
        addSubview(*star);
    }
    std::weak_ptr<ZBQuestionDifficultyButton> weak =
        std::static_pointer_cast<ZBQuestionDifficultyButton>(shared());
    addWeakTarget(std::static_pointer_cast<UIControl>(shared()), weak,
                  &ZBQuestionDifficultyButton::showJudgeAlert);
    setNeedsUpdateConstraints();
}

void ZBQuestionDifficultyButton::setContent(const ZBQuestionRecord& record) {
    if (ZBQuestionRecordFields::isRecord(record)) {
        // Both are assigned, so the model of the other kind becomes null and showJudgeAlert cannot
        // open an earlier record.
        qaQuestionModel_ = ZBQuestionRecordFields::qa(record);
        wqQuestionModel_ = ZBQuestionRecordFields::wq(record);
        // Without a defined share the stars stay as they were. The result is at least 1, so the
        // first star is always lit; 2 leaves only the third grey.
        if (auto stars = ZBQuestionDifficultyRule::litStars(ZBQuestionRecordFields::statistics(record))) {
            firstImageView_->setImage(UIImage::imageNamed(kLit));
            secondImageView_->setImage(UIImage::imageNamed(*stars >= 2 ? kLit : kUnlit));
            thirdmageView_->setImage(UIImage::imageNamed(*stars >= 3 ? kLit : kUnlit));
        }
    }
    setNeedsUpdateConstraints();
}

void ZBQuestionDifficultyButton::showJudgeAlert() {
    if (qaQuestionModel_)
        ZBQuestionJudgeAlert::show(qaQuestionModel_);
    else if (wqQuestionModel_)
        ZBQuestionJudgeAlert::show(wqQuestionModel_);
}

void ZBQuestionDifficultyButton::updateConstraints() {
    auto self = shared();
    // Lit and grey stars alike take the lit image's size, so a change of image moves nothing.
    const CGSize star = UIImage::imageNamed(kLit)->size();
    // The chain starts at the right edge: with stars 10 wide, their right edges lie at 0, -13 and
    // -26 from it.
    thirdmageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(self);
        make.centerY().equalTo(self);
        make.size().equalTo(star);
    });
    secondImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(thirdmageView_, Attribute::Left).offset(-3);
        make.centerY().equalTo(self);
        make.size().equalTo(star);
    });
    firstImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(secondImageView_, Attribute::Left).offset(-3);
        make.centerY().equalTo(self);
        make.size().equalTo(star);
    });
    // UIKit expects the superclass call as the last step.
    UIButton::updateConstraints();
}

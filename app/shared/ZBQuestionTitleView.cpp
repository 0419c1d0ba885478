/*
 * Builds the title row once, fills it from a question record and lays it out in one of two ways,
 * depending on whether the master button is hidden. create() adds the subviews and only requests
 * constraints, which updateConstraints() sets in a later pass; the owner hides the master button
 * before that pass. setContent() keeps the record, and a tap on the judge button hands that kept
 * record to the statistics alert.
 */
#include "ZBQuestionTitleView.h"

#include "ConstraintMaker.h"
#include "UIButton+Margin.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBQuestionDifficultyRule.h"
#include "ZBQuestionJudgeAlert.h"

std::shared_ptr<ZBQuestionTitleView> ZBQuestionTitleView::create() {
    // Construction takes two steps because build() reaches shared(), which needs an owning
    // std::shared_ptr to exist already; a constructor could not do this work.
    auto view = std::make_shared<ZBQuestionTitleView>();
    view->build();
    return view;
}

void ZBQuestionTitleView::build() {
    setBackgroundColor(ZBPalette::backgroundLight());
    setBottomLineWithColor(*this, ZBPalette::separatorGrey(), 0.5, 14, 14);
    addSubview(nameLabel());
    addSubview(judgeButton());
    addSubview(middleLineView());
    addSubview(masterButton());
    // No constraint is set in build(). The request leaves the owner time to hide the master button
    // before the layout is chosen.
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UILabel>& ZBQuestionTitleView::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = UILabel::create();
        nameLabel_->setFont(UIFont::systemFontOfSize(14));
        nameLabel_->setTextColor(ZBPalette::textDark());
    }
    return nameLabel_;
}

const std::shared_ptr<UIButton>& ZBQuestionTitleView::judgeButton() {
    if (!judgeButton_) {
        judgeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        judgeButton_->setTitle("难度", UIControlStateNormal);
        judgeButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        judgeButton_->setTitleColor(ZBPalette::textSoft(), UIControlStateNormal);
        // The title keeps to the left edge because updateConstraints() pins the stars to the right
        // edge of the same button.
        judgeButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        judgeButton_->addSubview(levelView());
        // The row owns the button, so the button's target is weak to avoid an ownership cycle.
        std::weak_ptr<ZBQuestionTitleView> weak = std::static_pointer_cast<ZBQuestionTitleView>(shared());
        addWeakTarget(judgeButton_, weak, &ZBQuestionTitleView::showJudgeAlert);
    }
    return judgeButton_;
}

const std::shared_ptr<ZBLevelView>& ZBQuestionTitleView::levelView() {
    if (!levelView_) {
        levelView_ = ZBLevelView::create();
        // The stars lie inside the judge button; with interaction off, a touch on them reaches the
        // button and opens the alert.
        levelView_->setUserInteractionEnabled(false);
        // The total of 3 goes with `starWidth * 3` in updateConstraints(), which reserves the room
        // for the stars.
        levelView_->setTotalNumber(3);
    }
    return levelView_;
}

const std::shared_ptr<UIView>& ZBQuestionTitleView::middleLineView() {
    if (!middleLineView_) {
        middleLineView_ = UIView::create();
        middleLineView_->setBackgroundColor(ZBPalette::separatorGrey());
    }
    return middleLineView_;
}

const std::shared_ptr<UIButton>& ZBQuestionTitleView::masterButton() {
    if (!masterButton_) {
        masterButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        masterButton_->setTitle("标记掌握", UIControlStateNormal);
        masterButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        masterButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        masterButton_->setImage(UIImage::imageNamed("grasp"), UIControlStateNormal);
        addTitleMarginToImageWithPadding(*masterButton_, 4.0);
    }
    return masterButton_;
}

void ZBQuestionTitleView::setContent(const ZBQuestionRecord& record) {
    // Kept before the test, so the alert works with the latest value passed in, even one that is
    // no record.
    model_ = record;
    if (!ZBQuestionRecordFields::isRecord(record)) return;
    // A missing title empties the label, so the name of the question before does not remain.
    nameLabel()->setText(ZBQuestionRecordFields::title(record).value_or(""));
    if (auto stars = ZBQuestionDifficultyRule::litStars(ZBQuestionRecordFields::statistics(record)))
        levelView()->setCurrentNumber(static_cast<float>(*stars));
}

void ZBQuestionTitleView::showJudgeAlert() {
    ZBQuestionJudgeAlert::show(model_);
}

void ZBQuestionTitleView::updateConstraints() {
    auto self = shared();
    const CGFloat starWidth = UIImage::imageNamed("analytic_star_icon_gray")->size().width;
    // Remaking drops the constraints set earlier, so this method can run any number of times
    // without piling up duplicates. The bottom offset of 0.5 leaves room for the separator that
    // build() draws.
    nameLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self);
        make.left().equalTo(self).offset(14);
        make.bottom().equalTo(self).offset(-0.5);
    });
    levelView()->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(judgeButton());
        make.centerY().equalTo(self);
        make.height().equalTo(judgeButton());
    });
    const bool masterShown = !masterButton()->isHidden();
    judgeButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(self);
        // The width is three stars plus 33 points for the title and the gaps; a star 12 points
        // wide would give 12 * 3 + 33 = 69.
        make.width().equalTo(starWidth * 3 + 33);
        // With the master button hidden the judge button is the last in the row and takes the
        // right margin itself.
        if (!masterShown) make.right().equalTo(self).offset(-14);
    });
    if (masterShown) {
        masterButton()->remakeConstraints([&](ConstraintMaker& make) {
            make.right().equalTo(self).offset(-14);
            make.centerY().equalTo(judgeButton());
        });
        // From right to left the row is the master button, the line and the judge button, with 10
        // + 1 + 10 = 21 points between the two buttons.
        middleLineView()->remakeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(judgeButton(), Attribute::Right).offset(10);
            make.width().equalTo(1);
            make.top().bottom().equalTo(masterButton());
        });
        // Here the constraints are updated, not remade, because remaking would throw away the
        // centre and width given to the judge button above.
        judgeButton()->updateConstraints([&](ConstraintMaker& make) {
            make.right().equalTo(middleLineView(), Attribute::Left).offset(-10);
        });
        masterButton()->updateConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(middleLineView(), Attribute::Right).offset(10);
        });
    } else {
        // Nothing in this class shows the line again, so the master button's visibility has to be
        // settled before the first pass.
        middleLineView()->setHidden(true);
    }
    // UIKit expects the inherited method to be called last, after the view's own constraints are
    // in place.
    UIView::updateConstraints();
}

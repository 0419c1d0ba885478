/*
 * Builds the header's labels and buttons and switches them between a look with a score and a look
 * with a prompt. Each view is made by its getter on first use, and create adds them all before
 * tying them together with constraints. The views start out close to the disabled look, so a
 * header shows the prompt until enable is called. Both switches set the same properties, except
 * that disable also replaces the score text.
 */
#include "ZBMineCollegeGoalHeaderView.h"

#include "ConstraintMaker.h"
#include "UIImage.h"
#include "ZBPalette.h"

namespace {
std::shared_ptr<UIColor> bodyTextColor() {
    return ZBPalette::textDark();
}

// The step buttons start invisible and appear only through enable. Alpha is the only thing the
// look changes on them; their enabled state is left alone.
std::shared_ptr<UIButton> shiftButton(const char* imageName) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed(imageName), UIControlStateNormal);
    button->setAlpha(0);
    return button;
}
}  // namespace

std::shared_ptr<ZBMineCollegeGoalHeaderView> ZBMineCollegeGoalHeaderView::create(const CGRect& frame) {
    auto header = std::make_shared<ZBMineCollegeGoalHeaderView>(frame);
    header->setBackgroundColor(ZBPalette::brandRed());
    // The subviews go in first, because the constraints relate them to the header and to each
    // other.
    header->setUpViews();
    header->setUpConstraints();
    return header;
}

void ZBMineCollegeGoalHeaderView::setUpViews() {
    addSubview(examInfoLabel());
    addSubview(scoreLabel());
    addSubview(leftShiftButton());
    addSubview(rightShiftButton());
    addSubview(forecastButton());
}

void ZBMineCollegeGoalHeaderView::setUpConstraints() {
    auto self = shared();
    examInfoLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(74);
        make.centerX().equalTo(self);
    });
    scoreLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.centerY().equalTo(self);
    });
    // Both step buttons are centred on the score label, not on the header, so they follow the
    // score if it is moved.
    leftShiftButton()->makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(50);
        make.centerY().equalTo(scoreLabel());
        make.left().equalTo(self);
    });
    rightShiftButton()->makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(50);
        make.centerY().equalTo(scoreLabel());
        make.right().equalTo(self);
    });
    forecastButton()->makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(150);
        make.height().equalTo(45);
        make.centerX().equalTo(self);
        // A negative offset moves up from the bottom edge: at 45 high, the button covers the band
        // from 80 to 35 points above it.
        make.bottom().equalTo(self).offset(-35);
    });
}

// Leaves the score text as it is. After disable that text is still the prompt, which would show at
// size 70, so the caller has to set the score as well.
void ZBMineCollegeGoalHeaderView::enable() {
    scoreLabel()->setFont(UIFont::systemFontOfSize(70));
    examInfoLabel()->setAlpha(0.7);
    forecastButton()->setEnabled(true);
    forecastButton()->setBackgroundColor(ZBPalette::brandYellow());
    forecastButton()->setAlpha(1);
    forecastButton()->setTitleColor(bodyTextColor(), UIControlStateNormal);
    leftShiftButton()->setAlpha(1);
    rightShiftButton()->setAlpha(1);
}

void ZBMineCollegeGoalHeaderView::disable() {
    scoreLabel()->setText(promptText);
    scoreLabel()->setFont(UIFont::systemFontOfSize(18));
    examInfoLabel()->setAlpha(0);
    forecastButton()->setEnabled(false);
    forecastButton()->setBackgroundColor(UIColor::whiteColor());
    // This fades the whole button, title included, so enable has to put the alpha back to 1.
    forecastButton()->setAlpha(0.2);
    forecastButton()->setTitleColor(bodyTextColor(), UIControlStateNormal);
    leftShiftButton()->setAlpha(0);
    rightShiftButton()->setAlpha(0);
}

const std::shared_ptr<UILabel>& ZBMineCollegeGoalHeaderView::examInfoLabel() {
    // Built once and then shared, so callers may use the getter at any time and always get the
    // same label.
    if (!examInfoLabel_) {
        examInfoLabel_ = UILabel::create();
        examInfoLabel_->setFont(UIFont::systemFontOfSize(15));
        examInfoLabel_->setTextColor(ZBPalette::backgroundLight());
        examInfoLabel_->setAlpha(0);
    }
    return examInfoLabel_;
}

const std::shared_ptr<UILabel>& ZBMineCollegeGoalHeaderView::scoreLabel() {
    if (!scoreLabel_) {
        scoreLabel_ = UILabel::create();
        scoreLabel_->setFont(UIFont::systemFontOfSize(18));
        scoreLabel_->setTextColor(UIColor::whiteColor());
        scoreLabel_->setTextAlignment(NSTextAlignment::Center);
        scoreLabel_->setText(promptText);
    }
    return scoreLabel_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeGoalHeaderView::leftShiftButton() {
    if (!leftShiftButton_) leftShiftButton_ = shiftButton("change_icon_left");
    return leftShiftButton_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeGoalHeaderView::rightShiftButton() {
    if (!rightShiftButton_) rightShiftButton_ = shiftButton("change_icon_right");
    return rightShiftButton_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeGoalHeaderView::forecastButton() {
    if (!forecastButton_) {
        forecastButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        forecastButton_->setTitle("高考预测", UIControlStateNormal);
        forecastButton_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
        forecastButton_->setTitleColor(bodyTextColor(), UIControlStateNormal);
        forecastButton_->titleLabel()->setTextAlignment(NSTextAlignment::Center);
        // Here only the background is see-through and the title stays solid, whereas disable fades
        // the entire button.
        forecastButton_->setBackgroundColor(UIColor::whiteColor()->colorWithAlphaComponent(0.2));
        // Half of the 45 point height set in the constraints, which makes the ends round; change
        // the two together.
        forecastButton_->layer()->setCornerRadius(22.5);
        forecastButton_->setEnabled(false);
    }
    return forecastButton_;
}

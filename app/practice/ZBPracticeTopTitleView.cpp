/*
 * Lays out one row of a problem page: a name on the left, a caption and a row of stars on the
 * right. create builds the strip through setupUI, the getters make the subviews at first use,
 * renderSubviewWithName fills in a problem, and updateConstraints places the parts.
 */
#include "ZBPracticeTopTitleView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

// Setup runs after make_shared, when the view already has an owner; inside the constructor no
// shared pointer to the view could be had yet.
std::shared_ptr<ZBPracticeTopTitleView> ZBPracticeTopTitleView::create() {
    auto view = std::make_shared<ZBPracticeTopTitleView>();
    view->setupUI();
    return view;
}

void ZBPracticeTopTitleView::setupUI() {
    setBackgroundColor(UIColor::whiteColor());
    setBottomLineWithColor(*this, ZBPalette::separatorGrey(), 0.5, 0, 0);
    addSubview(nameLabel());
    addSubview(difficultLabel());
    addSubview(levelView());
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UILabel>& ZBPracticeTopTitleView::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = UILabel::create();
        nameLabel_->setFont(UIFont::systemFontOfSize(14));
        nameLabel_->setTextColor(ZBPalette::textDark());
    }
    return nameLabel_;
}

const std::shared_ptr<UILabel>& ZBPracticeTopTitleView::difficultLabel() {
    if (!difficultLabel_) {
        difficultLabel_ = UILabel::create();
        difficultLabel_->setFont(UIFont::systemFontOfSize(11));
        difficultLabel_->setTextColor(ZBPalette::textSoft());
        difficultLabel_->setText("难度");
    }
    return difficultLabel_;
}

const std::shared_ptr<ZBLevelView>& ZBPracticeTopTitleView::levelView() {
    if (!levelView_) {
        levelView_ = ZBLevelView::create();
        levelView_->setTotalNumber(5);
        levelView_->setCurrentNumber(1);
    }
    return levelView_;
}

// The degree is not clamped here; 3 becomes 3.0 of the 5 set in levelView().
void ZBPracticeTopTitleView::renderSubviewWithName(const std::string& name, int difficultDegree) {
    nameLabel()->setText(name);
    levelView()->setCurrentNumber(static_cast<float>(difficultDegree));
}

// Remaking replaces the constraints of an earlier pass, so repeated passes do not pile up. The
// stars end 14 points from the right edge and start 50 after the name; the caption ends 5 before
// them, which leaves it 45 points.
void ZBPracticeTopTitleView::updateConstraints() {
    auto self = shared();
    nameLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(self).offset(14);
        make.centerY().equalTo(self);
    });
    levelView()->remakeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(nameLabel(), Attribute::Trailing).offset(50);
        make.trailing().equalTo(self).offset(-14);
        make.centerY().equalTo(self);
    });
    difficultLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.trailing().equalTo(levelView(), Attribute::Leading).offset(-5);
        make.centerY().equalTo(self);
    });
    UIView::updateConstraints();
}

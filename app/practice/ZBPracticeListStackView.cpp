/*
 * Builds one fixed-size grid item, a centred column of subject, count text and button, with a tag
 * image in the top left corner. Only styling and constraints are set here; the owner fills in
 * texts, image and tap handler through the accessors after create.
 */
#include "ZBPracticeListStackView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

// The build step uses shared(), so it can run only after make_shared has returned, not in the
// constructor.
std::shared_ptr<ZBPracticeListStackView> ZBPracticeListStackView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBPracticeListStackView>();
    view->setFrame(frame);
    view->build();
    return view;
}

// A count of 3 gives "共3个薄弱知识点"; 0 gives a sentence of its own instead of a zero.
std::string ZBPracticeListStackView::knowledgeText(long count) {
    return count != 0 ? "共" + std::to_string(count) + "个薄弱知识点" : "暂无薄弱知识点";
}

void ZBPracticeListStackView::build() {
    const CGFloat half = UIScreen::mainScreen().bounds().size.width / 2;
    setBackgroundColor(UIColor::whiteColor());
    setAroundBorderWithColor(*this, ZBPalette::separatorGrey(), 0.5);
    tagImageview_ = UIImageView::create();
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(ZBPalette::textDark());
    // Half the screen is the width of one grid column, so the labels measure their text against
    // the item they stand in.
    titleLabel_->setPreferredMaxLayoutWidth(half);
    contentLabel_ = UILabel::create();
    contentLabel_->setFont(UIFont::systemFontOfSize(12));
    contentLabel_->setTextColor(ZBPalette::textGrey());
    contentLabel_->setPreferredMaxLayoutWidth(half);
    whiteButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    whiteButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    whiteButton_->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
    whiteButton_->setBackgroundColor(UIColor::whiteColor());
    // Just under half of the 27-point height set below, which makes the ends of the button almost
    // round.
    whiteButton_->layer()->setCornerRadius(13);
    whiteButton_->layer()->setBorderWidth(1);
    whiteButton_->layer()->setBorderColor(ZBPalette::textPale());
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{tagImageview_, titleLabel_, contentLabel_, whiteButton_})
        addSubview(view);
    auto self = shared();
    tagImageview_->makeConstraints([&](ConstraintMaker& make) { make.left().top().equalTo(self); });
    titleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(25);
    });
    contentLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(10);
    });
    // Fixed parts of the column add up to 25 + 10 + 13 + 27 = 75, so in a 127-point item 52 remain
    // for the two texts and the space under the button. Larger fonts or gaps must fit in that.
    whiteButton_->makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(92, 27));
        make.centerX().equalTo(self);
        make.top().equalTo(contentLabel_, Attribute::Bottom).offset(13);
    });
}

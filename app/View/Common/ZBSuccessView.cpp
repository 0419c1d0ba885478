/*
 * Stacks a picture, a title and an explanation from the top of the view. The factory adds the
 * three lazily made subviews, stores the type, fills the content and then asks for a constraint
 * pass, which takes the picture's size from the image the fill stored. The setters for image and
 * type only store their value.
 */
#include "ZBSuccessView.h"

#include "ConstraintMaker.h"
#include "NSParagraphStyle.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
}  // namespace

// The constructor alone leaves the view without subviews. They are added here because
// updateConstraints ties them to this view and to each other.
std::shared_ptr<ZBSuccessView> ZBSuccessView::create(const CGRect& frame, long type) {
    auto view = std::make_shared<ZBSuccessView>(frame);
    view->addSubview(view->imageView());
    view->addSubview(view->titleLabel());
    view->addSubview(view->detailLabel());
    view->type_ = type;
    view->setupContent();
    view->setNeedsUpdateConstraints();
    return view;
}

void ZBSuccessView::setupContent() {
    // Any type but 0 leaves the picture and texts untouched, so on a new view image_ stays null
    // and updateConstraints gives the picture a zero size.
    if (type_ != 0) return;
    image_ = UIImage::imageNamed("submission_success_pic");
    imageView()->setImage(image_);
    titleLabel()->setText("提交成功");
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(8);
    style->setAlignment(NSTextAlignment::Center);
    detailLabel()->setAttributedText(std::make_shared<NSAttributedString>(
        "老师批改后会通知你的，快去休息一下吧！",
        NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                     {NSForegroundColorAttributeName, ZBPalette::textGrey()},
                     {NSParagraphStyleAttributeName, style}}));
}

void ZBSuccessView::updateConstraints() {
    auto self = shared();
    CGSize imageSize = image_ ? image_->size() : CGSizeZero;
    // Remaking replaces the constraints of the previous pass, so repeated passes do not pile up
    // and a changed image size takes effect.
    imageView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(85);
        make.centerX().equalTo(self);
        make.size().equalTo(imageSize);
    });
    titleLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(imageView(), Attribute::Bottom).offset(25);
        make.centerX().equalTo(self);
    });
    detailLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(30);
        make.right().equalTo(self).offset(-30);
        make.top().equalTo(titleLabel(), Attribute::Bottom).offset(20);
        make.height().equalTo(100);
        // Assumes a view as wide as the screen, where this agrees with the two 30 pt insets: 375 -
        // 60 = 315.
        make.width().equalTo(screenWidth() - 60);
    });
    UIView::updateConstraints();
}

const std::shared_ptr<UIImageView>& ZBSuccessView::imageView() {
    if (!imageView_) imageView_ = UIImageView::create();
    return imageView_;
}

const std::shared_ptr<UILabel>& ZBSuccessView::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(26));
        titleLabel_->setTextColor(ZBPalette::textDark());
    }
    return titleLabel_;
}

const std::shared_ptr<RichTextLabel>& ZBSuccessView::detailLabel() {
    if (!detailLabel_) {
        detailLabel_ = RichTextLabel::create();
        detailLabel_->setNumberOfLines(0);
        // Matches the width constraint in updateConstraints, so the text is measured with the same
        // line wrapping it is drawn with.
        detailLabel_->setPreferredMaxLayoutWidth(screenWidth() - 60);
        detailLabel_->setTextAlignment(NSTextAlignment::Center);
        detailLabel_->setVerticalAlignment(RichTextVerticalAlignment::Top);
    }
    return detailLabel_;
}

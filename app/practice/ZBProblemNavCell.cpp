/*
 * Draws a numbered circle from a shape layer and a centred label, plus a small mark on its rim for
 * result looks. The constructor builds the parts once, layoutSubviews places them from the current
 * bounds, and renderWithIndexString changes only text, colours and mark, so a cell can be rendered
 * before or after it gets its size.
 */
#include "ZBProblemNavCell.h"

#include <cmath>
#include <numbers>

#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "ZBPalette.h"

ZBProblemNavCell::ZBProblemNavCell() {
    circleLayer_ = std::make_shared<CAShapeLayer>();
    iconLayer_ = std::make_shared<CALayer>();
    iconLayer_->setHidden(true);
    contentView()->layer()->addSublayer(circleLayer_);
    indexLabel_ = UILabel::create();
    indexLabel_->setFont(UIFont::systemFontOfSize(16));
    indexLabel_->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(indexLabel_);
    // Added last, so the mark draws over the circle and the number.
    contentView()->layer()->addSublayer(iconLayer_);
}

void ZBProblemNavCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect bounds = contentView()->bounds();
    indexLabel_->setFrame(bounds);
    circleLayer_->setFrame(bounds);
    const CGPoint centre = CGPointMake(bounds.size.width / 2, bounds.size.height / 2);
    circleLayer_->setPath(
        UIBezierPath::bezierPathWithArcCenter(centre, kRadius, 0, 2 * std::numbers::pi, true)->CGPath());
    // Centred on the rim at 45° up and right.
    const double rim = kRadius * std::cos(std::numbers::pi / 4);
    // y grows downwards, so subtracting moves the mark up. In a 58 × 58 cell the centre is (29,
    // 29) and rim is about 13.4, which puts the mark's origin near (33.4, 6.6).
    iconLayer_->setFrame(
        CGRectMake(centre.x + rim - kIconSide / 2, centre.y - rim - kIconSide / 2, kIconSide, kIconSide));
}

void ZBProblemNavCell::renderWithIndexString(const std::string& indexString, long type) {
    indexLabel_->setText(indexString);
    // This check also keeps type inside the five entries of icons.
    if (type < 0 || type > 4) return;
    static const char* const icons[] = {"", "", "nav_icon_correct", "nav_icon_maybe", "nav_icon_worry"};
    if (type == 1) {
        circleLayer_->setStrokeColor(nullptr);
        circleLayer_->setLineWidth(0);
        circleLayer_->setFillColor(ZBPalette::amber());
        indexLabel_->setTextColor(UIColor::whiteColor());
    } else {
        // Both branches set the same four properties, so a reused cell carries nothing over from
        // its former look.
        circleLayer_->setStrokeColor(ZBPalette::textPale());
        circleLayer_->setLineWidth(1);
        circleLayer_->setFillColor(UIColor::whiteColor());
        indexLabel_->setTextColor(ZBPalette::textGrey());
    }
    iconName_ = icons[type];
    // Looks 0 and 1 have no mark; the old contents are dropped in case the cell showed a result
    // before.
    if (iconName_.empty()) {
        iconLayer_->setHidden(true);
        iconLayer_->setContents(nullptr);
        return;
    }
    auto image = UIImage::imageNamed(iconName_);
    iconLayer_->setContents(image ? image->CGImage() : nullptr);
    iconLayer_->setHidden(false);
}

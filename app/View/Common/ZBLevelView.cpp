/*
 * Builds a row of star images under layout constraints and then picks each one's picture from the
 * level. The star list links the two steps: setting the total leaves the new stars empty and does
 * not apply a level set earlier, so the level has to be set after it.
 */
#include "ZBLevelView.h"

#include <cmath>

#include "ConstraintMaker.h"

namespace {
const char* kFull = "analytic_star_icon_yellow";
const char* kHalf = "leavel_halfstar_icon";
const char* kEmpty = "analytic_star_icon_gray";
}  // namespace

void ZBLevelView::setTotalNumber(int total) {
    totalNumber_ = total;
    // A second call replaces the row rather than adding a second one beside it.
    for (auto& star : starts_) star->removeFromSuperview();
    starts_.clear();
    auto empty = UIImage::imageNamed(kEmpty);
    std::vector<std::shared_ptr<UIView>> views;
    for (int i = 0; i < total; ++i) {
        auto star = UIImageView::create(empty);
        addSubview(star);
        starts_.push_back(star);
        views.push_back(star);
    }
    if (views.empty()) return;
    auto self = shared();
    CGSize size = empty->size();
    for (auto& star : starts_) {
        star->makeConstraints([&](ConstraintMaker& make) {
            make.centerY().equalTo(self);
            make.size().equalTo(size);
        });
    }
    if (views.size() >= 2) {
        distributeViewsAlongAxis(views, UILayoutConstraintAxis::Horizontal, 3, 0, 0);
    } else {
        views[0]->makeConstraints([&](ConstraintMaker& make) { make.left().right().equalTo(self); });
    }
}

void ZBLevelView::setCurrentNumber(float level) {
    currentNumber_ = level;
    const float whole = std::trunc(level);
    const float roundedUp = std::ceil(level);
    for (int k = 1; k <= static_cast<int>(starts_.size()); ++k) {
        // For 3.5 of 5, `whole` is 3 and `roundedUp` 4: stars 1 to 3 are full, 4 is half, 5 is
        // empty. At exactly 3 both are 3, so no half star appears; a level above the total fills
        // the row.
        const char* name = k <= whole ? kFull : (k <= roundedUp ? kHalf : kEmpty);
        starts_[k - 1]->setImage(UIImage::imageNamed(name));
    }
}

/*
 * Shows a row of buttons built from tab items and reports taps by index. setItems makes one button
 * per item, refresh copies the items' looks into the buttons and rebuilds the badges, and
 * layoutSubviews spreads both over the width. items_ and buttons_ run in parallel, so an index
 * means the same tab in each. A tap leaves the selection alone: the owner answers it by calling
 * setSelectedIndex.
 */
#include "UITabBar.h"

#include "UIButton.h"
#include "UILabel.h"

UITabBar::UITabBar(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithRGB(247, 247, 247));
}

void UITabBar::setItems(std::vector<std::shared_ptr<UITabBarItem>> items) {
    items_ = std::move(items);
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = UIButton::create();
        // The bar owns the button and the button owns this action, so a strong pointer here would
        // keep the bar alive for ever.
        std::weak_ptr<UIView> weak = weakSelf();
        const long index = static_cast<long>(i);
        button->addTarget(
            [weak, index](UIControl&) {
                auto bar = std::static_pointer_cast<UITabBar>(weak.lock());
                if (bar && bar->onTap_) bar->onTap_(index);
            },
            UIControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    // A selection past the end of a shorter list becomes -1, no tab; one still in range stays.
    if (selected_ >= static_cast<long>(items_.size())) selected_ = -1;
    refresh();
}

std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const {
    return selected_ >= 0 && selected_ < static_cast<long>(items_.size()) ? items_[selected_] : nullptr;
}

void UITabBar::setSelectedIndex(long index) {
    selected_ = index;
    refresh();
}

std::shared_ptr<UIButton> UITabBar::buttonAtIndex(long index) const {
    return index >= 0 && index < static_cast<long>(buttons_.size()) ? buttons_[index] : nullptr;
}

void UITabBar::refresh() {
    for (auto& badge : badges_) badge->removeFromSuperview();
    badges_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        auto& button = buttons_[i];
        const bool selected = static_cast<long>(i) == selected_;
        button->setSelected(selected);
        button->setTitle(item->title(), UIControlStateNormal);
        button->setTitleColor(
            item->titleColor(false) ? item->titleColor(false) : UIColor::colorWithRGB(146, 146, 146),
            UIControlStateNormal);
        // The item's normal colour is not borrowed for the selected state: without a selected
        // colour the title turns blue.
        button->setTitleColor(
            item->titleColor(true) ? item->titleColor(true) : UIColor::colorWithRGB(0, 122, 255),
            UIControlStateSelected);
        button->titleLabel()->setFont(item->titleFont(selected) ? item->titleFont(selected)
                                                                : UIFont::systemFontOfSize(10));
        button->setImage(item->image(), UIControlStateNormal);
        button->setImage(item->selectedImage() ? item->selectedImage() : item->image(),
                         UIControlStateSelected);
        // Opposite insets move the title without resizing its area: a vertical offset of -3 gives
        // top -3 and bottom 3, three points up.
        button->setTitleEdgeInsets(
            {item->titlePositionAdjustment().vertical, item->titlePositionAdjustment().horizontal,
             -item->titlePositionAdjustment().vertical, -item->titlePositionAdjustment().horizontal});
        if (item->badgeValue()) {
            auto badge = UILabel::create();
            badge->setText(*item->badgeValue());
            badge->setFont(UIFont::systemFontOfSize(13));
            badge->setTextColor(UIColor::whiteColor());
            badge->setBackgroundColor(UIColor::redColor());
            badge->setTextAlignment(NSTextAlignment::Center);
            badge->setAccessibilityIdentifier("tabbar.badge." + std::to_string(i));
            badges_.push_back(badge);
            addSubview(badge);
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void UITabBar::layoutSubviews() {
    UIView::layoutSubviews();
    if (buttons_.empty()) return;
    const CGRect b = bounds();
    const CGFloat width = b.size.width / static_cast<CGFloat>(buttons_.size());
    // badges_ has entries just for items with a badge, so it needs its own counter: badges on
    // items 0 and 2 are badges_[0] and badges_[1]. The size check covers an item that gained a
    // badge since the last refresh.
    std::size_t badge = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({{width * static_cast<CGFloat>(i), 0}, {width, kHeight}});
        if (items_[i]->badgeValue() && badge < badges_.size()) {
            CGSize s = badges_[badge]->intrinsicContentSize();
            const CGFloat w = std::max<CGFloat>(18, s.width + 8);
            // Starts 6 points right of the tab's middle: on a 375-point bar with five tabs, item 2
            // gets x = 150 + 37.5 + 6 = 193.5.
            badges_[badge]->setFrame({{width * static_cast<CGFloat>(i) + width / 2 + 6, 2}, {w, 18}});
            badges_[badge]->layer()->setCornerRadius(9);
            badges_[badge]->setClipsToBounds(true);
            ++badge;
        }
    }
}

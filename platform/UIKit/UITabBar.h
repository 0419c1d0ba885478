#pragma once
// The bar of tabs at the bottom of a tab bar controller, 49 points high: one button per item, filling
// the width in equal parts, each with its image and title for its state and a badge. A tap on an item
// asks the owner (through `onTap`) whether to select it.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "UITabBarItem.h"
#include "UIView.h"

class UIButton;

class UITabBar : public UIView {
public:
    static constexpr CGFloat kHeight = 49;
    explicit UITabBar(const CGRect& frame = CGRectZero);

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items);
    std::shared_ptr<UITabBarItem> selectedItem() const;
    void setSelectedIndex(long index);
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) {
        barTintColor_ = color;
        setBackgroundColor(std::move(color));
    }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }
    // Redraws the buttons from the items (after changing an item's title, image or badge).
    void refresh();
    // The button of item `index` (for drivers and tests).
    std::shared_ptr<UIButton> buttonAtIndex(long index) const;
    void setOnTap(std::function<void(long)> onTap) { onTap_ = std::move(onTap); }

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::vector<std::shared_ptr<UIView>> badges_;
    long selected_ = -1;
    std::shared_ptr<UIColor> barTintColor_;
    std::shared_ptr<UIImage> backgroundImage_, shadowImage_;
    std::function<void(long)> onTap_;
};

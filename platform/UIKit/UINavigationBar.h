#pragma once
// The bar at the top of a navigation controller: background (tint colour or black style, or an image
// that replaces that colour, so a translucent image shows what lies under the bar), the
// top item's title (or title view) in the title attributes, its left and right items, and a back
// button titled after the item below when there is one.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIBarButtonItem.h"
#include "UIFont.h"

class UIButton;
class UILabel;

enum class UIBarStyle { Default, Black };

class UINavigationBar : public UIView {
public:
    static constexpr CGFloat kHeight = 44;
    static constexpr CGFloat kStatusBarHeight = 20;
    explicit UINavigationBar(const CGRect& frame = CGRectZero);

    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color);
    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style);
    void setTitleTextAttributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color);
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool v) { translucent_ = v; }

    // Shows `item`; `backTitle` set when there is a screen below (the back button), with its action.
    void showItem(UINavigationItem* item, const std::optional<std::string>& backTitle,
                  std::function<void()> back);
    const std::shared_ptr<UIButton>& backButton() const { return backButton_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);
    void updateBackground();
    std::shared_ptr<UIColor> barTintColor_;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    std::shared_ptr<UIFont> titleFont_ = UIFont::boldSystemFontOfSize(17);
    std::shared_ptr<UIColor> titleColor_ = UIColor::blackColor();
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIView> backgroundView_;
    bool translucent_ = true;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> titleView_;
    std::shared_ptr<UIButton> backButton_;
    std::vector<std::shared_ptr<UIView>> leftViews_, rightViews_;
};

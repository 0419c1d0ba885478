#pragma once
// One item of a tab bar: title, image and selected image, badge value, title position adjustment and
// title attributes (font and colour) for the normal and the selected state.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

struct UIOffset {
    CGFloat horizontal = 0;
    CGFloat vertical = 0;
};

class UITabBarItem {
public:
    UITabBarItem() = default;
    UITabBarItem(std::string title, std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> selectedImage)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }
    // nullopt: no badge.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value) { badgeValue_ = std::move(value); }
    UIOffset titlePositionAdjustment() const { return titleOffset_; }
    void setTitlePositionAdjustment(UIOffset offset) { titleOffset_ = offset; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // Title attributes for the normal (false) or selected (true) state; null members keep the default.
    void setTitleTextAttributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color, bool selected) {
        (selected ? selectedFont_ : font_) = std::move(font);
        (selected ? selectedColor_ : color_) = std::move(color);
    }
    std::shared_ptr<UIFont> titleFont(bool selected) const {
        return selected && selectedFont_ ? selectedFont_ : font_;
    }
    std::shared_ptr<UIColor> titleColor(bool selected) const { return selected ? selectedColor_ : color_; }

private:
    std::string title_;
    std::shared_ptr<UIImage> image_, selectedImage_;
    std::optional<std::string> badgeValue_;
    UIOffset titleOffset_;
    long tag_ = 0;
    std::shared_ptr<UIFont> font_, selectedFont_;
    std::shared_ptr<UIColor> color_, selectedColor_;
};

using UITabBarItemPtr = std::shared_ptr<UITabBarItem>;

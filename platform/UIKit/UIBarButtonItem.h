/*
 * Stores what a navigation bar is to show: setters keep a value and getters read it back, and
 * nothing here draws, lays out or tells anyone that a property changed. A bar button item starts
 * with the content its constructor was given, and a later setter adds another kind beside it
 * without clearing the first. The navigation item keeps its left and right items as lists, and the
 * single-item accessors work on the front of those same lists. A tap reaches the caller's code
 * through performAction, which passes the item itself to the stored action.
 */
#pragma once
// Items of navigation bars: a bar button item (a title or an image, or a custom view, with an action)
// and the navigation item each view controller carries (title or title view, left and right items,
// the back item shown to the screen above it).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIImage.h"
#include "UIView.h"

enum class UIBarButtonItemStyle { Plain, Bordered, Done };

// The enable_shared_from_this base lets code that gets the item by reference, as an action does,
// obtain an owning pointer. That works only if a shared_ptr already owns the item.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(UIBarButtonItem&)>;
    UIBarButtonItem() = default;
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Action action = nullptr)
        : title_(std::move(title)), style_(style), action_(std::move(action)) {}
    UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action = nullptr)
        : image_(std::move(image)), style_(style), action_(std::move(action)) {}
    // Explicit, so a view pointer does not turn into an item silently. The style stays Plain and
    // there is no action until setAction is called.
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView) : customView_(std::move(customView)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    UIBarButtonItemStyle style() const { return style_; }
    const std::shared_ptr<UIView>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    void setAction(Action action) { action_ = std::move(action); }
    // What a tap on the item does (nothing when disabled).
    void performAction() {
        // The test of action_ matters as much as the enabled flag: calling an empty std::function
        // throws.
        if (enabled_ && action_) action_(*this);
    }

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UIColor> tintColor_;
    bool enabled_ = true;
    Action action_;
};

class UINavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<UIView>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> view) { titleView_ = std::move(view); }
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    // Replaces the whole list, not only its front: after three items were set, passing one leaves
    // one and passing null leaves none. The null check keeps an empty pointer from becoming an
    // entry.
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        left_.clear();
        if (item) left_.push_back(std::move(item));
    }
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        right_.clear();
        if (item) right_.push_back(std::move(item));
    }
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    // Takes the list in the given order; its first entry is what leftBarButtonItem returns from
    // now on.
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
        left_ = std::move(items);
    }
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
        right_ = std::move(items);
    }
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }

private:
    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_, right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBackButton_ = false;
};

using UIBarButtonItemPtr = std::shared_ptr<UIBarButtonItem>;

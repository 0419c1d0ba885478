#pragma once
// A button: per-state title (plain or attributed), title colour, image and background image, looked up
// for the current state with a fall-back to the normal state's value (so a selected button being
// pressed, state highlighted|selected = 5, shows the normal look unless that state was set itself);
// title, image and content edge insets; content alignment; sizeToFit.
//
// Threading: main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "NSAttributedString.h"
#include "UIControl.h"
#include "UIFont.h"
#include "UIImage.h"

class UILabel;
class UIImageView;

enum class UIButtonType { Custom, System };

class UIButton : public UIControl {
public:
    explicit UIButton(const CGRect& frame = CGRectZero, UIButtonType type = UIButtonType::Custom);
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type) {
        return std::make_shared<UIButton>(CGRectZero, type);
    }
    static std::shared_ptr<UIButton> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIButton>(frame);
    }
    UIButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
    std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

    // What the current state shows.
    std::string currentTitle() const;
    std::shared_ptr<NSAttributedString> currentAttributedTitle() const;
    std::shared_ptr<UIColor> currentTitleColor() const;
    std::shared_ptr<UIImage> currentImage() const;
    std::shared_ptr<UIImage> currentBackgroundImage() const;

    // The label and image view (made on first use); set their font and content mode, not their text.
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UIImageView>& imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const UIEdgeInsets& insets) {
        contentEdgeInsets_ = insets;
        setNeedsLayout();
    }
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const UIEdgeInsets& insets) {
        titleEdgeInsets_ = insets;
        setNeedsLayout();
    }
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const UIEdgeInsets& insets) {
        imageEdgeInsets_ = insets;
        setNeedsLayout();
    }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool v) { adjustsImageWhenHighlighted_ = v; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool v) { showsTouchWhenHighlighted_ = v; }
    // One object attached by the caller and read back in the action (list rows attach their index
    // path); copied in, any type; an empty value removes it.
    const std::any& parameters() const { return parameters_; }
    void setParameters(std::any parameters) { parameters_ = std::move(parameters); }

    // Frames of the parts for the given bounds (before the per-part edge insets, for the content rect).
    CGRect contentRectForBounds(const CGRect& bounds) const;
    CGRect titleRectForContentRect(const CGRect& contentRect);
    CGRect imageRectForContentRect(const CGRect& contentRect);

    void layoutSubviews() override;
    CGSize sizeThatFits(const CGSize& size) override;
    CGSize intrinsicContentSize() override;
    std::string accessibilityLabel() const override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    T lookup(const std::map<UIControlState, T>& table, UIControlState state) const {
        auto it = table.find(state);
        if (it != table.end() && it->second) return it->second;
        it = table.find(UIControlStateNormal);
        return it != table.end() ? it->second : T{};
    }
    void refreshContent();
    CGSize titleSize();
    CGSize imageSize() const;

    UIButtonType type_;
    std::map<UIControlState, std::optional<std::string>> titles_;
    std::map<UIControlState, std::shared_ptr<NSAttributedString>> attributedTitles_;
    std::map<UIControlState, std::shared_ptr<UIColor>> titleColors_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
    std::map<UIControlState, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIImageView> backgroundImageView_;
    UIEdgeInsets contentEdgeInsets_, titleEdgeInsets_, imageEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool showsTouchWhenHighlighted_ = false;
    bool imageShrunk_ = false;  // the image view scales an image larger than the button down (see layout)
    std::any parameters_;
};

using UIButtonPtr = std::shared_ptr<UIButton>;

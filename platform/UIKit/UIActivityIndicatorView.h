#pragma once
// The spinning wheel that shows work in progress: twelve spokes in the style's colour and size (37
// points for the large white style, 20 for the others). With hidesWhenStopped (the default) it is
// hidden whenever it is not animating, so a view can keep one around and just start and stop it. The
// wheel is drawn still; only the animating state matters to the screens.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    static std::shared_ptr<UIActivityIndicatorView> create(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White) {
        return std::make_shared<UIActivityIndicatorView>(style);
    }

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    // Also resizes the view to the style's size, keeping its centre.
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    std::shared_ptr<UIColor> color() const { return color_; }
    void setColor(std::shared_ptr<UIColor> color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    CGSize sizeThatFits(const CGSize& size) override;
    CGSize intrinsicContentSize() override;
    void drawRect(const CGRect& rect) override;

private:
    UIActivityIndicatorViewStyle style_;
    std::shared_ptr<UIColor> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

using UIActivityIndicatorViewPtr = std::shared_ptr<UIActivityIndicatorView>;

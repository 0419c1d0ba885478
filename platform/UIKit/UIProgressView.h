#pragma once
// A thin horizontal bar (2 points high) that fills from the left with the progress, 0 to 1 (values
// outside are clamped), in the progress tint over the track tint.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class UIProgressView : public UIView {
public:
    explicit UIProgressView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UIProgressView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIProgressView>(frame);
    }

    float progress() const { return progress_; }
    void setProgress(float progress) { setProgress(progress, false); }
    // Animated or not, the bar shows the new value at once.
    void setProgress(float progress, bool animated);
    std::shared_ptr<UIColor> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::shared_ptr<UIColor> color);
    std::shared_ptr<UIColor> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::shared_ptr<UIColor> color);

    // The filled part, for drawing and tests.
    std::shared_ptr<UIView> progressBar() const { return bar_; }
    // The bar keeps its height of 2 whatever frame is given.
    void setFrame(const CGRect& frame) override;
    CGSize sizeThatFits(const CGSize& size) override;
    void layoutSubviews() override;

private:
    float progress_ = 0;
    std::shared_ptr<UIColor> progressTint_, trackTint_;
    std::shared_ptr<UIView> bar_;
};

using UIProgressViewPtr = std::shared_ptr<UIProgressView>;

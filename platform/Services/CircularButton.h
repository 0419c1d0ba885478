#pragma once
// A button clipped to a circle: its corner radius follows half of its shorter side at every layout, and
// what it shows (background image, border) stays inside the circle. Taps outside the circle miss it.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"

class CircularButton : public UIButton {
public:
    explicit CircularButton(const CGRect& frame = CGRectZero);
    static std::shared_ptr<CircularButton> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<CircularButton>(frame);
    }

    void setFrame(const CGRect& frame) override;
    void layoutSubviews() override;
    bool pointInside(const CGPoint& point, UIEvent* event) const override;

private:
    void round();
};

using CircularButtonPtr = std::shared_ptr<CircularButton>;

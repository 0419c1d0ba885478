#pragma once
// An on/off switch of the platform's fixed size (51 × 31). A tap toggles it and sends value-changed;
// setting it from code sends nothing, so a screen can show a stored value without hearing it back.
//
// Threading: main thread only.
#include <memory>

#include "UIControl.h"

class UISwitch : public UIControl {
public:
    explicit UISwitch(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UISwitch> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UISwitch>(frame);
    }

    bool isOn() const { return on_; }
    // From code: no value-changed. Animated or not, the new look applies at once.
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);

    // The size is the platform's whatever frame is given.
    void setFrame(const CGRect& frame) override;
    CGSize sizeThatFits(const CGSize& size) override;
    CGSize intrinsicContentSize() override;
    void layoutSubviews() override;

protected:
    void endTracking(const CGPoint& location, bool inside) override;

private:
    std::shared_ptr<UIView> knob_;
    bool on_ = false;
};

using UISwitchPtr = std::shared_ptr<UISwitch>;

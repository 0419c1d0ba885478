#pragma once
// A tap, or several in quick succession (numberOfTapsRequired): recognised when the last finger lifts,
// having moved less than a small distance. Waiting for a further tap gives up after
// kUITapGestureMultiTapInterval on the run-loop clock. A single tap on a control is the control's.
//
// Threading: main thread only.
#include "UIGestureRecognizer.h"

inline constexpr double kUITapGestureMultiTapInterval = 0.35;

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UITapGestureRecognizer> create(Action action) {
        return std::make_shared<UITapGestureRecognizer>(std::move(action));
    }

    long numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(long taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    long numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(long touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;
    bool receivesTouchesOnControls() const override { return tapsRequired_ != 1; }

private:
    long tapsRequired_ = 1;
    long touchesRequired_ = 1;
    long taps_ = 0;
    CGPoint start_;
    std::uint64_t generation_ = 0;
};

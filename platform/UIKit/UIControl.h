#pragma once
// The base of controls: enabled / selected / highlighted state, touch tracking turned into control
// events (down, drag enter/exit/inside/outside, up inside/outside, cancel), and target-action with
// callables. Subclasses send value-changed and editing events themselves.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "UIView.h"

using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

using UIControlEvents = unsigned;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x00000FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0x000F0000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

enum class UIControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class UIControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl&)>;
    explicit UIControl(const CGRect& frame = CGRectZero) : UIView(frame) {}

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a);

    // `owner` groups actions for removeTarget (pass the object that added them, or nullptr).
    void addTarget(Action action, UIControlEvents events, const void* owner = nullptr);
    // Removes the owner's actions for any of `events` (nullptr owner: every owner's).
    void removeTarget(const void* owner, UIControlEvents events = UIControlEventAllEvents);
    UIControlEvents allControlEvents() const;
    // Runs the actions registered for any of `events`, in the order they were added.
    void sendActionsForControlEvents(UIControlEvents events);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // Called when any of the three state flags changed (buttons restyle themselves).
    virtual void stateDidChange() {}
    // Hooks for controls that react to a completed tap themselves (switch, segmented control), called
    // before the touch-up actions. `inside`: the finger was lifted inside.
    virtual void endTracking(const CGPoint& location, bool inside) {
        (void)location;
        (void)inside;
    }
    virtual void beginTracking(const CGPoint& location) { (void)location; }
    // Touches further than this from the bounds count as outside (a finger is wide).
    static constexpr CGFloat kTouchSlop = 70;

private:
    struct Target {
        Action action;
        UIControlEvents events;
        const void* owner;
        std::uint64_t id;
    };
    bool isInsideForTracking(const CGPoint& point) const;
    std::vector<Target> targets_;
    std::uint64_t nextTargetId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
    UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
};

using UIControlPtr = std::shared_ptr<UIControl>;

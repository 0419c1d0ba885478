#pragma once
// The responder chain: touches travel up `nextResponder` (a view's superview, or the controller that
// owns it), and one responder at a time is the first responder, which receives typed text
// (`insertText`, `deleteBackward`; "\n" is the return key).
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

class UITouch;
class UIEvent;
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    UIResponder() = default;
    UIResponder(const UIResponder&) = delete;
    UIResponder& operator=(const UIResponder&) = delete;
    virtual ~UIResponder();

    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    // False when this responder cannot become first, or the current one refuses to resign.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();

    // Unhandled touches go to the next responder.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Text input, for responders that edit text.
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }

    // Escape (the platform's accessibility escape): a view or controller that stands over the screen (an
    // alert, a sheet, a menu, a picker, a viewer) closes itself as its cancel would, with the same
    // calls, and answers true; one without a cancel answers true and stays, waiting for its answer.
    // False (the default): nothing here to cancel, ask what lies below.
    virtual bool accessibilityPerformEscape() { return false; }
};

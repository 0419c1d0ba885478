#pragma once
// The responder chain: touches travel up `nextResponder` (a view's superview, or the controller that
// owns it), and one responder at a time is the first responder, which receives typed text
// (`insertText`, `deleteBackward`; "\n" is the return key) and the editing keys.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

class UITouch;
class UIEvent;
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;
enum class UITextLayoutDirection { Right, Left, Up, Down };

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

    // Text input, for responders that edit text. Typed text replaces the selection; deleteBackward
    // (Backspace) and deleteForward (Delete) remove the selection, or else the character before or after
    // the caret.
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    virtual void deleteForward() {}
    virtual bool hasText() const { return false; }
    // The editing keys: Left and Right move the caret by one character (Up and Down by a line where
    // there are lines), Home and End to its line's start and end; with `extendSelection` (Shift) the
    // selection's other end stays where it is. selectAll is Ctrl+A; copy (Ctrl+C) puts the selection on the
    // general pasteboard and cut (Ctrl+X) removes it too, as a deletion would (a secure field copies
    // nothing).
    virtual void moveCaret(UITextLayoutDirection direction, bool extendSelection) {
        (void)direction;
        (void)extendSelection;
    }
    virtual void moveCaretToLineBoundary(bool toEnd, bool extendSelection) {
        (void)toEnd;
        (void)extendSelection;
    }
    virtual void selectAll() {}
    virtual void copy() {}
    virtual void cut() {}

    // Escape (the platform's accessibility escape): a view or controller that stands over the screen (an
    // alert, a sheet, a menu, a picker, a viewer) closes itself as its cancel would, with the same
    // calls, and answers true; one without a cancel answers true and stays, waiting for its answer.
    // False (the default): nothing here to cancel, ask what lies below.
    virtual bool accessibilityPerformEscape() { return false; }
    // Whether this responder stands over the screen now as such an overlay (or a screen shows a layer of
    // its own that Escape closes first, like an open list): true exactly when accessibilityPerformEscape
    // would answer, asked without acting. The topmost one is what Escape answers and what alone takes the
    // keys: fields beneath it get no typing, Tab or editing keys while it is up.
    virtual bool accessibilityViewIsModal() const { return false; }
};

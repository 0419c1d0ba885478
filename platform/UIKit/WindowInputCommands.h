#pragma once
// What the desktop window's wheel and keys do to the view tree, apart from SDL so that it can be tested
// without a display: the wheel scrolls the innermost scroll view under the pointer that can still move
// its way (as a drag of that length would: the same delegate calls and offset limits; a paging view
// turns one page); Escape cancels the overlay on top, or else goes back as the screen's own back would; Tab
// and Shift+Tab move the first responder through the visible text fields in reading order; typed text and a
// paste go into the first responder; the editing keys (arrows, Home, End, Delete, Backspace, Ctrl+A) move
// its caret, select and delete. While an overlay is on top (an alert, a sheet, a menu, a picker, a guide, a
// viewer: what Escape answers), the keys reach only its own fields; a field beneath it keeps its text and
// stays first responder for when the overlay goes. When the overlay's own field took the focus, the field
// beneath gets it back once the overlay is gone (OverlayFocus.h).
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "CGGeometry.h"

class UIResponder;
class UIScrollView;

class WindowInputCommands {
public:
    // One notch of a mouse wheel moves the content this far.
    static constexpr CGFloat kWheelNotch = 40;

    // The scroll view a wheel at `screenPoint` moving the content by (dx, dy) would scroll: the innermost
    // one there that can move along the movement's larger component and is not at its end that way.
    static std::shared_ptr<UIScrollView> scrollViewForWheel(const CGPoint& screenPoint, CGFloat dx,
                                                            CGFloat dy);
    // Scrolls it (positive dy shows content further down, positive dx further right). False when no
    // scroll view there can move that way, or while a screen's transition ignores interaction.
    static bool scrollWheel(const CGPoint& screenPoint, CGFloat dx, CGFloat dy);

    // Escape: the topmost overlay cancels itself (escapeTopmostOverlay); when there is none, the top
    // screen goes back (its navigation bar's back button, or the left item of a screen that can go back,
    // or a pop), or a presented screen is closed. False when there is nowhere to go.
    static bool goBack();
    // Asks the overlay on top (topmostOverlay) to perform the accessibility escape. Alerts, sheets, menus,
    // pickers and viewers answer as their cancel would (an alert whose one action only closes it closes as
    // that action; any other without a cancel stays). False when no overlay is up.
    static bool escapeTopmostOverlay();
    // The overlay on top: the visible windows are searched from the top down, and in each its views from
    // the topmost down (a view's subviews before the view, then the controller owning the view), for the
    // first that says it stands over the screen (accessibilityViewIsModal); a screen's view ends the
    // search in its window, since it covers what lies below. Null when none is up.
    static std::shared_ptr<UIResponder> topmostOverlay();
    // Where the keys go now: the first responder, unless an overlay is on top that does not hold it (a
    // field beneath an alert or a sheet), in which case nowhere. The focus a closed overlay took is given
    // back first (returnFocusFromClosedOverlays).
    static std::shared_ptr<UIResponder> keyResponder();
    // Gives the focus back to the field an overlay took it from, once that overlay has gone. The keys
    // run it, and so do the screen driver's settle and the desktop window before it draws a frame, so
    // that the caret is back in the field as soon as the overlay is.
    static void returnFocusFromClosedOverlays();
    // Typed text (or "\n" for Return) for keyResponder; false when the keys go nowhere or it is empty.
    static bool typeText(const std::string& text);

    // Tab (or Shift+Tab when `backwards`): the next (previous) visible, enabled text field or text view
    // of the topmost window that has any (of the overlay on top, when one is up), by reading order (top to
    // bottom, then left to right), after the first responder; the first (last) one when none of them is
    // first. False when there is none.
    static bool moveFocus(bool backwards);

    // Inserts `text` into keyResponder, in place of its selection; false when there is none or the text
    // is empty.
    static bool paste(const std::string& text);

    // The editing keys, for the first responder (a text field or text view): the arrows move the caret by
    // a character (Up and Down by a line), Home and End to the line's start and end, each with `shift`
    // selecting from where the selection began; Backspace and Delete remove the selection or the
    // character before or after the caret; SelectAll is Ctrl+A. Every edit goes through the input's
    // delegate as a typed one does; Copy and Cut (Ctrl+C, Ctrl+X) put the selection on the app's pasteboard
    // (which the desktop window hands on to the desktop's clipboard). Each goes to keyResponder; false
    // when the keys go nowhere.
    enum class EditingKey { Left, Right, Up, Down, Home, End, Backspace, Delete, SelectAll, Copy, Cut };
    static bool pressEditingKey(EditingKey key, bool shift = false);
    // A key's name in the screen driver's `key` command ("left", "ctrl+a", …), and the key of a name.
    static const char* editingKeyName(EditingKey key);
    static std::optional<EditingKey> editingKeyNamed(const std::string& name);
};

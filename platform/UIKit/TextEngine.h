#pragma once
// The text engine behind fonts, attributed text and labels: font metrics, measuring and drawing of
// attributed text. Pango does the work (PangoText.cpp); this header keeps it out of everyone else's
// includes. Measuring and drawing share one layout path, so what is measured is what is drawn, at any
// scale (hinting is off and glyph positions are not rounded).
//
// Threading: safe from any thread (one lock serialises the engine).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CGGeometry.h"
#include "NSParagraphStyle.h"

class NSAttributedString;
class NSTextAttachment;
class UIFont;
class UIColor;
class CGContext;

namespace TextEngine {

struct FontMetrics {
    CGFloat lineHeight = 0;
    CGFloat ascender = 0;
    CGFloat descender = 0;  // negative
};
FontMetrics fontMetrics(CGFloat pointSize, bool bold);

struct Layout {
    const NSAttributedString* text = nullptr;
    CGFloat width = 0;     // <= 0: unbounded
    CGFloat height = 0;    // <= 0: unbounded
    int maximumLines = 0;  // 0: unlimited
    bool truncateLastLine = false;
    std::optional<NSLineBreakMode> lineBreakMode;  // overrides the paragraph style's
    std::optional<NSTextAlignment> alignment;      // overrides the paragraph style's
    std::shared_ptr<UIFont> defaultFont;           // for runs without a font (system 12 when null)
    std::shared_ptr<UIColor> defaultColor;         // for runs without a colour (black when null)
    CGFloat centerInHeight = 0;                    // draw: > 0 centres the text vertically in this height
};

// The size the text uses (the widest line, the lines' total height).
CGSize measure(const Layout& layout);
// Number of lines after wrapping and the line limit.
int lineCount(const Layout& layout);
// Where a caret after the last character stands when the layout is drawn at `origin`: a rect of zero
// width and the line's height (an empty text: where its first character would go).
CGRect caretRectAtEnd(const Layout& layout, CGPoint origin);
// Where a caret before the character at UTF-16 `index` stands when the layout is drawn at `origin` (an
// index at or past the end: after the last character), as caretRectAtEnd.
CGRect caretRect(const Layout& layout, std::size_t index, CGPoint origin);
// The caret position (a UTF-16 index between whole characters) nearest to `point` when the layout is drawn
// at `origin`: a click in a text input puts the caret there.
std::size_t caretIndexAtPoint(const Layout& layout, CGPoint point, CGPoint origin);
// The UTF-16 range [first, second) of the drawn line that holds `index` (Home and End of a text view).
std::pair<std::size_t, std::size_t> lineRangeAt(const Layout& layout, std::size_t index);
// Where the attachments stand when the layout is drawn at `origin` (those on drawn lines only), with
// the UTF-16 index of each attachment's character.
struct AttachmentPlacement {
    std::size_t index;
    std::shared_ptr<NSTextAttachment> attachment;
    CGRect rect;
};
std::vector<AttachmentPlacement> attachmentPlacements(const Layout& layout, CGPoint origin);
// The rects, one or more a line, that the characters of the UTF-16 range cover when the layout is drawn
// at `origin`; none for a range past the text's end or on lines past the limit.
std::vector<CGRect> rectsForRange(const Layout& layout, std::size_t location, std::size_t length,
                                  CGPoint origin);
// Draws with the layout's top-left corner at `origin`.
void draw(CGContext& context, const Layout& layout, CGPoint origin);
// Draws into the current graphics context; does nothing (and logs once) when there is none.
void drawInCurrentContext(const Layout& layout, CGPoint origin);

// A frame was rendered: the text layouts kept between frames follow what the frames use.
void frameRendered();
// Text layouts built so far (not answered from those kept); tests read what a frame rebuilds.
std::uint64_t builtLayoutCount();

// Points Fontconfig at the project's fonts.conf; done before the first use of the engine.
void ensureInitialised();

}  // namespace TextEngine

// Host glue: text measuring and drawing with Pango on Cairo, with the project's own Fontconfig setup.
#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "CairoGlue.h"
#include "Log.h"
#include "NSAttributedString.h"
#include "TextEngine.h"
#include "UIGraphics.h"
#include "UIKitResources.h"
#include "Utf.h"

namespace {

const char* kFamily = "Noto Sans CJK SC";

PangoContext* makeContext() {
    TextEngine::ensureInitialised();
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map);
    // Unhinted outlines and unrounded positions: a text measures the same at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 72);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    return ctx;
}

PangoFontDescription* describe(CGFloat size, bool bold) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFamily);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

int pangoUnits(CGFloat points) {
    return int(std::lround(points * PANGO_SCALE));
}

struct BuiltLayout {
    PangoLayout* layout = nullptr;
    CGFloat indentX = 0;        // the head indent, applied by shifting the layout
    int visibleLines = 0;       // lines drawn (after the line limit)
    CGFloat visibleHeight = 0;  // height of those lines
    CGFloat usedWidth = 0;
    // What decides whether the layout, built unbounded, is also the one drawn in a given width.
    int totalLines = 0;
    int widestLine = 0;  // Pango units, indent included
    bool leftToRight = false;
    bool leftAligned = false;
    bool indented = false;
    struct Attachment {
        int byteIndex;
        std::size_t characterIndex;  // UTF-16
        std::shared_ptr<NSTextAttachment> attachment;
    };
    std::vector<Attachment> attachments;
    std::vector<unsigned> byteAt;  // UTF-16 index -> UTF-8 byte offset (one past the end included)
    BuiltLayout() = default;
    BuiltLayout(const BuiltLayout&) = delete;
    BuiltLayout& operator=(const BuiltLayout&) = delete;
    ~BuiltLayout() {
        if (layout) g_object_unref(layout);
    }
};

void addColor(PangoAttrList* list, const std::shared_ptr<UIColor>& color, bool background, unsigned start,
              unsigned end) {
    if (!color) return;
    auto c16 = [](double v) { return guint16(std::lround(v * 65535)); };
    PangoAttribute* a =
        background ? pango_attr_background_new(c16(color->red()), c16(color->green()), c16(color->blue()))
                   : pango_attr_foreground_new(c16(color->red()), c16(color->green()), c16(color->blue()));
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
    PangoAttribute* alpha = background
                                ? pango_attr_background_alpha_new(c16(color->alpha()))
                                : pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(color->alpha())));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

// The paragraph style a layout follows: the first run's that has one, or the default.
std::shared_ptr<NSParagraphStyle> paragraphOf(const NSAttributedString& text) {
    for (const auto& run : text.runs())
        for (const auto& [name, value] : run.attributes)
            if (name == NSAttributeName::ParagraphStyle)
                if (auto style = value.paragraphStyle()) return style;
    return NSParagraphStyle::defaultParagraphStyle();
}

// What of a request's alignment, line breaking and limits reaches Pango: requests that differ only in
// settings Pango never sees (the line break mode of unbounded text, a height that truncates nothing) give
// the same layout.
struct Effective {
    NSTextAlignment alignment;
    bool wrapsByCharacter = false;  // bounded width only
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    int heightLimit = 0;  // with ellipsizing: -lines, or the height in Pango units
};

Effective effectiveSettings(const TextEngine::Layout& request, const NSParagraphStyle& paragraph) {
    Effective e;
    e.alignment = request.alignment.value_or(paragraph.alignment());
    if (request.width <= 0) return e;
    NSLineBreakMode mode = request.lineBreakMode.value_or(paragraph.lineBreakMode());
    e.wrapsByCharacter = mode == NSLineBreakMode::ByCharWrapping;
    bool truncating = mode == NSLineBreakMode::ByTruncatingTail ||
                      mode == NSLineBreakMode::ByTruncatingHead ||
                      mode == NSLineBreakMode::ByTruncatingMiddle || request.truncateLastLine;
    if (truncating && (request.maximumLines > 0 || request.height > 0)) {
        e.ellipsize = mode == NSLineBreakMode::ByTruncatingHead     ? PANGO_ELLIPSIZE_START
                      : mode == NSLineBreakMode::ByTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                    : PANGO_ELLIPSIZE_END;
        e.heightLimit = request.maximumLines > 0 ? -request.maximumLines : pangoUnits(request.height);
    }
    return e;
}

void build(PangoContext* context, const TextEngine::Layout& request, BuiltLayout& out) {
    const NSAttributedString* text = request.text;
    const std::u16string& chars = text->characters();
    // UTF-16 index -> UTF-8 byte offset, for the attribute ranges.
    std::string utf8;
    std::vector<unsigned> byteAt(chars.size() + 1, 0);
    {
        for (std::size_t i = 0; i < chars.size(); ++i) {
            byteAt[i] = unsigned(utf8.size());
            char32_t cp = chars[i];
            if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 &&
                chars[i + 1] < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
                byteAt[i + 1] = byteAt[i];
                ++i;
            } else if (cp >= 0xD800 && cp < 0xE000) {
                cp = 0xFFFD;
            }
            char buffer[6];
            int n = g_unichar_to_utf8(gunichar(cp), buffer);
            utf8.append(buffer, std::size_t(n));
        }
        byteAt[chars.size()] = unsigned(utf8.size());
    }

    PangoLayout* layout = pango_layout_new(context);
    out.layout = layout;
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));

    auto defaultFont = request.defaultFont ? request.defaultFont : UIFont::systemFontOfSize(12);
    PangoFontDescription* base = describe(defaultFont->pointSize(), defaultFont->isBold());
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);

    PangoAttrList* list = pango_attr_list_new();
    std::shared_ptr<NSParagraphStyle> paragraph;
    std::size_t start = 0;
    for (const auto& run : text->runs()) {
        unsigned a = byteAt[start], b = byteAt[start + run.length];
        for (const auto& [name, value] : run.attributes) {
            PangoAttribute* attribute = nullptr;
            switch (name) {
                case NSAttributeName::Font:
                    if (auto font = value.font()) {
                        PangoFontDescription* d = describe(font->pointSize(), font->isBold());
                        attribute = pango_attr_font_desc_new(d);
                        pango_font_description_free(d);
                    }
                    break;
                case NSAttributeName::ForegroundColor:
                    addColor(list, value.color(), false, a, b);
                    break;
                case NSAttributeName::BackgroundColor:
                    addColor(list, value.color(), true, a, b);
                    break;
                case NSAttributeName::ParagraphStyle:
                    if (!paragraph) paragraph = value.paragraphStyle();
                    break;
                case NSAttributeName::UnderlineStyle:
                    if (value.number() != 0)
                        attribute = pango_attr_underline_new(int(value.number()) == NSUnderlineStyleDouble
                                                                 ? PANGO_UNDERLINE_DOUBLE
                                                                 : PANGO_UNDERLINE_SINGLE);
                    break;
                case NSAttributeName::StrikethroughStyle:
                    if (value.number() != 0) attribute = pango_attr_strikethrough_new(TRUE);
                    break;
                case NSAttributeName::Kern:
                    attribute = pango_attr_letter_spacing_new(pangoUnits(value.number()));
                    break;
                case NSAttributeName::BaselineOffset:
                    attribute = pango_attr_rise_new(pangoUnits(value.number()));
                    break;
                case NSAttributeName::Attachment:
                    if (auto attachment = value.attachment()) {
                        CGRect bounds = attachment->effectiveBounds();
                        PangoRectangle rect{0, -pangoUnits(bounds.origin.y + bounds.size.height),
                                            pangoUnits(bounds.size.width), pangoUnits(bounds.size.height)};
                        for (std::size_t i = start; i < start + run.length; ++i) {
                            if (chars[i] != 0xFFFC) continue;
                            PangoAttribute* shape = pango_attr_shape_new(&rect, &rect);
                            shape->start_index = byteAt[i];
                            shape->end_index = byteAt[i + 1];
                            pango_attr_list_insert(list, shape);
                            out.attachments.push_back({int(byteAt[i]), i, attachment});
                        }
                    }
                    break;
                case NSAttributeName::UnderlineColor:
                case NSAttributeName::Link:
                case NSAttributeName::Highlight:
                    break;
            }
            if (attribute) {
                attribute->start_index = a;
                attribute->end_index = b;
                pango_attr_list_insert(list, attribute);
            }
        }
        start += run.length;
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    out.byteAt = byteAt;

    if (!paragraph) paragraph = NSParagraphStyle::defaultParagraphStyle();
    const Effective settings = effectiveSettings(request, *paragraph);
    const NSTextAlignment alignment = settings.alignment;
    pango_layout_set_alignment(layout, alignment == NSTextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : alignment == NSTextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                             : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, alignment == NSTextAlignment::Justified);
    pango_layout_set_spacing(layout, pangoUnits(paragraph->lineSpacing()));
    if (paragraph->minimumLineHeight() > 0 &&
        paragraph->minimumLineHeight() == paragraph->maximumLineHeight()) {
        PangoAttrList* attrs = pango_layout_get_attributes(layout);
        PangoAttribute* lineHeight =
            pango_attr_line_height_new_absolute(pangoUnits(paragraph->minimumLineHeight()));
        pango_attr_list_insert(attrs, lineHeight);
        pango_layout_context_changed(layout);
    }
    // The layout is shifted by the smaller indent and Pango indents the first line (positive) or the others
    // (negative, a hanging indent) by the difference, so the first line starts at firstLineHeadIndent and
    // the others at headIndent.
    out.indentX = std::min(paragraph->firstLineHeadIndent(), paragraph->headIndent());
    pango_layout_set_indent(layout, pangoUnits(paragraph->firstLineHeadIndent() - paragraph->headIndent()));

    if (request.width > 0) {
        pango_layout_set_width(layout, std::max(1, pangoUnits(request.width - out.indentX)));
        pango_layout_set_wrap(layout, settings.wrapsByCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    if (settings.ellipsize != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_ellipsize(layout, settings.ellipsize);
        pango_layout_set_height(layout, settings.heightLimit);
    }
    out.indented = paragraph->firstLineHeadIndent() != 0 || paragraph->headIndent() != 0;
    out.leftAligned = alignment == NSTextAlignment::Left || alignment == NSTextAlignment::Natural;

    // The visible lines: all, or the first maximumLines (those past the limit are cut, not drawn).
    int total = pango_layout_get_line_count(layout);
    int visible = request.maximumLines > 0 ? std::min(total, request.maximumLines) : total;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0, bottom = 0, maxWidth = 0;
    do {
        if (index >= visible) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int y0, y1;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        bottom = y1;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineLogical;
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        int indent = (index == 0) ? pango_layout_get_indent(layout) : 0;
        maxWidth = std::max(maxWidth, lineLogical.width + std::max(0, indent));
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    out.totalLines = total;
    out.widestLine = maxWidth;
    if (total == 1)
        out.leftToRight = pango_layout_get_line_readonly(layout, 0)->resolved_dir == PANGO_DIRECTION_LTR;
    if (utf8.empty()) bottom = 0;
    out.visibleLines = utf8.empty() ? 0 : visible;
    out.visibleHeight = CGFloat(bottom) / PANGO_SCALE;
    out.usedWidth = CGFloat(maxWidth) / PANGO_SCALE + out.indentX;
}

// The baseline (points from the layout's top) of the line holding a byte index.
CGFloat baselineForIndex(PangoLayout* layout, int byteIndex) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int baseline = pango_layout_iter_get_baseline(iter);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        if (byteIndex >= line->start_index && byteIndex < line->start_index + std::max(1, line->length)) {
            baseline = pango_layout_iter_get_baseline(iter);
            break;
        }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return CGFloat(baseline) / PANGO_SCALE;
}

// Where an attachment stands when the layout's top-left corner is at `origin`.
CGRect attachmentRect(const BuiltLayout& built, int byteIndex, const NSTextAttachment& attachment,
                      CGPoint origin) {
    PangoRectangle pos;
    pango_layout_index_to_pos(built.layout, byteIndex, &pos);
    const CGRect bounds = attachment.effectiveBounds();
    const CGFloat baseline = baselineForIndex(built.layout, byteIndex);
    CGRect rect{{origin.x + built.indentX + CGFloat(pos.x) / PANGO_SCALE,
                 origin.y + baseline - (bounds.origin.y + bounds.size.height)},
                {CGFloat(pos.width) / PANGO_SCALE, bounds.size.height}};
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    return rect;
}

// Whether the byte index lies on a drawn line (not past the line limit).
bool isOnVisibleLine(const BuiltLayout& built, int byteIndex) {
    int line = 0, x = 0;
    pango_layout_index_to_line_x(built.layout, byteIndex, FALSE, &line, &x);
    return line < built.visibleLines;
}

// Built layouts are kept by what they were built from (text, attributes, width, limits), so a label
// drawn again unchanged, or measured at a width it was measured at before, skips itemizing and shaping.
// The key holds attribute values, not object identities (paragraph styles and attachments are
// mutable), except for an attachment itself, which the kept layout holds on to.
//
// How many are kept follows what the frames use: twice the layouts the larger of the last two rendered
// frames used (a frame measures a list's every label, then draws those on screen; the next frame asks for
// most of them again), never fewer than a few hundred for what is measured between frames, and never more
// than a bound on memory. A fixed count smaller than a long list's labels would build every label again on
// every frame (bench_uikit_render, every text changed, 2,000 rows).
class LayoutCache {
public:
    std::shared_ptr<const BuiltLayout> get(PangoContext* context, const TextEngine::Layout& request) {
        std::string key = keyFor(request);
        auto found = index_.find(key);
        if (found != index_.end()) {
            entries_.splice(entries_.begin(), entries_, found->second);
            noteUse(*found->second);
            return found->second->built;
        }
        std::shared_ptr<const BuiltLayout> built = unboundedThatFits(request);
        if (!built) {
            auto fresh = std::make_shared<BuiltLayout>();
            build(context, request, *fresh);
            ++builtCount_;
            built = std::move(fresh);
        }
        entries_.push_front({key, built, 0});
        noteUse(entries_.front());
        index_.emplace(std::move(key), entries_.begin());
        trim();
        return built;
    }

    // A frame was rendered: the room follows what it used.
    void frameRendered() {
        capacity_ = std::clamp<std::size_t>(2 * std::max(usedThisFrame_, usedLastFrame_), kMinimum, kMaximum);
        usedLastFrame_ = usedThisFrame_;
        usedThisFrame_ = 0;
        ++frame_;
        trim();
    }

    std::uint64_t builtCount() const { return builtCount_; }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const BuiltLayout> built;
        std::uint64_t frame;  // the last frame it was used in (counted once per frame)
    };
    static constexpr std::size_t kMinimum = 512;
    static constexpr std::size_t kMaximum = 1 << 16;

    void noteUse(Entry& entry) {
        if (entry.frame == frame_ + 1) return;
        entry.frame = frame_ + 1;  // 0: never used
        ++usedThisFrame_;
    }

    void trim() {
        while (entries_.size() > capacity_) {
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }

    // A text measured without a width (a one-line label's size) and then drawn in a width it fits in
    // lays out the same: one line, nothing wrapped or truncated, placed at the left. Such a request takes
    // the kept unbounded layout instead of shaping the text again.
    std::shared_ptr<const BuiltLayout> unboundedThatFits(const TextEngine::Layout& request) const {
        if (request.width <= 0) return nullptr;
        TextEngine::Layout unbounded = request;
        unbounded.width = 0;
        auto found = index_.find(keyFor(unbounded));
        if (found == index_.end()) return nullptr;
        const std::shared_ptr<const BuiltLayout>& built = found->second->built;
        bool fits = built->totalLines == 1 && built->leftToRight && built->leftAligned && !built->indented &&
                    built->widestLine <= pangoUnits(request.width);
        return fits ? built : nullptr;
    }

    template <class T>
    static void put(std::string& key, const T& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    static void putFont(std::string& key, const std::shared_ptr<UIFont>& font) {
        put(key, font ? font->pointSize() : -1.0);
        put(key, font && font->isBold());
    }
    static void putColor(std::string& key, const std::shared_ptr<UIColor>& color) {
        put(key, bool(color));
        if (!color) return;
        put(key, color->red());
        put(key, color->green());
        put(key, color->blue());
        put(key, color->alpha());
    }

    static std::string keyFor(const TextEngine::Layout& request) {
        std::string key;
        const std::u16string& chars = request.text->characters();
        key.reserve(64 + chars.size() * 2 + request.text->runs().size() * 64);
        const Effective settings = effectiveSettings(request, *paragraphOf(*request.text));
        put(key, std::max<CGFloat>(0, request.width));
        put(key, request.maximumLines);
        put(key, int(settings.alignment));
        put(key, settings.wrapsByCharacter);
        put(key, int(settings.ellipsize));
        put(key, settings.heightLimit);
        putFont(key, request.defaultFont);
        put(key, chars.size());
        key.append(reinterpret_cast<const char*>(chars.data()), chars.size() * sizeof(char16_t));
        for (const auto& run : request.text->runs()) {
            put(key, run.length);
            for (const auto& [name, value] : run.attributes) {
                put(key, int(name));
                switch (name) {
                    case NSAttributeName::Font:
                        putFont(key, value.font());
                        break;
                    case NSAttributeName::ForegroundColor:
                    case NSAttributeName::BackgroundColor:
                        putColor(key, value.color());
                        break;
                    case NSAttributeName::ParagraphStyle:
                        if (auto style = value.paragraphStyle()) {
                            put(key, int(style->alignment()));
                            put(key, int(style->lineBreakMode()));
                            put(key, style->lineSpacing());
                            put(key, style->paragraphSpacing());
                            put(key, style->firstLineHeadIndent());
                            put(key, style->headIndent());
                            put(key, style->minimumLineHeight());
                            put(key, style->maximumLineHeight());
                        }
                        break;
                    case NSAttributeName::UnderlineStyle:
                    case NSAttributeName::StrikethroughStyle:
                    case NSAttributeName::Kern:
                    case NSAttributeName::BaselineOffset:
                        put(key, value.number());
                        break;
                    case NSAttributeName::Attachment:
                        if (auto attachment = value.attachment()) {
                            put(key, attachment.get());
                            put(key, attachment->effectiveBounds());
                        }
                        break;
                    case NSAttributeName::UnderlineColor:
                    case NSAttributeName::Link:
                    case NSAttributeName::Highlight:
                        break;  // not part of the layout
                }
            }
        }
        return key;
    }

    std::list<Entry> entries_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t capacity_ = kMinimum;
    std::uint64_t frame_ = 0;
    std::size_t usedThisFrame_ = 0, usedLastFrame_ = 0;
    std::uint64_t builtCount_ = 0;
};

// What the text engine keeps: Pango's context, the built layouts, the fonts' metrics; one lock serialises
// it. One for the process, made at first use and never torn down (text may be measured from any thread
// until the very end).
class PangoEngine {
public:
    std::recursive_mutex mutex;

    PangoContext* context() {
        if (!context_) context_ = makeContext();
        return context_;
    }
    std::shared_ptr<const BuiltLayout> built(const TextEngine::Layout& request) {
        return cache_.get(context(), request);
    }
    LayoutCache& cache() { return cache_; }
    // Asking Pango walks the font set over a sample text; the fonts never change while the program runs,
    // so each (size, weight) is asked once. Few sizes are in use; an odd flood of sizes starts it afresh.
    std::map<std::pair<CGFloat, bool>, TextEngine::FontMetrics> knownMetrics;

private:
    PangoContext* context_ = nullptr;
    LayoutCache cache_;
};

PangoEngine& pango() {
    static PangoEngine* engine = new PangoEngine;
    return *engine;
}

std::shared_ptr<const BuiltLayout> builtLayout(const TextEngine::Layout& request) {
    return pango().built(request);  // under the engine lock
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void TextEngine::ensureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string path = UIKitResources::directory() + "/fonts.conf";
        if (fileExists(path)) {
            ::setenv("FONTCONFIG_FILE", path.c_str(), 1);
        } else {
            QLOG_WARN("fonts.conf not found at " + path + "; text sizes will follow the machine's fonts");
        }
    });
}

TextEngine::FontMetrics TextEngine::fontMetrics(CGFloat pointSize, bool bold) {
    std::lock_guard lock(pango().mutex);
    auto& known = pango().knownMetrics;
    const auto key = std::make_pair(pointSize, bold);
    const bool keep = std::isfinite(pointSize);  // a NaN key would match any entry
    if (auto found = keep ? known.find(key) : known.end(); found != known.end()) return found->second;
    if (known.size() >= 256) known.clear();
    PangoContext* ctx = pango().context();
    PangoFontDescription* d = describe(pointSize, bold);
    PangoFontMetrics* m = pango_context_get_metrics(ctx, d, pango_language_from_string("zh-cn"));
    FontMetrics result;
    result.ascender = CGFloat(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    result.descender = -CGFloat(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    int height = pango_font_metrics_get_height(m);
    result.lineHeight = height > 0 ? CGFloat(height) / PANGO_SCALE : result.ascender - result.descender;
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    if (keep) known.emplace(key, result);
    return result;
}

CGSize TextEngine::measure(const Layout& request) {
    if (!request.text || request.text->length() == 0) return {0, 0};
    std::lock_guard lock(pango().mutex);
    auto built = builtLayout(request);
    return {built->usedWidth, built->visibleHeight};
}

int TextEngine::lineCount(const Layout& request) {
    if (!request.text || request.text->length() == 0) return 0;
    std::lock_guard lock(pango().mutex);
    return builtLayout(request)->visibleLines;
}

CGRect TextEngine::caretRectAtEnd(const Layout& request, CGPoint origin) {
    return caretRect(request, std::size_t(-1), origin);
}

namespace {
// The UTF-16 index of a byte offset of the built text (the first unit of a surrogate pair's character).
std::size_t unitIndexForByte(const BuiltLayout& built, int byte) {
    const auto at = std::lower_bound(built.byteAt.begin(), built.byteAt.end(), unsigned(std::max(0, byte)));
    return std::size_t(std::min(at, built.byteAt.end() - 1) - built.byteAt.begin());
}
}  // namespace

CGRect TextEngine::caretRect(const Layout& request, std::size_t index, CGPoint origin) {
    static const NSAttributedString empty;
    Layout layout = request;
    if (!layout.text) layout.text = &empty;
    std::lock_guard lock(pango().mutex);
    auto built = builtLayout(layout);
    const std::size_t units = built->byteAt.size() - 1;
    const int byte = int(built->byteAt[std::min(index, units)]);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(built->layout, byte, &strong, nullptr);
    const CGFloat height = CGFloat(strong.height) / PANGO_SCALE;
    if (layout.centerInHeight > 0) {
        // As draw centres the text; an empty text centres its one (caret) line.
        const CGFloat textHeight = built->visibleLines > 0 ? built->visibleHeight : height;
        origin.y += std::max<CGFloat>(0, (layout.centerInHeight - textHeight) / 2);
    }
    return {{origin.x + built->indentX + CGFloat(strong.x) / PANGO_SCALE,
             origin.y + CGFloat(strong.y) / PANGO_SCALE},
            {0, height}};
}

std::size_t TextEngine::caretIndexAtPoint(const Layout& request, CGPoint point, CGPoint origin) {
    if (!request.text || request.text->length() == 0) return 0;
    std::lock_guard lock(pango().mutex);
    auto kept = builtLayout(request);
    const BuiltLayout& built = *kept;
    if (request.centerInHeight > 0)
        origin.y += std::max<CGFloat>(0, (request.centerInHeight - built.visibleHeight) / 2);
    // Below the drawn lines: on the last of them.
    const CGFloat y =
        std::clamp<CGFloat>(point.y - origin.y, 0, std::max<CGFloat>(0, built.visibleHeight - 0.5));
    int byte = 0, trailing = 0;
    pango_layout_xy_to_index(built.layout, pangoUnits(point.x - origin.x - built.indentX), pangoUnits(y),
                             &byte, &trailing);
    // A point on a character's trailing half stands after the whole character (a cluster's every code
    // point).
    const char* text = pango_layout_get_text(built.layout);
    const char* at = text + byte;
    for (int i = 0; i < trailing && *at; ++i) at = g_utf8_next_char(at);
    return unitIndexForByte(built, int(at - text));
}

std::pair<std::size_t, std::size_t> TextEngine::lineRangeAt(const Layout& request, std::size_t index) {
    if (!request.text || request.text->length() == 0) return {0, 0};
    std::lock_guard lock(pango().mutex);
    auto kept = builtLayout(request);
    const BuiltLayout& built = *kept;
    const std::size_t units = built.byteAt.size() - 1;
    const int byte = int(built.byteAt[std::min(index, units)]);
    int lineNumber = 0, x = 0;
    pango_layout_index_to_line_x(built.layout, byte, FALSE, &lineNumber, &x);
    PangoLayoutLine* line = pango_layout_get_line_readonly(built.layout, lineNumber);
    if (!line) return {0, units};
    int endByte = line->start_index + line->length;
    // The end stands before the line's own break, not after it on the next line.
    const char* text = pango_layout_get_text(built.layout);
    while (endByte > line->start_index && (text[endByte - 1] == '\n' || text[endByte - 1] == '\r')) --endByte;
    return {unitIndexForByte(built, line->start_index), unitIndexForByte(built, endByte)};
}

void TextEngine::draw(CGContext& context, const Layout& request, CGPoint origin) {
    if (!request.text || request.text->length() == 0) return;
    std::lock_guard lock(pango().mutex);
    auto kept = builtLayout(request);
    const BuiltLayout& built = *kept;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    if (request.centerInHeight > 0)
        origin.y += std::max<CGFloat>(0, (request.centerInHeight - built.visibleHeight) / 2);
    if (request.maximumLines > 0) {
        // Lines past the limit are not drawn. Only the height is cut: sideways the clip stays as it is,
        // so that a line of any length (scrolled far left in an edited field) still shows where it is.
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(cr, &left, &top, &right, &bottom);
        cairo_rectangle(cr, left, origin.y, std::max(0.0, right - left), built.visibleHeight);
        cairo_clip(cr);
    }
    auto color = request.defaultColor ? request.defaultColor : UIColor::blackColor();
    if (!CairoGlue::setSource(cr, color, context.state().alpha)) cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_move_to(cr, origin.x + built.indentX, origin.y);
    pango_cairo_show_layout(cr, built.layout);
    for (const auto& placed : built.attachments) {
        if (!placed.attachment->image()) continue;
        const CGRect rect = attachmentRect(built, placed.byteIndex, *placed.attachment, origin);
        CairoGlue::drawImage(cr, *placed.attachment->image(), rect, kCGBlendModeNormal, context.state().alpha,
                             kCGInterpolationDefault);
    }
    cairo_restore(cr);
}

namespace {
// The origin draw uses: a text centred in a height moves down by half the room left.
CGPoint drawnOrigin(const TextEngine::Layout& request, const BuiltLayout& built, CGPoint origin) {
    if (request.centerInHeight > 0)
        origin.y += std::max<CGFloat>(0, (request.centerInHeight - built.visibleHeight) / 2);
    return origin;
}
}  // namespace

std::vector<TextEngine::AttachmentPlacement> TextEngine::attachmentPlacements(const Layout& request,
                                                                              CGPoint origin) {
    std::vector<AttachmentPlacement> placements;
    if (!request.text || request.text->length() == 0) return placements;
    std::lock_guard lock(pango().mutex);
    auto kept = builtLayout(request);
    const BuiltLayout& built = *kept;
    origin = drawnOrigin(request, built, origin);
    for (const auto& placed : built.attachments) {
        if (!isOnVisibleLine(built, placed.byteIndex)) continue;
        placements.push_back({placed.characterIndex, placed.attachment,
                              attachmentRect(built, placed.byteIndex, *placed.attachment, origin)});
    }
    return placements;
}

std::vector<CGRect> TextEngine::rectsForRange(const Layout& request, std::size_t location, std::size_t length,
                                              CGPoint origin) {
    std::vector<CGRect> rects;
    if (!request.text || length == 0 || location >= request.text->length()) return rects;
    std::lock_guard lock(pango().mutex);
    auto kept = builtLayout(request);
    const BuiltLayout& built = *kept;
    origin = drawnOrigin(request, built, origin);
    const std::size_t end =
        std::min(request.text->length(), location + std::min(length, request.text->length()));
    const int startByte = int(built.byteAt[location]), endByte = int(built.byteAt[end]);
    PangoLayoutIter* iter = pango_layout_get_iter(built.layout);
    int lineIndex = 0;
    do {
        if (lineIndex++ >= built.visibleLines) break;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const int lineStart = line->start_index, lineEnd = line->start_index + line->length;
        if (lineEnd <= startByte || lineStart >= endByte) continue;
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, std::max(startByte, lineStart), std::min(endByte, lineEnd),
                                       &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const CGFloat x0 = CGFloat(ranges[2 * i]) / PANGO_SCALE,
                          x1 = CGFloat(ranges[2 * i + 1]) / PANGO_SCALE;
            if (x1 <= x0) continue;
            rects.push_back({{origin.x + built.indentX + x0, origin.y + CGFloat(y0) / PANGO_SCALE},
                             {x1 - x0, CGFloat(y1 - y0) / PANGO_SCALE}});
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

void TextEngine::drawInCurrentContext(const Layout& layout, CGPoint origin) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) {
        static std::once_flag once;
        std::call_once(once, [] { QLOG_WARN("text drawn without a current graphics context; ignored"); });
        return;
    }
    draw(*context, layout, origin);
}

void TextEngine::frameRendered() {
    std::lock_guard lock(pango().mutex);
    pango().cache().frameRendered();
}

std::uint64_t TextEngine::builtLayoutCount() {
    std::lock_guard lock(pango().mutex);
    return pango().cache().builtCount();
}

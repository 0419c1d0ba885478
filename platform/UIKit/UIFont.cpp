/*
 * Creates font values and fetches their metrics on first use, from the point size and bold flag
 * alone.
 */
#include "UIFont.h"

#include "TextEngine.h"

// Zero, negative and NaN sizes become 17, since the comparison is false for each.
UIFont::UIFont(std::string fontName, CGFloat pointSize, bool bold)
    : fontName_(std::move(fontName)), pointSize_(pointSize > 0 ? pointSize : 17), bold_(bold) {}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size) {
    return std::make_shared<UIFont>(".SFUI-Regular", size, false);
}
std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
    return std::make_shared<UIFont>(".SFUI-Semibold", size, true);
}
std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
    // The search is case-sensitive, so "Semibold" needs its own test: it does not contain "Bold".
    bool bold = name.find("Bold") != std::string::npos || name.find("Medium") != std::string::npos ||
                name.find("Semibold") != std::string::npos || name.find("Heavy") != std::string::npos;
    return std::make_shared<UIFont>(name, size, bold);
}
std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
    // The bold flag is carried over, not worked out again from the name.
    return std::make_shared<UIFont>(fontName_, size, bold_);
}

// Each metric getter calls this first. If the lookup throws, call_once leaves the flag unset and
// the next call tries again.
void UIFont::loadMetrics() const {
    // Fonts are shared values read from many places; the metrics load once, whoever asks first.
    std::call_once(metricsOnce_, [this] {
        TextEngine::FontMetrics m = TextEngine::fontMetrics(pointSize_, bold_);
        lineHeight_ = m.lineHeight;
        ascender_ = m.ascender;
        descender_ = m.descender;
    });
}
CGFloat UIFont::lineHeight() const {
    loadMetrics();
    return lineHeight_;
}
CGFloat UIFont::ascender() const {
    loadMetrics();
    return ascender_;
}
CGFloat UIFont::descender() const {
    loadMetrics();
    return descender_;
}

#pragma once
// A font: the system face (Noto Sans CJK, the one face the app ships with) at a point size, regular
// or bold. Any named face maps onto it, bold when the name says "Bold"/"Medium"/"Semibold", so that
// text sizes stay the same on every machine. Metrics come from the shipped font.
//
// Threading: immutable, safe anywhere (metrics are computed once, under the text engine's lock).
#include <memory>
#include <mutex>
#include <string>

#include "CGGeometry.h"

class UIFont {
public:
    UIFont(std::string fontName, CGFloat pointSize, bool bold);

    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
    static std::shared_ptr<UIFont> fontWithName(const std::string& name, CGFloat size);
    std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

    const std::string& fontName() const { return fontName_; }
    CGFloat pointSize() const { return pointSize_; }
    bool isBold() const { return bold_; }

    // Distance between baselines of single-spaced text.
    CGFloat lineHeight() const;
    // Above the baseline (positive) and below it (negative), as the platform reports them.
    CGFloat ascender() const;
    CGFloat descender() const;

private:
    void loadMetrics() const;
    std::string fontName_;
    CGFloat pointSize_;
    bool bold_;
    mutable std::once_flag metricsOnce_;
    mutable CGFloat lineHeight_ = 0, ascender_ = 0, descender_ = 0;
};

using UIFontPtr = std::shared_ptr<UIFont>;

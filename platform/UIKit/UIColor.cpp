/*
 * Builds colours from several component forms and hands them to the current graphics context. The
 * component factories turn their input into doubles and rely on one constructor to clamp them,
 * while each named colour gives out a single shared instance. Where a pattern image is set,
 * hexString and colorWithAlphaComponent branch on it before they look at the components.
 */
#include "UIColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "UIGraphics.h"

// NaN is tested first because std::clamp would return it unchanged, its comparisons with NaN being
// false.
static double clamp01(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

UIColor::UIColor(double red, double green, double blue, double alpha)
    : red_(clamp01(red)), green_(clamp01(green)), blue_(clamp01(blue)), alpha_(clamp01(alpha)) {}

// A null image leaves pattern_ null, so the result then acts as plain opaque mid grey.
UIColor::UIColor(std::shared_ptr<UIImage> pattern)
    : red_(0.5), green_(0.5), blue_(0.5), alpha_(1.0), pattern_(std::move(pattern)) {}

std::shared_ptr<UIColor> UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithRGB(int red, int green, int blue, double alpha) {
    // Dividing by 255.0 avoids integer division; 300 gives about 1.18, which the constructor
    // clamps to 1.
    return std::make_shared<UIColor>(red / 255.0, green / 255.0, blue / 255.0, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithHex(unsigned rgb, double alpha) {
    // 0xFF8000 splits into 255, 128 and 0; bits above the low 24 are masked away.
    return colorWithRGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithWhite(double white, double alpha) {
    return std::make_shared<UIColor>(white, white, white, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
    return std::make_shared<UIColor>(std::move(image));
}

// The local static is built on the first call, thread-safely, and later calls return the same
// pointer.
#define QUILLON_NAMED_COLOR(name, r, g, b, a)                            \
    std::shared_ptr<UIColor> UIColor::name() {                           \
        static const auto color = std::make_shared<UIColor>(r, g, b, a); \
        return color;                                                    \
    }
QUILLON_NAMED_COLOR(clearColor, 0, 0, 0, 0)
QUILLON_NAMED_COLOR(blackColor, 0, 0, 0, 1)
QUILLON_NAMED_COLOR(whiteColor, 1, 1, 1, 1)
QUILLON_NAMED_COLOR(grayColor, 0.5, 0.5, 0.5, 1)
QUILLON_NAMED_COLOR(lightGrayColor, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1)
QUILLON_NAMED_COLOR(darkGrayColor, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1)
QUILLON_NAMED_COLOR(redColor, 1, 0, 0, 1)
QUILLON_NAMED_COLOR(greenColor, 0, 1, 0, 1)
QUILLON_NAMED_COLOR(blueColor, 0, 0, 1, 1)
QUILLON_NAMED_COLOR(yellowColor, 1, 1, 0, 1)
QUILLON_NAMED_COLOR(orangeColor, 1, 0.5, 0, 1)
QUILLON_NAMED_COLOR(groupTableViewBackgroundColor, 239 / 255.0, 239 / 255.0, 244 / 255.0, 1)
#undef QUILLON_NAMED_COLOR

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(double alpha) const {
    // A pattern keeps its image and full alpha; the requested alpha is not applied.
    if (pattern_) return std::make_shared<UIColor>(pattern_);
    return std::make_shared<UIColor>(red_, green_, blue_, alpha);
}

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (red) *red = red_;
    if (green) *green = green_;
    if (blue) *blue = blue_;
    if (alpha) *alpha = alpha_;
    return true;
}

std::string UIColor::hexString() const {
    if (pattern_) return "pattern";
    char buffer[16];
    // Components are already within 0..1, so each fits two hex digits: 0.5 * 255 = 127.5 rounds to
    // 128, printed as 80.
    auto byte = [](double v) { return static_cast<unsigned>(std::lround(v * 255)); };
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(red_), byte(green_), byte(blue_),
                  byte(alpha_));
    return buffer;
}

bool UIColor::operator==(const UIColor& other) const {
    // Patterns match only by image identity; the tolerance absorbs rounding in computed
    // components.
    return pattern_ == other.pattern_ && std::fabs(red_ - other.red_) < 1e-9 &&
           std::fabs(green_ - other.green_) < 1e-9 && std::fabs(blue_ - other.blue_) < 1e-9 &&
           std::fabs(alpha_ - other.alpha_) < 1e-9;
}

void UIColor::setFill() const {
    // The context call takes a shared pointer, and this object may not be owned by one, so a copy
    // is passed.
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), std::make_shared<UIColor>(*this));
}
void UIColor::setStroke() const {
    CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), std::make_shared<UIColor>(*this));
}
void UIColor::set() const {
    setFill();
    setStroke();
}

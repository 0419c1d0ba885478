#pragma once
// A colour: straight (non-premultiplied) RGBA components in 0..1, or a pattern of a tiled image.
// Colours are immutable and shared (`std::shared_ptr<UIColor>`); a null pointer means "no colour".
//
// Threading: immutable, safe anywhere.
#include <memory>
#include <string>

class UIImage;

class UIColor {
public:
    UIColor(double red, double green, double blue, double alpha);
    explicit UIColor(std::shared_ptr<UIImage> pattern);

    static std::shared_ptr<UIColor> colorWithRed(double red, double green, double blue, double alpha = 1.0);
    // Components from 0 to 255, alpha from 0 to 1 (the way the screens write their colours).
    static std::shared_ptr<UIColor> colorWithRGB(int red, int green, int blue, double alpha = 1.0);
    // 0xRRGGBB.
    static std::shared_ptr<UIColor> colorWithHex(unsigned rgb, double alpha = 1.0);
    static std::shared_ptr<UIColor> colorWithWhite(double white, double alpha = 1.0);
    static std::shared_ptr<UIColor> colorWithPatternImage(std::shared_ptr<UIImage> image);

    static std::shared_ptr<UIColor> clearColor();
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> grayColor();
    static std::shared_ptr<UIColor> lightGrayColor();
    static std::shared_ptr<UIColor> darkGrayColor();
    static std::shared_ptr<UIColor> redColor();
    static std::shared_ptr<UIColor> greenColor();
    static std::shared_ptr<UIColor> blueColor();
    static std::shared_ptr<UIColor> yellowColor();
    static std::shared_ptr<UIColor> orangeColor();
    static std::shared_ptr<UIColor> groupTableViewBackgroundColor();

    std::shared_ptr<UIColor> colorWithAlphaComponent(double alpha) const;
    // Always succeeds for our colours; a pattern colour reports mid grey.
    bool getRed(double* red, double* green, double* blue, double* alpha) const;

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    const std::shared_ptr<UIImage>& patternImage() const { return pattern_; }
    bool isClear() const { return !pattern_ && alpha_ <= 0.0; }

    // Make this the current context's fill / stroke colour (both for `set`).
    void setFill() const;
    void setStroke() const;
    void set() const;

    // "#RRGGBBAA", for the tree dump and test messages.
    std::string hexString() const;
    bool operator==(const UIColor& other) const;

private:
    double red_, green_, blue_, alpha_;
    std::shared_ptr<UIImage> pattern_;
};

using UIColorPtr = std::shared_ptr<UIColor>;

#pragma once
// A layer: geometry (bounds, position, affine transform), look (background, corner radius, border,
// shadow, opacity, hidden), clipping (masksToBounds, a mask layer) and sublayers. Every view has one;
// a view's subviews' layers are its layer's sublayers, so rendering a layer renders the tree below it.
// Drawing happens in the renderer (CairoRenderer.cpp); a layer that belongs to a view asks the view to
// draw its content (drawRect, a label's text, an image view's image).
//
// The anchor point is the centre: `position` is the centre of the frame.
//
// Threading: main thread only (bitmap snapshots of detached layers may run elsewhere).
#include <atomic>
#include <memory>
#include <vector>

#include "CGContext.h"
#include "CGGeometry.h"
#include "CGImage.h"
#include "UIColor.h"

class UIView;

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer() = default;
    virtual ~CALayer();
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }

    // Geometry.
    CGRect bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds);
    CGPoint position() const { return position_; }
    void setPosition(const CGPoint& position);
    // The bounding box of the transformed bounds around the position, in the superlayer.
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    CGAffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const CGAffineTransform& transform);

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color);
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    const std::shared_ptr<UIColor>& borderColor() const { return borderColor_; }
    void setBorderColor(std::shared_ptr<UIColor> color);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    const std::shared_ptr<UIColor>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::shared_ptr<UIColor> color);
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity);
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset);
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat radius);
    const CGPathRef& shadowPath() const { return shadowPath_; }
    void setShadowPath(CGPathRef path);
    // Only the mask's alpha counts; it is laid out in this layer's coordinates.
    const std::shared_ptr<CALayer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> mask);
    // A bitmap shown across the bounds (scaled to fill).
    const CGImageRef& contents() const { return contents_; }
    void setContents(CGImageRef contents);

    // The tree.
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    CALayer* superlayer() const { return superlayer_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling);
    void insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling);
    void removeFromSuperlayer();

    // The view this layer belongs to (nullptr for a free layer).
    UIView* delegate() const { return delegate_; }

    // Draws the layer and its sublayers into `context` in this layer's coordinates.
    void renderInContext(CGContextRef context);
    // Draws this layer's own content; the view's layer asks the view, subclasses draw themselves.
    virtual void drawInContext(CGContextRef context);
    // Marks the screen out of date (the window front end redraws when this changes).
    void setNeedsDisplay();
    static std::uint64_t displayGeneration();
    static void markDisplayChanged();

private:
    friend class UIView;
    std::size_t indexOfSublayer(const CALayer* layer) const;

    CGRect bounds_ = CGRectZero;
    CGPoint position_ = CGPointZero;
    CGAffineTransform transform_ = CGAffineTransformIdentity;
    bool hidden_ = false;
    float opacity_ = 1;
    std::shared_ptr<UIColor> backgroundColor_;
    CGFloat cornerRadius_ = 0;
    CGFloat borderWidth_ = 0;
    std::shared_ptr<UIColor> borderColor_ = UIColor::blackColor();
    bool masksToBounds_ = false;
    std::shared_ptr<UIColor> shadowColor_ = UIColor::blackColor();
    float shadowOpacity_ = 0;
    CGSize shadowOffset_ = {0, -3};
    CGFloat shadowRadius_ = 3;
    CGPathRef shadowPath_;
    std::shared_ptr<CALayer> mask_;
    CGImageRef contents_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayer* superlayer_ = nullptr;  // cleared by the superlayer when it goes away
    UIView* delegate_ = nullptr;     // cleared by the view when it goes away
};

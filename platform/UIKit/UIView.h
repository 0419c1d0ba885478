#pragma once
// The view: a rectangle in its superview with a layer for its look, subviews in back-to-front order,
// a weak link to its superview, layout (frames, constraints, autoresizing), drawing, hit testing and
// touch handling. Subclasses override the hooks: layoutSubviews, updateConstraints, drawRect,
// sizeThatFits, intrinsicContentSize, hitTest/pointInside, the touch methods and the move hooks.
//
// Views are made with std::make_shared (or T::create()); the superview holds its subviews, a subview's
// link back is weak. Layout is deferred: setNeedsLayout marks, layoutIfNeeded (or the next render)
// runs updateConstraints, solves the constraints of the whole tree, then calls layoutSubviews top-down.
//
// Note for subclasses overriding updateConstraints(): the constraint builder's
// updateConstraints(block) has the same name; add `using UIView::updateConstraints;` to keep it
// visible on the subclass.
//
// Threading: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CALayer.h"
#include "CGGeometry.h"
#include "LayoutConstraint.h"
#include "UIColor.h"
#include "UIResponder.h"

class LayoutSystem;
class UIWindow;
class UIGestureRecognizer;
class ConstraintMaker;

enum class UIViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12
};

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
};

// "No intrinsic size" on an axis.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;
inline const CGSize UILayoutFittingCompressedSize{0, 0};
inline const CGSize UILayoutFittingExpandedSize{100000, 100000};

class UIView : public UIResponder {
public:
    explicit UIView(const CGRect& frame = CGRectZero);
    ~UIView() override;
    static std::shared_ptr<UIView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIView>(frame);
    }
    std::shared_ptr<UIView> shared() { return std::static_pointer_cast<UIView>(shared_from_this()); }
    std::weak_ptr<UIView> weakSelf() { return std::static_pointer_cast<UIView>(weak_from_this().lock()); }

    // ---- Geometry ----
    CGRect frame() const { return layer_->frame(); }
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return layer_->position(); }
    void setCenter(const CGPoint& center);
    CGAffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const CGAffineTransform& transform);

    // ---- Look ----
    CGFloat alpha() const { return layer_->opacity(); }
    void setAlpha(CGFloat alpha);
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden);
    std::shared_ptr<UIColor> backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode);
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    // ---- Identity ----
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(long tag);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    // The text a person (or the screen driver) reads for this view: set explicitly, or what the view
    // shows (a label's text).
    virtual std::string accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // Extra "key=value" facts for the tree dump (a label adds its text colour and font).
    virtual std::vector<std::pair<std::string, std::string>> inspectionAttributes() const { return {}; }

    // ---- Interaction ----
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    // The deepest visible, interactive descendant containing `point` (in this view's coordinates).
    virtual std::shared_ptr<UIView> hitTest(const CGPoint& point, UIEvent* event);
    virtual bool pointInside(const CGPoint& point, UIEvent* event) const;
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    // Resigns the first responder if it is this view or inside it. True when nothing is left editing.
    bool endEditing(bool force);

    // ---- The tree ----
    std::shared_ptr<UIView> superview() const;
    UIView* superviewPointer() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    virtual std::shared_ptr<UIWindow> window() const;
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    std::shared_ptr<UIResponder> nextResponder() const override;
    // A view controller owning this view puts itself between the view and its superview.
    void setOwningResponder(std::weak_ptr<UIResponder> responder) { owningResponder_ = std::move(responder); }

    // ---- Hooks ----
    virtual void willMoveToSuperview(UIView* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) { (void)subview; }
    virtual void willRemoveSubview(UIView* subview) { (void)subview; }

    // ---- Coordinates ---- (a null view means the window / screen)
    CGPoint convertPointToView(const CGPoint& point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(const CGPoint& point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
    // Screen coordinates (through the window's own placement).
    CGPoint convertPointToScreen(const CGPoint& point) const;
    CGPoint convertPointFromScreen(const CGPoint& point) const;
    CGRect convertRectToScreen(const CGRect& rect) const;

    // ---- Layout ----
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool v) { autoresizesSubviews_ = v; }
    virtual CGSize sizeThatFits(const CGSize& size);
    void sizeToFit();
    virtual CGSize intrinsicContentSize();
    // True when the intrinsic height depends on the width the layout gives (wrapping text).
    virtual bool intrinsicHeightDependsOnWidth() const { return false; }
    // The intrinsic size for a given layout width (wrapping text answers its wrapped height).
    virtual CGSize intrinsicContentSizeForWidth(CGFloat width);
    void invalidateIntrinsicContentSize();
    float contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriority(float priority, UILayoutConstraintAxis axis);
    float contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(float priority, UILayoutConstraintAxis axis);
    // The view's size along `axis` is a proportional share of its container's (a segment of a bar split
    // by counts), which is zero when its count is: the layout lint takes a view of no size along that
    // axis for the design, not for one squeezed out of its room. Its size along the other axis still
    // counts.
    bool sizeIsProportionalShare(UILayoutConstraintAxis axis) const { return share_[static_cast<int>(axis)]; }
    void setSizeIsProportionalShare(UILayoutConstraintAxis axis, bool share = true) {
        share_[static_cast<int>(axis)] = share;
    }
    // The smallest (or largest) size the view's constraints allow, preferring `targetSize` with the
    // given priorities (50: only as a last resort, 1000: required).
    CGSize systemLayoutSizeFittingSize(const CGSize& targetSize, float horizontalPriority = 50,
                                       float verticalPriority = 50);
    // Functions run after every view's layoutSubviews (tests and decorators), in the order added. Each
    // user adds its own and removes it by the token it got; removing an unknown token does nothing.
    using LayoutObserverToken = std::uint64_t;
    static LayoutObserverToken addLayoutSubviewsObserver(std::function<void(UIView&)> observer);
    static void removeLayoutSubviewsObserver(LayoutObserverToken token);
    // The one observer of this setter's own (a later call replaces it; null removes it); observers
    // added with addLayoutSubviewsObserver are left alone.
    static void setLayoutSubviewsObserver(std::function<void(UIView&)> observer);

    // ---- Constraints ----
    virtual void updateConstraints() {}
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void updateConstraintsIfNeeded();
    void makeConstraints(const std::function<void(ConstraintMaker&)>& block);
    void updateConstraints(const std::function<void(ConstraintMaker&)>& block);
    void remakeConstraints(const std::function<void(ConstraintMaker&)>& block);
    const std::vector<std::shared_ptr<LayoutConstraint>>& installedConstraints() const {
        return constraints_;
    }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeAllConstraints();

    // ---- Drawing ----
    virtual void drawRect(const CGRect& rect) { (void)rect; }
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    // Called by the layer when it renders: sets up the current context, then drawRect.
    virtual void drawLayerContent(CGContextRef context);
    // Draws this view's tree into the current context, scaled into `rect`.
    bool drawViewHierarchyInRect(const CGRect& rect, bool afterScreenUpdates);
    std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(bool afterUpdates);

    // ---- Animation ----
    // The new values apply at once; the completion runs after delay + duration on the run-loop clock.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                                    unsigned options, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& block);

    // The generation of constraint-relevant changes (constraints, tree, sizes) of the application's layout
    // engine; it re-solves a tree when it moves.
    static std::uint64_t layoutGeneration();
    // Every tree is laid out from nothing on its next pass.
    static void markLayoutChanged();

protected:
    // The layer this view uses; subclasses may pass their own kind (e.g. a shape layer).
    explicit UIView(const CGRect& frame, std::shared_ptr<CALayer> layer);
    void layoutSubtree();

private:
    friend class LayoutEngine;
    void init(const CGRect& frame);
    void attachSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void moveLayerToMatchIndex(std::size_t index);
    void notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow, bool after);
    void resizeSubviewsForOldSize(CGSize oldSize);
    // The transform from this view's bounds coordinates to its superview's bounds coordinates.
    CGAffineTransform transformToSuperview() const;
    CGAffineTransform transformToRoot(const UIView** root) const;

    std::shared_ptr<CALayer> layer_;
    UIView* superview_ = nullptr;  // weak: cleared by the superview when it lets go
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIResponder> owningResponder_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::shared_ptr<UIColor> tintColor_;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    long tag_ = 0;
    unsigned autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    bool needsUpdateConstraints_ = true;
    float hugging_[2] = {250, 250};
    float compression_[2] = {750, 750};
    bool share_[2] = {false, false};
    // The layout engine's notes (LayoutEngine.h): as a tree root, the layout generation last solved and the
    // tree's kept relations; the changes this view reported for the next pass, and whether a view below
    // has some.
    std::uint64_t solvedGeneration_ = 0;
    std::shared_ptr<LayoutSystem> keptLayout_;
    std::uint8_t layoutChanges_ = 0;
    bool layoutChangesBelow_ = false;
};

using UIViewPtr = std::shared_ptr<UIView>;

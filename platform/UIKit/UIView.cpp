/*
 * Keeps a tree of views over a matching tree of layers: geometry and look live in the layer, while
 * children, constraints and flags live in the view. Changes to the tree, frames and constraints
 * are reported to the application's LayoutEngine, which layoutIfNeeded asks to solve before
 * layoutSubviews runs down the tree. Parents own their children through subviews_ and superview_
 * is a raw pointer back, so the two lists and the layer order must change together. Coordinates
 * are converted by going up to the root and down again.
 */
#include "UIView.h"

#include <algorithm>
#include <cmath>

#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "LayoutEngine.h"
#include "Log.h"
#include "UIApplication.h"
#include "UIGestureRecognizer.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIWindow.h"

namespace {
// The application's layout engine: it owns what layout passes keep between them.
LayoutEngine& engine() {
    return UIApplication::sharedApplication().layoutEngine();
}
}  // namespace

std::uint64_t UIView::layoutGeneration() {
    return engine().generation();
}
void UIView::markLayoutChanged() {
    engine().noteEverythingChanged();
}

UIView::UIView(const CGRect& frame) : layer_(std::make_shared<CALayer>()) {
    init(frame);
}

UIView::UIView(const CGRect& frame, std::shared_ptr<CALayer> layer) : layer_(std::move(layer)) {
    // A null layer is replaced, so layer_ is set in either constructor and the other methods use
    // it without a check.
    if (!layer_) layer_ = std::make_shared<CALayer>();
    init(frame);
}

void UIView::init(const CGRect& frame) {
    layer_->delegate_ = this;
    layer_->setFrame(frame);
}

// Children, recognisers and the layer are shared and may outlive the view, so their pointers back
// to it are cleared here; superview_ and the layer's delegate_ are raw and would dangle otherwise.
UIView::~UIView() {
    for (auto& sub : subviews_) sub->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->view_.reset();
    layer_->delegate_ = nullptr;
}

// ---- Geometry ------------------------------------------------------------------------------------

void UIView::setFrame(const CGRect& frame) {
    CGSize oldSize = bounds().size;
    CGRect oldFrame = this->frame();
    layer_->setFrame(frame);
    // Compares with the frame read back from the layer, so a call that leaves the frame as it was
    // reports nothing. While the engine itself is placing the view, its own result must not come
    // back to it as a new change.
    if (oldFrame != this->frame() && !engine().isPlacing(*this))
        engine().noteChange(*this, LayoutEngine::FrameChanged);
    if (oldSize != bounds().size) {
        setNeedsLayout();
        resizeSubviewsForOldSize(oldSize);
    }
}

// Only a change of size leads to layout and autoresizing. Moving the origin, as scrolling does,
// just shifts the content and stays cheap.
void UIView::setBounds(const CGRect& bounds) {
    CGSize oldSize = this->bounds().size;
    CGRect b = bounds;
    if (std::isnan(b.origin.x) || std::isnan(b.origin.y) || std::isnan(b.size.width) ||
        std::isnan(b.size.height)) {
        QLOG_WARN("view bounds with NaN were ignored");
        return;
    }
    layer_->setBounds(b);
    if (oldSize != b.size) {
        if (!engine().isPlacing(*this)) engine().noteChange(*this, LayoutEngine::FrameChanged);
        setNeedsLayout();
        resizeSubviewsForOldSize(oldSize);
    }
}

void UIView::setCenter(const CGPoint& center) {
    if (std::isnan(center.x) || std::isnan(center.y)) {
        QLOG_WARN("a view centre with NaN was ignored");
        return;
    }
    if (center == layer_->position()) return;
    layer_->setPosition(center);
    // The size is unchanged, so unlike setFrame this needs no layoutSubviews and no resizing of
    // subviews; only the engine hears of it.
    if (!engine().isPlacing(*this)) engine().noteChange(*this, LayoutEngine::FrameChanged);
}

// Reports nothing to the engine: a transform changes how the view is drawn and converted, not the
// bounds and centre that layout works with.
void UIView::setTransform(const CGAffineTransform& transform) {
    layer_->setAffineTransform(transform);
}

// Shares out the change of size among the flexible margins and sizes of each child, in proportion
// to their old lengths. It must be given the size from before the change, since the children's
// frames still fit that one.
void UIView::resizeSubviewsForOldSize(CGSize oldSize) {
    if (!autoresizesSubviews_) return;
    CGSize newSize = bounds().size;
    CGFloat dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
    for (const auto& sub : subviews_) {
        unsigned m = sub->autoresizingMask_;
        // A child with constraints of its own is left alone, as the engine decides its frame and
        // the two would fight over it.
        if (m == UIViewAutoresizingNone || !sub->constraints_.empty()) continue;
        CGRect f = sub->frame();
        // Works on one axis. With an old width of 100, a child at x 20 with width 60, both side
        // margins flexible and 100 more to share, the flexible part is 20 + 20 = 40; the left
        // margin gets 100 * 20 / 40 = 50, so the child moves to x 70 and keeps its width.
        auto distribute = [](CGFloat delta, bool flexLead, bool flexSize, bool flexTrail, CGFloat lead,
                             CGFloat size, CGFloat trail, CGFloat& newLead, CGFloat& newSize) {
            CGFloat flexible = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
            int count = int(flexLead) + int(flexSize) + int(flexTrail);
            newLead = lead;
            newSize = size;
            if (count == 0) return;
            auto share = [&](bool on, CGFloat part) {
                if (!on) return 0.0;
                // When the flexible parts add up to nothing there is no proportion to follow, and
                // dividing by it would fail; the change is split evenly instead, so two flexible
                // parts of length 0 get half each.
                return flexible > 0 ? delta * part / flexible : delta / count;
            };
            // The trailing margin's share is not stored; it is simply what remains after the new
            // position and size.
            newLead = lead + share(flexLead, lead);
            newSize = size + share(flexSize, size);
        };
        CGFloat x, w, y, h;
        distribute(dw, m & UIViewAutoresizingFlexibleLeftMargin, m & UIViewAutoresizingFlexibleWidth,
                   m & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width,
                   oldSize.width - f.origin.x - f.size.width, x, w);
        distribute(dh, m & UIViewAutoresizingFlexibleTopMargin, m & UIViewAutoresizingFlexibleHeight,
                   m & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height,
                   oldSize.height - f.origin.y - f.size.height, y, h);
        // Shrinking can take away more than the child has: a flexible width of 10 that loses 30
        // would become -20, and is held at 0. The setFrame call carries the resizing on to the
        // child's own subviews.
        sub->setFrame({{x, y}, {std::max(0.0, w), std::max(0.0, h)}});
    }
}

// ---- Look ----------------------------------------------------------------------------------------

void UIView::setAlpha(CGFloat alpha) {
    layer_->setOpacity(float(alpha));
}
void UIView::setHidden(bool hidden) {
    layer_->setHidden(hidden);
}
void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    layer_->setBackgroundColor(std::move(color));
}
void UIView::setContentMode(UIViewContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}
// The nearest colour set on the view or an ancestor wins, so a view without one follows its
// superview; with none set up to the root the answer is a fixed blue.
std::shared_ptr<UIColor> UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->superview_)
        if (v->tintColor_) return v->tintColor_;
    return UIColor::colorWithRGB(0, 122, 255);
}
void UIView::setTintColor(std::shared_ptr<UIColor> color) {
    tintColor_ = std::move(color);
    setNeedsDisplay();
}

// Searches depth first, the view itself before its children and lower siblings before upper ones,
// so with duplicate tags the first in that order is returned.
std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    if (tag_ == tag) return shared();
    for (const auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- The tree ------------------------------------------------------------------------------------

std::shared_ptr<UIView> UIView::superview() const {
    if (!superview_) return nullptr;
    // Goes through the weak pointer because superview_ owns nothing; the result is null when the
    // parent is not held by a shared_ptr or is already being destroyed.
    return std::static_pointer_cast<UIView>(superview_->weak_from_this().lock());
}

std::shared_ptr<UIWindow> UIView::window() const {
    for (const UIView* v = this; v; v = v->superview_) {
        if (auto w = dynamic_cast<const UIWindow*>(v))
            return std::static_pointer_cast<UIWindow>(const_cast<UIWindow*>(w)->weak_from_this().lock());
    }
    return nullptr;
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

// An owning responder, while it is alive, takes the place of the superview in the responder chain.
std::shared_ptr<UIResponder> UIView::nextResponder() const {
    if (auto owner = owningResponder_.lock()) return owner;
    return superview();
}

// Called twice around a move, with `after` false before the tree changes and true once it has. The
// view hears it before its subviews, and a move within one window is silent.
void UIView::notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow, bool after) {
    if (oldWindow == newWindow) return;
    if (after)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // The hooks may add or remove subviews, which would invalidate iterators into the live list,
    // so the walk uses a copy.
    std::vector<std::shared_ptr<UIView>> subviews = subviews_;
    for (const auto& sub : subviews) sub->notifyWindowChange(oldWindow, newWindow, after);
}

// Finds the window as a raw pointer, without needing it to be held by a shared_ptr as window()
// does.
static UIWindow* windowOf(const UIView* view) {
    for (const UIView* v = view; v; v = v->superviewPointer())
        if (auto w = dynamic_cast<const UIWindow*>(v)) return const_cast<UIWindow*>(w);
    return nullptr;
}

// The one place where a view enters a subview list; the add, insert and reorder methods only work
// out an index for it. The index counts positions in the list as it stands before the call, and is
// clamped to the end.
void UIView::attachSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
    if (!view || view.get() == this) return;
    // If this view already lies inside the new one, adding it would close a loop and the walks up
    // superview_ would not end.
    if (isDescendantOfView(view.get())) {
        QLOG_WARN("a view cannot be added inside itself; ignored");
        return;
    }
    // The old list may hold the last reference, so a copy keeps the view alive between the erase
    // and the insert.
    auto keep = view;
    if (view->superview_ == this) {
        // Reordering within the same superview: no move hooks.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Taking the view out moves the later ones down by one. In A, B, C, moving A to index 3
        // erases position 0 and inserts at 2, which gives B, C, A.
        if (old < index) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + long(index), keep);
        moveLayerToMatchIndex(index);
        engine().noteReordered();
        return;
    }
    // Both windows are looked up before anything moves, because the same pair is needed for the
    // second round of hooks, when the old superview chain is gone.
    UIWindow* oldWindow = windowOf(view.get());
    UIWindow* newWindow = windowOf(this);
    view->willMoveToSuperview(this);
    view->notifyWindowChange(oldWindow, newWindow, false);
    if (view->superview_) {
        UIView* old = view->superview_;
        old->willRemoveSubview(view.get());
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        if (it != old->subviews_.end()) old->subviews_.erase(it);
        view->layer_->removeFromSuperlayer();
        view->superview_ = nullptr;
        engine().noteRemoved(*old, *view);
    }
    // Clamped only now, since the hooks above may have changed the list, as may the erase from the
    // old parent.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), keep);
    view->superview_ = this;
    moveLayerToMatchIndex(index);
    engine().noteAdded(*view);
    view->setNeedsLayout();
    setNeedsLayout();
    // From here on the tree, the layers and the engine agree, so the hooks see the finished state.
    didAddSubview(view.get());
    view->didMoveToSuperview();
    view->notifyWindowChange(oldWindow, newWindow, true);
}

// Places the layer next to a neighbouring view's layer rather than by number, since the layer may
// also hold sublayers that belong to no view and would put the count off. subviews_ must already
// have the view at `index`.
void UIView::moveLayerToMatchIndex(std::size_t index) {
    const auto& layer = subviews_[index]->layer_;
    if (index + 1 < subviews_.size())
        layer_->insertSublayerBelow(layer, subviews_[index + 1]->layer_);
    else if (index > 0)
        layer_->insertSublayerAbove(layer, subviews_[index - 1]->layer_);
    else
        layer_->addSublayer(layer);
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    if (view && view->superview_ == this) return bringSubviewToFront(view);
    attachSubview(view, subviews_.size());
}
void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
    attachSubview(view, index);
}
void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview here puts the view at the very back; insertSubviewAbove puts
    // it at the front in that case.
    attachSubview(view, it == subviews_.end() ? 0 : std::size_t(it - subviews_.begin()));
}
void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attachSubview(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}
void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    if (!view || view->superview_ != this) return;
    attachSubview(view, subviews_.size());
}
void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (!view || view->superview_ != this) return;
    attachSubview(view, 0);
}

void UIView::removeFromSuperview() {
    UIView* parent = superview_;
    if (!parent) return;
    auto keep = shared();  // the parent's vector may hold the last reference
    UIWindow* oldWindow = windowOf(this);
    // A first responder in the subtree being removed, this view included, resigns while it is
    // still attached, so its end-of-editing work still finds its window and superviews.
    if (isFirstResponder() ||
        (UIResponder::currentFirstResponder() &&
         dynamic_cast<UIView*>(UIResponder::currentFirstResponder().get()) &&
         static_cast<UIView*>(UIResponder::currentFirstResponder().get())->isDescendantOfView(this)))
        UIResponder::currentFirstResponder()->resignFirstResponder();
    willMoveToSuperview(nullptr);
    notifyWindowChange(oldWindow, nullptr, false);
    parent->willRemoveSubview(this);
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [this](const std::shared_ptr<UIView>& v) { return v.get() == this; });
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    // The back pointer, the layer and the engine are brought in line before the did-move hooks
    // run, so those already see a view without a superview.
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    engine().noteRemoved(*parent, *this);
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyWindowChange(oldWindow, nullptr, true);
}

// ---- Interaction ---------------------------------------------------------------------------------

bool UIView::pointInside(const CGPoint& point, UIEvent*) const {
    return CGRectContainsPoint(bounds(), point);
}

// Returns the deepest view under the point, given in this view's coordinates. A view that is
// hidden, disabled, nearly transparent or missed by the point shuts out its whole subtree, so a
// child gets no touch where it sticks out of its parent.
std::shared_ptr<UIView> UIView::hitTest(const CGPoint& point, UIEvent* event) {
    // An alpha of 0.01 stored as a float reads back as about 0.0099999998, just under the limit;
    // the small allowance keeps such a view touchable.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 - 1e-6) return nullptr;  // alpha is a float
    if (!pointInside(point, event)) return nullptr;
    std::vector<std::shared_ptr<UIView>> subviews = subviews_;
    // Later subviews are drawn on top, so they are asked first.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        CGPoint local = (*it)->convertPointFromView(point, shared());
        if (auto hit = (*it)->hitTest(local, event)) return hit;
    }
    return shared();
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser belongs to one view at a time, so it leaves its old view before joining this
    // one; adding it again to the same view does nothing.
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->view_ = weakSelf();
    recognizer->didMoveToView(this);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    recognizers_.erase(it);
    recognizer->view_.reset();
    recognizer->didMoveToView(nullptr);
}

// Returns true when nothing inside this view is first responder any more, which includes the case
// where nothing was.
bool UIView::endEditing(bool force) {
    auto responder = UIResponder::currentFirstResponder();
    auto view = std::dynamic_pointer_cast<UIView>(responder);
    if (!view || !view->isDescendantOfView(this)) return true;
    if (view->resignFirstResponder()) return true;
    if (force) {
        // Forced: the responder gives up even if it would rather not.
        return view->UIResponder::resignFirstResponder() || !view->isFirstResponder();
    }
    return false;
}

// ---- Coordinates ---------------------------------------------------------------------------------

CGAffineTransform UIView::transformToSuperview() const {
    // bounds point p -> superview: center + T * (p - boundsCenter)
    CGRect b = bounds();
    // Measured from the centre of the bounds, so the transform turns and scales about it. With
    // bounds at (0, 50) sized 100 by 100 and centre (60, 60), the point (0, 50) becomes (-50, -50)
    // and then lands at (10, 10).
    CGAffineTransform t =
        CGAffineTransformMakeTranslation(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    t = CGAffineTransformConcat(t, transform());
    CGPoint c = center();
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(c.x, c.y));
}

// Chains the steps from this view up to and including the root's own placement, so the result is
// in screen coordinates. The order matters: the innermost step is applied first. `root`, if given,
// receives the topmost view.
CGAffineTransform UIView::transformToRoot(const UIView** root) const {
    CGAffineTransform t = CGAffineTransformIdentity;
    const UIView* v = this;
    while (v) {
        // The root's own frame maps it into the screen (a window's frame is in screen coordinates);
        // a plain root without a window is treated the same way.
        t = CGAffineTransformConcat(t, v->transformToSuperview());
        if (!v->superview_) break;
        v = v->superview_;
    }
    if (root) *root = v;
    return t;
}

CGPoint UIView::convertPointToView(const CGPoint& point, const std::shared_ptr<UIView>& view) const {
    CGAffineTransform toRoot = transformToRoot(nullptr);
    CGPoint screen = CGPointApplyAffineTransform(point, toRoot);
    if (!view) {
        // To the window: stop below the window's own placement.
        auto w = window();
        if (!w) return screen;
        return CGPointApplyAffineTransform(screen, CGAffineTransformInvert(w->transformToRoot(nullptr)));
    }
    // The screen is the common ground, so the two views need not be related, and may even be in
    // different windows.
    return CGPointApplyAffineTransform(screen, CGAffineTransformInvert(view->transformToRoot(nullptr)));
}

CGPoint UIView::convertPointFromView(const CGPoint& point, const std::shared_ptr<UIView>& view) const {
    CGPoint screen;
    if (view) {
        screen = CGPointApplyAffineTransform(point, view->transformToRoot(nullptr));
    } else {
        auto w = window();
        screen = w ? CGPointApplyAffineTransform(point, w->transformToRoot(nullptr)) : point;
    }
    return CGPointApplyAffineTransform(screen, CGAffineTransformInvert(transformToRoot(nullptr)));
}

// The result is the upright box around the converted corners, so under rotation it grows: a 10 by
// 10 square turned by 45 degrees gives a box about 14.1 wide.
CGRect UIView::convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    CGAffineTransform t = transformToRoot(nullptr);
    if (view) {
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(view->transformToRoot(nullptr)));
    } else if (auto w = window()) {
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(w->transformToRoot(nullptr)));
    }
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    CGAffineTransform t;
    if (view)
        t = view->transformToRoot(nullptr);
    else if (auto w = window())
        t = w->transformToRoot(nullptr);
    t = CGAffineTransformConcat(t, CGAffineTransformInvert(transformToRoot(nullptr)));
    return CGRectApplyAffineTransform(rect, t);
}

CGPoint UIView::convertPointToScreen(const CGPoint& point) const {
    return CGPointApplyAffineTransform(point, transformToRoot(nullptr));
}
CGPoint UIView::convertPointFromScreen(const CGPoint& point) const {
    return CGPointApplyAffineTransform(point, CGAffineTransformInvert(transformToRoot(nullptr)));
}
CGRect UIView::convertRectToScreen(const CGRect& rect) const {
    return CGRectApplyAffineTransform(rect, transformToRoot(nullptr));
}

// ---- Layout --------------------------------------------------------------------------------------

void UIView::setNeedsLayout() {
    // Only marks the view; layoutSubviews runs when a pass reaches it, so repeated calls before
    // that cost one layout.
    needsLayout_ = true;
    // What a view shows may have changed its intrinsic size without its saying so; the next pass that
    // runs for any reason reads it again (as a pass that rebuilt everything would).
    if (!engine().isPlacing(*this)) engine().noteChange(*this, LayoutEngine::IntrinsicSizeChanged, false);
    CALayer::markDisplayChanged();
}

void UIView::layoutSubviews() {}

UIView::LayoutObserverToken UIView::addLayoutSubviewsObserver(std::function<void(UIView&)> observer) {
    return engine().addObserver(std::move(observer));
}

void UIView::removeLayoutSubviewsObserver(LayoutObserverToken token) {
    engine().removeObserver(token);
}

void UIView::setLayoutSubviewsObserver(std::function<void(UIView&)> observer) {
    engine().setSetterObserver(std::move(observer));
}

// Runs layoutSubviews where it is due, parents before children, because a parent may set its
// children's frames and so mark them. Unmarked views are still walked through, since a marked one
// may lie below them.
void UIView::layoutSubtree() {
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made inside layoutSubviews survives for the
        // next round.
        needsLayout_ = false;
        layoutSubviews();
        engine().notifyObservers(*this);
    }
    // layoutSubviews and the observers may change the tree, so the walk uses a copy and skips
    // children that have left this view meanwhile.
    std::vector<std::shared_ptr<UIView>> subviews = subviews_;
    for (const auto& sub : subviews)
        if (sub->superview_ == this) sub->layoutSubtree();
}

// Starts at the root even when called on a small view, because its frame can depend on constraints
// further up and beside it.
void UIView::layoutIfNeeded() {
    UIView* root = this;
    while (root->superview_) root = root->superview_;
    auto keep = root->weak_from_this().lock();
    LayoutEngine& layout = engine();
    // A nested call must not start rounds over the whole tree again; the outer pass goes on
    // afterwards and picks up what is left.
    if (layout.passDepth() > 0) {
        // Called from inside a layout pass (e.g. a layoutSubviews): settle this subtree only.
        layout.solveIfNeeded(*root);
        layoutSubtree();
        return;
    }
    // Raises the depth that nested calls test, and must be matched by leavePass on the way out.
    // The limit of four rounds ends a layout that keeps marking itself dirty.
    layout.enterPass();
    // A layoutSubviews may change frames or constraints that others depend on; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        layout.solveIfNeeded(*root);
        root->layoutSubtree();
        if (!layout.isDirty(*root)) break;
    }
    layout.leavePass();
    layout.checkAfterPass(*root);
}

// The base answer is the present size, so sizeToFit leaves a view alone unless its class overrides
// this.
CGSize UIView::sizeThatFits(const CGSize&) {
    return bounds().size;
}

void UIView::sizeToFit() {
    CGSize size = sizeThatFits(bounds().size);
    CGRect f = frame();
    setFrame({f.origin, size});
}

// Reports no natural size on either axis, so the size of a plain view has to come from its
// constraints or its frame.
CGSize UIView::intrinsicContentSize() {
    return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

// Ignores the width; a class whose height depends on its width, such as wrapped text, has to
// override this one.
CGSize UIView::intrinsicContentSizeForWidth(CGFloat) {
    return intrinsicContentSize();
}

void UIView::invalidateIntrinsicContentSize() {
    engine().noteChange(*this, LayoutEngine::IntrinsicSizeChanged);
    // The superview is marked too, since a new size here can move the siblings.
    if (superview_) superview_->setNeedsLayout();
    setNeedsLayout();
}

float UIView::contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const {
    // The axis value is used directly as the index, so the enum's values and the order of the
    // priority arrays must stay in step.
    return hugging_[int(axis)];
}
void UIView::setContentHuggingPriority(float priority, UILayoutConstraintAxis axis) {
    hugging_[int(axis)] = priority;
    engine().noteChange(*this, LayoutEngine::IntrinsicSizeChanged);
}
float UIView::contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const {
    return compression_[int(axis)];
}
void UIView::setContentCompressionResistancePriority(float priority, UILayoutConstraintAxis axis) {
    compression_[int(axis)] = priority;
    engine().noteChange(*this, LayoutEngine::IntrinsicSizeChanged);
}

CGSize UIView::systemLayoutSizeFittingSize(const CGSize& targetSize, float horizontalPriority,
                                           float verticalPriority) {
    return engine().fittingSize(*this, targetSize, horizontalPriority, verticalPriority);
}

// ---- Constraints ---------------------------------------------------------------------------------

void UIView::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    engine().noteChange(*this, LayoutEngine::ConstraintsChanged);
    setNeedsLayout();
}

void UIView::updateConstraintsIfNeeded() {
    if (!needsUpdateConstraints_) return;
    // Cleared first, so that updateConstraints can ask for another update without the request
    // being lost.
    needsUpdateConstraints_ = false;
    updateConstraints();
}

// Runs the block at once and installs only after it returns, so constraints still being described
// do not reach the view. The block must not be empty, as it is called without a check. The update
// and remake versions differ only in the maker's mode.
void UIView::makeConstraints(const std::function<void(ConstraintMaker&)>& block) {
    ConstraintMaker maker(*this, ConstraintMaker::Mode::Make);
    block(maker);
    maker.install();
}
void UIView::updateConstraints(const std::function<void(ConstraintMaker&)>& block) {
    ConstraintMaker maker(*this, ConstraintMaker::Mode::Update);
    block(maker);
    maker.install();
}
void UIView::remakeConstraints(const std::function<void(ConstraintMaker&)>& block) {
    ConstraintMaker maker(*this, ConstraintMaker::Mode::Remake);
    block(maker);
    maker.install();
}

// From the first constraint on, autoresizing passes this view by; once the last is removed it
// applies again if a mask is set. Duplicates are not filtered, and removeConstraint takes out one
// entry per call.
void UIView::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    constraints_.push_back(constraint);
    engine().noteChange(*this, LayoutEngine::ConstraintsChanged);
    setNeedsLayout();
    if (superview_) superview_->setNeedsLayout();
}

void UIView::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end()) return;
    constraints_.erase(it);
    engine().noteChange(*this, LayoutEngine::ConstraintsChanged);
    setNeedsLayout();
}

void UIView::removeAllConstraints() {
    // With nothing to remove, the engine is spared a change that would make it solve again.
    if (constraints_.empty()) return;
    constraints_.clear();
    engine().noteChange(*this, LayoutEngine::ConstraintsChanged);
    setNeedsLayout();
}

// ---- Drawing -------------------------------------------------------------------------------------

void UIView::drawLayerContent(CGContextRef context) {
    // Makes the layer's context the current one, so drawing calls in drawRect that take no context
    // reach it. Push and pop must stay paired, or later drawing would go to the wrong context.
    UIGraphicsPushContext(context);
    drawRect(bounds());
    UIGraphicsPopContext();
}

// Draws the view and its subtree into the current context, stretched to fill `rect`; false means
// there is no current context. Bounds of 100 by 50 drawn into 200 by 200 are scaled by 2 across
// and 4 down.
bool UIView::drawViewHierarchyInRect(const CGRect& rect, bool) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return false;
    // Settles pending layout first, so the picture shows up-to-date frames, and so the bounds are
    // read only after it.
    layoutIfNeeded();
    CGRect b = bounds();
    CGContextSaveGState(context);
    // Read these steps from last to first, as points pass through them: the bounds origin goes to
    // zero, the size is scaled, and the result moves to the target's origin. An empty side skips
    // the scaling, which would divide by zero.
    CGContextTranslateCTM(context, rect.origin.x, rect.origin.y);
    if (b.size.width > 0 && b.size.height > 0)
        CGContextScaleCTM(context, rect.size.width / b.size.width, rect.size.height / b.size.height);
    CGContextTranslateCTM(context, -b.origin.x, -b.origin.y);
    // Draw the view's own layer without its placement in the superview.
    CGAffineTransform saved = layer_->affineTransform();
    CGPoint position = layer_->position();
    layer_->transform_ = CGAffineTransformIdentity;
    // With no transform and its position at the centre of its bounds, the layer's frame equals its
    // bounds, which is what the translation above expects. Both values are put back after
    // rendering, so nothing must return in between.
    layer_->position_ = {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    layer_->renderInContext(context);
    layer_->transform_ = saved;
    layer_->position_ = position;
    CGContextRestoreGState(context);
    return true;
}

namespace {
// A view that shows a fixed image of another view.
class SnapshotView : public UIView {
public:
    SnapshotView(const CGRect& frame, std::shared_ptr<UIImage> image)
        : UIView(frame), image_(std::move(image)) {}
    void drawRect(const CGRect& rect) override {
        if (image_) image_->drawInRect(rect);
    }

private:
    std::shared_ptr<UIImage> image_;
};
}  // namespace

std::shared_ptr<UIView> UIView::snapshotViewAfterScreenUpdates(bool afterUpdates) {
    CGRect b = bounds();
    // A scale of 0 means the screen's own scale. The image context begun here is ended by the call
    // that fetches the image, so the two must stay paired.
    UIGraphicsBeginImageContextWithOptions(b.size, false, 0);
    drawViewHierarchyInRect({{0, 0}, b.size}, afterUpdates);
    auto image = UIGraphicsGetImageAndEndImageContext();
    return std::make_shared<SnapshotView>(frame(), image);
}

// ---- Animation -----------------------------------------------------------------------------------

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, UIViewAnimationOptionNone, animations, std::move(completion));
}

// Applies the changes immediately, without waiting for the delay, so model values are final when
// this returns. Only the completion is timed, and the options have no effect.
void UIView::animateWithDuration(double duration, double delay, unsigned,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    if (animations) animations();
    if (!completion) return;
    // Negative and NaN times count as 0. A duration of 0.3 with a delay of 0.1 calls the
    // completion after 0.4 seconds, from the main queue and with true.
    double total =
        std::max(0.0, std::isnan(duration) ? 0.0 : duration) + std::max(0.0, std::isnan(delay) ? 0.0 : delay);
    DispatchQueue::main()->after(total, [completion = std::move(completion)] { completion(true); });
}

void UIView::animateWithDuration(double duration, double delay, double, double, unsigned options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    // The two values between the delay and the options are not used, so the timing is that of the
    // plain version.
    animateWithDuration(duration, delay, options, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&, double duration, unsigned options,
                                const std::function<void()>& animations,
                                std::function<void(bool)> completion) {
    // The view is not used; the changes are applied at once, like those of an animation without
    // delay.
    animateWithDuration(duration, 0, options, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& block) {
    if (block) block();
}

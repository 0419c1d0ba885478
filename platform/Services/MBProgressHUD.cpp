/*
 * Lays a clear view over the host and stacks an indicator, a main label and a details label in a
 * dark panel at its centre. The text, mode and custom view setters store their value and ask for a
 * layout; layoutSubviews then measures the parts, sizes the panel around them and places them from
 * the top down. Both forms of hide lead to done, which handles removal and the completion block
 * once for each show. No list of open HUDs is kept: the static helpers search the host's subviews
 * and go by hiding_.
 */
#include "MBProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "CAShapeLayer.h"
#include "Dispatch.h"
#include "UIBezierPath.h"
#include "UIFont.h"

namespace {

// The space inside the panel on each side; layoutSubviews also keeps at least this much outside it
// to the left and right when it limits the text width.
constexpr CGFloat kMargin = 20;
constexpr CGFloat kPadding = 4;
constexpr CGFloat kSpinnerSide = 37;

// The spinner: three quarters of a white ring. Drawn still; the HUD's message is what matters on a
// screenshot, and a still frame keeps screenshots stable.
std::shared_ptr<UIView> makeSpinner() {
    auto view = UIView::create(CGRectMake(0, 0, kSpinnerSide, kSpinnerSide));
    auto ring = CAShapeLayer::layer();
    ring->setFrame(CGRectMake(0, 0, kSpinnerSide, kSpinnerSide));
    // The stroke is centred on the path, so radius 15.5 and line width 3 reach 17 from the centre,
    // inside the half side of 18.5. The arc runs from the right through bottom and left to the
    // top, leaving the upper right quarter open.
    ring->setPath(UIBezierPath::bezierPathWithArcCenter(CGPointMake(kSpinnerSide / 2, kSpinnerSide / 2),
                                                        kSpinnerSide / 2 - 3, 0, 1.5 * M_PI, true)
                      ->CGPath());
    // A shape layer fills with black by default, which would turn the ring into a dark disc.
    ring->setFillColor(nullptr);
    ring->setStrokeColor(UIColor::whiteColor());
    ring->setLineWidth(3);
    ring->setLineCap(CALineCap::Round);
    view->layer()->addSublayer(ring);
    view->setUserInteractionEnabled(false);
    return view;
}

// An empty text gives zero size, which layoutSubviews takes as "no such line". Sizes are rounded
// up so that the text is not cut by a fraction of a point: 100.2 becomes 101, but never more than
// maxWidth.
CGSize labelSize(const std::shared_ptr<UILabel>& label, CGFloat maxWidth) {
    if (label->text().empty()) return CGSizeZero;
    CGSize size = label->sizeThatFits(CGSizeMake(maxWidth, 100000));
    return CGSizeMake(std::min(std::ceil(size.width), maxWidth), std::ceil(size.height));
}

}  // namespace

MBProgressHUD::MBProgressHUD(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    panel_ = UIView::create();
    panel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
    panel_->layer()->setCornerRadius(10);
    panel_->setUserInteractionEnabled(false);
    addSubview(panel_);

    label_ = UILabel::create();
    label_->setFont(UIFont::boldSystemFontOfSize(16));
    label_->setTextColor(UIColor::whiteColor());
    label_->setTextAlignment(NSTextAlignment::Center);
    label_->setNumberOfLines(1);
    panel_->addSubview(label_);

    detailsLabel_ = UILabel::create();
    detailsLabel_->setFont(UIFont::boldSystemFontOfSize(12));
    detailsLabel_->setTextColor(UIColor::whiteColor());
    detailsLabel_->setTextAlignment(NSTextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    panel_->addSubview(detailsLabel_);

    // Needs panel_, since the first spinner is added to it here.
    updateIndicators();
}

std::shared_ptr<MBProgressHUD> MBProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view,
                                                             bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<MBProgressHUD>(view->bounds());
    // Keeps the HUD covering the host when the host changes size.
    hud->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

// Searches from the last subview, the newest. A HUD that is still fading out is skipped, so with A
// and then B added, a first hideHUDForView takes B and a second one takes A.
std::shared_ptr<MBProgressHUD> MBProgressHUD::HUDForView(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto hud = std::dynamic_pointer_cast<MBProgressHUD>(*it);
        if (hud && !hud->isHiding()) return hud;
    }
    return nullptr;
}

bool MBProgressHUD::hideHUDForView(const std::shared_ptr<UIView>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    // Must come before hide: without animation, done runs inside that call and reads the flag.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

const std::string& MBProgressHUD::bundleName() {
    static const std::string name = "MBProgressHUD.bundle";
    return name;
}

void MBProgressHUD::setMode(MBProgressHUDMode mode) {
    mode_ = mode;
    updateIndicators();
}

std::string MBProgressHUD::labelText() const {
    return label_->text();
}

void MBProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

std::string MBProgressHUD::detailsLabelText() const {
    return detailsLabel_->text();
}

void MBProgressHUD::setDetailsLabelText(const std::string& text) {
    detailsLabel_->setText(text);
    setNeedsLayout();
}

// The view is kept in any mode but shown only in custom-view mode. As setMode rebuilds the
// indicator too, the two setters may be called in either order.
void MBProgressHUD::setCustomView(std::shared_ptr<UIView> view) {
    customView_ = std::move(view);
    updateIndicators();
}

void MBProgressHUD::setDimBackground(bool dim) {
    dimBackground_ = dim;
    setBackgroundColor(dim ? UIColor::colorWithWhite(0, 0.4) : UIColor::clearColor());
}

// Drops the old indicator and picks one for the mode. Text mode, or custom-view mode without a
// view, leaves indicator_ null, and layoutSubviews then gives it no room.
void MBProgressHUD::updateIndicators() {
    if (indicator_) indicator_->removeFromSuperview();
    indicator_ = nullptr;
    if (mode_ == MBProgressHUDMode::Indeterminate)
        indicator_ = makeSpinner();
    else if (mode_ == MBProgressHUDMode::CustomView)
        indicator_ = customView_;
    if (indicator_) panel_->addSubview(indicator_);
    setNeedsLayout();
}

void MBProgressHUD::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect bounds = this->bounds();
    // Two margins inside the panel and two outside: a 320 wide host leaves 240 for text.
    CGFloat maxWidth = std::max<CGFloat>(0, bounds.size.width - 4 * kMargin);
    CGSize indicatorSize = indicator_ ? indicator_->bounds().size : CGSizeZero;
    // A custom view that came without a size is asked to size itself; one with a size keeps it.
    if (indicator_ && indicatorSize == CGSizeZero) {
        indicator_->sizeToFit();
        indicatorSize = indicator_->bounds().size;
    }
    CGSize main = labelSize(label_, maxWidth);
    CGSize details = labelSize(detailsLabel_, maxWidth);

    CGFloat width = std::max({indicatorSize.width, main.width, details.width});
    CGFloat height = indicatorSize.height;
    // Padding is added only below something already counted, so a lone label gets no gap above it.
    if (main.height > 0) height += (height > 0 ? kPadding : 0) + main.height;
    if (details.height > 0) height += (height > 0 ? kPadding : 0) + details.height;
    // With the 37 point spinner and a 60 x 20 label, the content is 60 x 61 and the panel 100 x
    // 101, widened to 101 x 101.
    CGSize panelSize = CGSizeMake(width + 2 * kMargin, height + 2 * kMargin);
    panelSize.width = std::max(panelSize.width, panelSize.height);  // never narrower than tall
    panel_->setFrame(CGRectMake(std::round((bounds.size.width - panelSize.width) / 2),
                                std::round((bounds.size.height - panelSize.height) / 2), panelSize.width,
                                panelSize.height));

    CGFloat y = kMargin;
    // Skips the same parts that the height sum left out, without moving y, so the stack fills the
    // panel exactly between its margins.
    auto place = [&](const std::shared_ptr<UIView>& view, CGSize size) {
        if (!view || size.height <= 0) return;
        view->setFrame(
            CGRectMake(std::round((panelSize.width - size.width) / 2), y, size.width, size.height));
        y += size.height + kPadding;
    };
    place(indicator_, indicatorSize);
    place(label_, main);
    place(detailsLabel_, details);
    // A skipped label still has the frame of an earlier layout, so it is hidden.
    label_->setHidden(main.height <= 0);
    detailsLabel_->setHidden(details.height <= 0);
}

// Clears both flags, so that a HUD that was hidden can be shown and hidden again.
void MBProgressHUD::show(bool animated) {
    hiding_ = false;
    finished_ = false;
    if (animated) {
        setAlpha(0);
        UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void MBProgressHUD::hide(bool animated) {
    if (hiding_) return;
    hiding_ = true;
    if (animated) {
        // The strong reference in the completion keeps the HUD alive until done has run, even if
        // its host drops it during the fade.
        auto self = std::static_pointer_cast<MBProgressHUD>(shared());
        UIView::animateWithDuration(
            kFadeDuration, [this] { setAlpha(0); }, [self](bool) { self->done(); });
    } else {
        setAlpha(0);
        done();
    }
}

void MBProgressHUD::hide(bool animated, double delay) {
    // A weak reference, so a waiting hide neither keeps the HUD alive nor acts on one that is
    // gone.
    std::weak_ptr<MBProgressHUD> weak = std::static_pointer_cast<MBProgressHUD>(shared());
    DispatchQueue::main()->after(delay, [weak, animated] {
        if (auto hud = weak.lock()) hud->hide(animated);
    });
}

void MBProgressHUD::done() {
    if (finished_) return;
    finished_ = true;
    if (removeFromSuperViewOnHide_) removeFromSuperview();
    // Runs after the removal, and from a copy, so the block may itself set another completion
    // block.
    if (auto block = completionBlock_) block();
}

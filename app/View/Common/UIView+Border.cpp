/*
 * Keeps the border and edge-line layers of views in a table outside the views themselves. The
 * setters create a layer, or take the caller's, and put it in the view's slot; it has no place on
 * screen yet. The layout observer, installed along with the first table entry, then runs
 * customLayoutSubviews, which computes each layer's frame from the view's current size and
 * attaches it to the view's layer. setBorderWithColor stands apart: it attaches its layer at once
 * and records nothing. The table is shared by all views and has no lock.
 */
#include <map>
#include <mutex>

#include "UIView+Border.h"

namespace {

// A null slot means that line is not set, and the layout pass skips it.
struct Lines {
    std::shared_ptr<CALayer> around;
    std::shared_ptr<LineLayer> top, bottom, right, left;
};

// The weak key keeps no view alive. owner_less orders by ownership, not address, so a key holds
// its place after its view dies and a new view at the same address is not taken for the old one.
std::map<std::weak_ptr<UIResponder>, Lines, std::owner_less<>>& table() {
    static std::map<std::weak_ptr<UIResponder>, Lines, std::owner_less<>> lines;
    return lines;
}

// The hook after every view's layout pass is installed with the first line: before that no view has
// lines, so nothing is missed.
Lines& linesOf(UIView& view) {
    static std::once_flag once;
    std::call_once(once,
                   [] { UIView::setLayoutSubviewsObserver([](UIView& v) { customLayoutSubviews(v); }); });
    auto& lines = table();
    // Entries of dead views go here, when a line is next set on some view, not at the moment the
    // view dies.
    std::erase_if(lines, [](const auto& entry) { return entry.first.expired(); });
    // Creates an empty entry on first use. The view must already be owned by a shared_ptr, since
    // weak_from_this is empty before that, for instance in a constructor.
    return lines[view.weak_from_this()];
}

// Looks up without creating, so reading a line or laying out a view that has none leaves the table
// unchanged.
Lines* findLines(UIView& view) {
    auto& lines = table();
    if (lines.empty()) return nullptr;
    auto it = lines.find(view.weak_from_this());
    return it == lines.end() ? nullptr : &it->second;
}

// `first` is the left or top end, `second` the right or bottom end. The frame is left to the
// layout pass because the length depends on the view's size.
std::shared_ptr<LineLayer> makeLine(const std::shared_ptr<UIColor>& color, CGFloat width, CGFloat first,
                                    CGFloat second) {
    auto line = std::make_shared<LineLayer>();
    line->setBackgroundColor(color);
    line->setLineWidth(width);
    line->setFirstMargin(first);
    line->setSecondMargin(second);
    return line;
}

template <class T>
void replace(std::shared_ptr<T>& slot, std::shared_ptr<T> layer) {
    // The old layer must be detached before its slot is overwritten, or it would stay drawn with
    // nothing here left to remove it. Setting the same layer again leaves it attached.
    if (slot && slot != layer) slot->removeFromSuperlayer();
    slot = std::move(layer);
}

}  // namespace

// Draws a full border but pushes three of its sides 1 point outside the view, where clipping cuts
// them off. For side 1 on a 100 by 40 view the frame is (-1, 0, 102, 41): left, right and bottom
// fall outside and the top stays. This holds for widths up to 1, the size of the overhang.
void setBorderWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat width, long side) {
    view.setClipsToBounds(true);
    auto layer = CALayer::layer();
    layer->setBorderColor(color);
    layer->setBorderWidth(width);
    CGFloat W = view.frame().size.width, H = view.frame().size.height;
    CGRect frame = CGRectZero;
    switch (side) {
        case 1:
            frame = CGRectMake(-1, 0, W + 2, H + 1);
            break;
        case 2:
            frame = CGRectMake(0, -1, W + 1, H + 2);
            break;
        case 3:
            frame = CGRectMake(-1, -1, W + 1, H + 2);
            break;
        case 4:
            frame = CGRectMake(-1, -1, W + 2, H + 1);
            break;
        default:
            break;
    }
    layer->setFrame(frame);
    // Nothing is replaced: a second call puts another layer on top of the first.
    view.layer()->addSublayer(layer);
}

void setAroundBorderWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat width) {
    auto layer = CALayer::layer();
    layer->setBorderColor(color);
    layer->setBorderWidth(width);
    replace(linesOf(view).around, std::move(layer));
}

void setTopLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                         CGFloat rightMargin, CGFloat leftMargin) {
    replace(linesOf(view).top, makeLine(color, lineWidth, rightMargin, leftMargin));
}

void setBottomLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                            CGFloat rightMargin, CGFloat leftMargin) {
    replace(linesOf(view).bottom, makeLine(color, lineWidth, rightMargin, leftMargin));
}

void setRightLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                           CGFloat topMargin, CGFloat bottomMargin) {
    replace(linesOf(view).right, makeLine(color, lineWidth, topMargin, bottomMargin));
}

void setLeftLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                          CGFloat topMargin, CGFloat bottomMargin) {
    replace(linesOf(view).left, makeLine(color, lineWidth, topMargin, bottomMargin));
}

// This getter and the four below answer nullptr both for a view without an entry and for one whose
// slot is empty.
std::shared_ptr<CALayer> aroundLayer(UIView& view) {
    auto* lines = findLines(view);
    return lines ? lines->around : nullptr;
}
std::shared_ptr<LineLayer> topLineLayer(UIView& view) {
    auto* lines = findLines(view);
    return lines ? lines->top : nullptr;
}
std::shared_ptr<LineLayer> bottomLineLayer(UIView& view) {
    auto* lines = findLines(view);
    return lines ? lines->bottom : nullptr;
}
std::shared_ptr<LineLayer> rightLineLayer(UIView& view) {
    auto* lines = findLines(view);
    return lines ? lines->right : nullptr;
}
std::shared_ptr<LineLayer> leftLineLayer(UIView& view) {
    auto* lines = findLines(view);
    return lines ? lines->left : nullptr;
}
// Here and in the four setters below, a null layer takes the line away.
void setAroundLayer(UIView& view, std::shared_ptr<CALayer> layer) {
    replace(linesOf(view).around, std::move(layer));
}
void setTopLineLayer(UIView& view, std::shared_ptr<LineLayer> layer) {
    replace(linesOf(view).top, std::move(layer));
}
void setBottomLineLayer(UIView& view, std::shared_ptr<LineLayer> layer) {
    replace(linesOf(view).bottom, std::move(layer));
}
void setRightLineLayer(UIView& view, std::shared_ptr<LineLayer> layer) {
    replace(linesOf(view).right, std::move(layer));
}
void setLeftLineLayer(UIView& view, std::shared_ptr<LineLayer> layer) {
    replace(linesOf(view).left, std::move(layer));
}

void customLayoutSubviews(UIView& view) {
    Lines* lines = findLines(view);
    if (!lines) return;
    CGFloat W = view.frame().size.width, H = view.frame().size.height;
    auto& host = view.layer();
    auto putOnTop = [&](const std::shared_ptr<CALayer>& layer, const CGRect& frame) {
        // Taking the layer out and adding it again moves it above sublayers added since the last
        // pass, such as those of new subviews.
        layer->removeFromSuperlayer();
        host->addSublayer(layer);
        layer->setFrame(frame);
    };
    if (lines->around) {
        // Grows the frame by half the border on each side, so the stroke is centred on the view's
        // edge: with b = 2 on a 100 by 40 view it is (-1, -1, 102, 42).
        CGFloat b = lines->around->borderWidth();
        putOnTop(lines->around, CGRectMake(-b / 2, -b / 2, W + b, H + b));
    }
    // For W = 320, margins 10 and 20 and line width 1, the frame is (10, 0, 290, 1).
    if (auto& l = lines->top)
        putOnTop(l,
                 CGRectMake(l->firstMargin(), 0, W - l->firstMargin() - l->secondMargin(), l->lineWidth()));
    // Measured up from H, so the line lies inside the view: at height 44 and width 1 it starts at
    // y = 43.
    if (auto& l = lines->bottom)
        putOnTop(l, CGRectMake(l->firstMargin(), H - l->lineWidth(), W - l->firstMargin() - l->secondMargin(),
                               l->lineWidth()));
    // For H = 100, margins 10 and 20 and line width 1, the frame is (0, 10, 1, 70).
    if (auto& l = lines->right)
        putOnTop(l,
                 CGRectMake(0, l->firstMargin(), l->lineWidth(), H - l->firstMargin() - l->secondMargin()));
    if (auto& l = lines->left)
        putOnTop(l, CGRectMake(W - l->lineWidth(), l->firstMargin(), l->lineWidth(),
                               H - l->firstMargin() - l->secondMargin()));
}

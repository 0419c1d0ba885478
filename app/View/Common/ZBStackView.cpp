/*
 * Lays out a list of views in a row or column through constraints. setContainViews() clears the
 * old content and calls updateLayout(), which chains the views from one edge to the other. In the
 * equalWidth style the views share one size along the chain; otherwise spacer views of equal size
 * go between them.
 */
#include "ZBStackView.h"

#include "ConstraintMaker.h"

ZBStackView::ZBStackView(const CGRect& frame) : UIView(frame) {}

// Only stores the margins; they take effect at the next updateLayout().
void ZBStackView::setContentEdge(const UIEdgeInsets& insets) {
    contentEdge_ = insets;
    topMargin_ = insets.top;
    leftMargin_ = insets.left;
    bottomMargin_ = insets.bottom;
    rightMargin_ = insets.right;
}

void ZBStackView::setContainViews(const std::vector<std::shared_ptr<UIView>>& views) {
    containViews_ = views;
    // Every subview goes, not only the previously contained ones: the layout owns this view's content.
    // Their constraints to this view and to each other go with them, as a view's constraints to its old
    // superview do on the platform, so a view can be laid out again; constraints of their own stay.
    const auto current = subviews();
    // This pass must finish before any view is removed: the test below compares superviews, and a
    // sibling already taken out would no longer be recognised. A constraint without a second item,
    // such as a fixed width of 80, stays.
    for (const auto& view : current) {
        const auto installed = view->installedConstraints();
        for (const auto& constraint : installed) {
            const auto other = constraint->secondItem();
            if (!other) continue;
            const bool tiesIntoLayout = other.get() == this || other->superviewPointer() == this;
            if (tiesIntoLayout) view->removeConstraint(constraint);
        }
    }
    for (const auto& view : current) view->removeFromSuperview();
    updateLayout();
}

// Adds constraints without removing earlier ones, so the old content must be cleared first, as
// setContainViews() does.
void ZBStackView::updateLayout() {
    const std::size_t n = containViews_.size();
    if (n == 0) return;
    auto self = shared();
    if (n == 1) {
        const auto& view = containViews_.front();
        addSubview(view);
        view->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(self, Attribute::Left).offset(leftMargin_);
            // Right and bottom offsets are negated to point inwards: a margin of 10 becomes -10.
            make.right().equalTo(self, Attribute::Right).offset(-rightMargin_);
            make.top().equalTo(self, Attribute::Top).offset(topMargin_);
            make.bottom().equalTo(self, Attribute::Bottom).offset(-bottomMargin_);
        });
        return;
    }

    layoutContentViews_.clear();
    spaceViews_.clear();
    const bool equalWidth = style_ == LayoutStyle::equalWidth;
    for (std::size_t i = 0; i < n; ++i) {
        // Three views A, B, C become A, spacer, B, spacer, C, so n views give 2n - 1 elements.
        if (i > 0 && !equalWidth) {
            auto spacer = UIView::create();
            spaceViews_.push_back(spacer);
            layoutContentViews_.push_back(spacer);
        }
        layoutContentViews_.push_back(containViews_[i]);
    }

    const bool horizontal = direction_ == DirectionStyle::Horizontal;
    // In a row of the equalMargin style the elements touch and only the spacers separate the content.
    const CGFloat gap = horizontal && !equalWidth ? 0 : space_;
    const std::size_t m = layoutContentViews_.size();
    for (std::size_t i = 0; i < m; ++i) {
        const auto& element = layoutContentViews_[i];
        addSubview(element);
        const std::shared_ptr<UIView> previous = i > 0 ? layoutContentViews_[i - 1] : nullptr;
        element->makeConstraints([&](ConstraintMaker& make) {
            if (horizontal) {
                make.top().equalTo(self, Attribute::Top).offset(topMargin_);
                make.bottom().equalTo(self, Attribute::Bottom).offset(-bottomMargin_);
                if (!previous) {
                    make.left().equalTo(self, Attribute::Left).offset(leftMargin_);
                    return;
                }
                make.left().equalTo(previous, Attribute::Trailing).offset(gap);
                // In a row 310 wide with margins of 10 and a space of 10, three views get (310 -
                // 20 - 20) / 3 = 90 each.
                if (equalWidth) make.width().equalTo(previous, Attribute::Width);
                // Pinning the last element closes the chain, which is what gives the shared sizes
                // or spacers a definite value. The first element returned earlier, but it is never
                // the last, as there are at least two here.
                if (i == m - 1) make.right().equalTo(self, Attribute::Right).offset(-rightMargin_);
            } else {
                make.left().equalTo(self, Attribute::Left).offset(leftMargin_);
                make.right().equalTo(self, Attribute::Right).offset(-rightMargin_);
                if (!previous) {
                    make.top().equalTo(self, Attribute::Top).offset(topMargin_);
                    return;
                }
                make.top().equalTo(previous, Attribute::Bottom).offset(gap);
                if (equalWidth) make.height().equalTo(previous, Attribute::Height);
                if (i == m - 1) make.bottom().equalTo(self, Attribute::Bottom).offset(-bottomMargin_);
            }
        });
    }
    // Tying every spacer to the first splits the free room evenly: a row 320 wide with margins of
    // 10 and three views of 60 leaves 120, so 60 for each of two spacers. With fewer than two
    // spacers the loop does nothing.
    for (std::size_t k = 1; k < spaceViews_.size(); ++k) {
        const auto& first = spaceViews_.front();
        spaceViews_[k]->makeConstraints([&](ConstraintMaker& make) {
            if (horizontal)
                make.width().equalTo(first, Attribute::Width);
            else
                make.height().equalTo(first, Attribute::Height);
        });
    }
}

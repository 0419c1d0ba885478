/*
 * Collects layout rules written as chains of calls and turns them into LayoutConstraint objects on
 * one view. A chain lists attributes, names a relation with its target, and may then adjust the
 * constant, multiplier or priority. These calls only store values; nothing reaches the view until
 * install() runs. It expands the stored descriptions first and only then adds, replaces or updates
 * constraints, depending on the mode. The distribution functions at the end use the same chains to
 * line up views inside their nearest common superview.
 */
#include "ConstraintMaker.h"

#include <algorithm>
#include <set>

#include "Log.h"
#include "UIView.h"

// ---- ConstraintDescription -----------------------------------------------------------------------

ConstraintDescription& ConstraintDescription::attribute(Attribute a) {
    // A set target marks the end of the attribute list. A null view leaves the target at None, so
    // attributes are still accepted after it.
    if (target_ != Target::None) {
        QLOG_WARN("constraint builder: an attribute after the relation is ignored");
        return *this;
    }
    attributes_.push_back(a);
    return *this;
}

// Relation and target change together, so the last call wins. Values stored by a replaced call
// stay behind, but install() reads only those that belong to the final target.
ConstraintDescription& ConstraintDescription::relate(Relation relation, Target target) {
    if (target_ != Target::None) QLOG_WARN("constraint builder: a second relation replaces the first");
    relation_ = relation;
    target_ = target;
    return *this;
}

ConstraintDescription& ConstraintDescription::equalTo(const std::shared_ptr<UIView>& view,
                                                      Attribute attribute) {
    view_ = view;
    viewAttribute_ = attribute;
    // A null view becomes Target::None, which makes install() skip the whole description with a
    // warning instead of dereferencing it.
    return relate(Relation::Equal, view ? Target::View : Target::None);
}
ConstraintDescription& ConstraintDescription::equalTo(CGFloat value) {
    value_ = value;
    return relate(Relation::Equal, Target::Value);
}
ConstraintDescription& ConstraintDescription::equalTo(CGSize size) {
    size_ = size;
    return relate(Relation::Equal, Target::Size);
}
ConstraintDescription& ConstraintDescription::equalTo(CGPoint point) {
    point_ = point;
    return relate(Relation::Equal, Target::Point);
}
ConstraintDescription& ConstraintDescription::equalTo(UIEdgeInsets insets) {
    targetInsets_ = insets;
    return relate(Relation::Equal, Target::Insets);
}
ConstraintDescription& ConstraintDescription::lessThanOrEqualTo(const std::shared_ptr<UIView>& view,
                                                                Attribute attribute) {
    view_ = view;
    viewAttribute_ = attribute;
    return relate(Relation::LessThanOrEqual, view ? Target::View : Target::None);
}
ConstraintDescription& ConstraintDescription::lessThanOrEqualTo(CGFloat value) {
    value_ = value;
    return relate(Relation::LessThanOrEqual, Target::Value);
}
ConstraintDescription& ConstraintDescription::greaterThanOrEqualTo(const std::shared_ptr<UIView>& view,
                                                                   Attribute attribute) {
    view_ = view;
    viewAttribute_ = attribute;
    return relate(Relation::GreaterThanOrEqual, view ? Target::View : Target::None);
}
ConstraintDescription& ConstraintDescription::greaterThanOrEqualTo(CGFloat value) {
    value_ = value;
    return relate(Relation::GreaterThanOrEqual, Target::Value);
}

ConstraintDescription& ConstraintDescription::offset(CGFloat value) {
    offset_ = value;
    return *this;
}
ConstraintDescription& ConstraintDescription::insets(UIEdgeInsets insets) {
    insets_ = insets;
    return *this;
}
// The same positive number serves all four edges because insetFor() flips the sign for right and
// bottom.
ConstraintDescription& ConstraintDescription::inset(CGFloat value) {
    return insets({value, value, value, value});
}
ConstraintDescription& ConstraintDescription::sizeOffset(CGSize offset) {
    sizeOffset_ = offset;
    return *this;
}
ConstraintDescription& ConstraintDescription::centerOffset(CGPoint offset) {
    centerOffset_ = offset;
    return *this;
}
ConstraintDescription& ConstraintDescription::multipliedBy(CGFloat multiplier) {
    multiplier_ = multiplier;
    return *this;
}
// Shares one field with multipliedBy(), so the later call replaces the earlier: multipliedBy(2)
// then dividedBy(4) leaves 0.25, not 0.5. A zero divider keeps the multiplier already set.
ConstraintDescription& ConstraintDescription::dividedBy(CGFloat divider) {
    if (divider == 0) {
        QLOG_WARN("constraint builder: dividedBy(0) ignored");
        return *this;
    }
    multiplier_ = 1.0 / divider;
    return *this;
}
ConstraintDescription& ConstraintDescription::priority(float priority) {
    // Out-of-range priorities are pulled to the nearest limit: 0 becomes 1 and 2000 becomes 1000.
    priority_ = std::clamp(priority, 1.0f, 1000.0f);
    return *this;
}

// ---- ConstraintMaker -----------------------------------------------------------------------------

ConstraintDescription& ConstraintMaker::add(std::vector<Attribute> attributes) {
    // The description is stored before the reference is returned, so later calls in the chain edit
    // the very entry that install() will read.
    descriptions_.emplace_back();
    descriptions_.back().attributes_ = std::move(attributes);
    return descriptions_.back();
}

namespace {

bool isSizeAttribute(Attribute a) {
    return a == Attribute::Width || a == Attribute::Height;
}

// Converts an inset, positive towards the inside, into a constant for one edge. Right and bottom
// are negated because coordinates grow rightwards and downwards: an inset of 10 gives +10 on the
// left and -10 on the right. Sizes and centres get 0, so insets leave them alone.
CGFloat insetFor(Attribute a, const UIEdgeInsets& i) {
    switch (a) {
        case Attribute::Left:
        case Attribute::Leading:
            return i.left;
        case Attribute::Top:
            return i.top;
        case Attribute::Right:
        case Attribute::Trailing:
            return -i.right;
        case Attribute::Bottom:
            return -i.bottom;
        default:
            return 0;
    }
}

}  // namespace

void ConstraintMaker::install() {
    auto self = view_.shared();
    // Constraints are gathered here before the view is touched, so the three modes below share one
    // expansion step.
    std::vector<std::shared_ptr<LayoutConstraint>> made;
    for (const auto& d : descriptions_) {
        if (d.target_ == ConstraintDescription::Target::None) {
            QLOG_WARN(
                "constraint builder: an attribute without equalTo/lessThanOrEqualTo/greaterThanOrEqualTo, or "
                "with a null view, is ignored");
            continue;
        }
        // One description yields up to one constraint per attribute, all with the same relation,
        // multiplier and priority.
        for (Attribute a : d.attributes_) {
            std::shared_ptr<UIView> second;
            Attribute secondAttribute = a;
            CGFloat constant = 0;
            using T = ConstraintDescription::Target;
            switch (d.target_) {
                case T::View:
                    second = d.view_;
                    // Without an explicit attribute the view is matched on the same one, so left
                    // against a view means that view's left.
                    if (d.viewAttribute_ != Attribute::NotAnAttribute) secondAttribute = d.viewAttribute_;
                    break;
                case T::Value:
                    constant = d.value_;
                    break;
                case T::Size:
                    constant = a == Attribute::Width    ? d.size_.width
                               : a == Attribute::Height ? d.size_.height
                                                        : 0;
                    break;
                case T::Point:
                    constant = a == Attribute::CenterX || a == Attribute::Left ? d.point_.x : d.point_.y;
                    break;
                case T::Insets:
                    constant = insetFor(a, d.targetInsets_);
                    break;
                case T::None:
                    break;
            }
            // Widths and heights can stand alone as plain numbers, but a position needs something
            // to be measured from. For example, left equal to 10 becomes the superview's left plus
            // 10. Only this attribute is skipped when there is no superview; sizes in the same
            // description still go through.
            if (!second && !isSizeAttribute(a)) {
                // A number on a position is measured from the same edge of the superview.
                second = self->superview();
                if (!second) {
                    QLOG_WARN(
                        "constraint builder: a position constant needs a superview; add the view first");
                    continue;
                }
            }
            // Adjustments add up on top of the target's own constant. With an inset of 10 and an
            // offset of 2, left gets 12 and right gets -8, since the offset is not mirrored as the
            // inset is.
            constant += d.offset_ + insetFor(a, d.insets_);
            if (a == Attribute::Width) constant += d.sizeOffset_.width;
            if (a == Attribute::Height) constant += d.sizeOffset_.height;
            if (a == Attribute::CenterX) constant += d.centerOffset_.x;
            if (a == Attribute::CenterY) constant += d.centerOffset_.y;
            made.push_back(std::make_shared<LayoutConstraint>(self, a, d.relation_, second, secondAttribute,
                                                              d.multiplier_, constant, d.priority_));
        }
    }
    if (mode_ == Mode::Remake) {
        // The old constraints go even if every new description was skipped, which leaves the view
        // with none.
        view_.removeAllConstraints();
        for (const auto& c : made) view_.addConstraint(c);
    } else if (mode_ == Mode::Update) {
        for (const auto& c : made) {
            std::shared_ptr<LayoutConstraint> existing;
            for (const auto& old : view_.installedConstraints()) {
                // Everything except the constant must match, because the constant is what an
                // update changes. A different priority or multiplier therefore counts as a new
                // constraint: it is added and the old one stays installed.
                if (old->firstAttribute() == c->firstAttribute() && old->relation() == c->relation() &&
                    old->secondItem() == c->secondItem() && old->secondAttribute() == c->secondAttribute() &&
                    old->multiplier() == c->multiplier() && old->priority() == c->priority()) {
                    existing = old;
                    break;
                }
            }
            if (existing)
                existing->setConstant(c->constant());
            else
                view_.addConstraint(c);
        }
    } else {
        for (const auto& c : made) view_.addConstraint(c);
    }
}

// ---- Distribution --------------------------------------------------------------------------------

namespace {

// Climbs from the first view's superview until an ancestor holds all the views, which must be
// non-null. A candidate that is itself in the list is rejected, so the result lies strictly above
// them all. Returns null for an empty list or when the climb runs out of ancestors.
std::shared_ptr<UIView> commonSuperview(const std::vector<std::shared_ptr<UIView>>& views) {
    if (views.empty()) return nullptr;
    std::shared_ptr<UIView> candidate = views.front()->superview();
    while (candidate) {
        bool all = std::all_of(views.begin(), views.end(), [&](const std::shared_ptr<UIView>& v) {
            return v->isDescendantOfView(candidate.get()) && v != candidate;
        });
        if (all) return candidate;
        candidate = candidate->superview();
    }
    return nullptr;
}

// Places the views in list order. With fixedLength, value is the length of each item and the gaps
// adapt; otherwise value is the gap and the items share the remaining length equally.
void distribute(const std::vector<std::shared_ptr<UIView>>& views, UILayoutConstraintAxis axis,
                bool fixedLength, CGFloat value, CGFloat leadSpacing, CGFloat tailSpacing) {
    // Two views are the minimum because the fixed-length formula divides by n - 1.
    if (views.size() < 2) {
        QLOG_WARN("distributeViewsAlongAxis needs at least two views; ignored");
        return;
    }
    auto container = commonSuperview(views);
    if (!container) {
        QLOG_WARN("distributeViewsAlongAxis: the views have no common superview; ignored");
        return;
    }
    bool horizontal = axis == UILayoutConstraintAxis::Horizontal;
    Attribute lead = horizontal ? Attribute::Left : Attribute::Top;
    Attribute tail = horizontal ? Attribute::Right : Attribute::Bottom;
    Attribute length = horizontal ? Attribute::Width : Attribute::Height;
    std::size_t n = views.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& view = views[i];
        std::shared_ptr<UIView> previous = i > 0 ? views[i - 1] : nullptr;
        view->makeConstraints([&](ConstraintMaker& make) {
            auto pick = [&](Attribute a) -> ConstraintDescription& {
                switch (a) {
                    case Attribute::Left:
                        return make.left();
                    case Attribute::Top:
                        return make.top();
                    case Attribute::Right:
                        return make.right();
                    case Attribute::Bottom:
                        return make.bottom();
                    case Attribute::Width:
                        return make.width();
                    // Lead, tail and length hold only the cases above or Height, so this branch
                    // stands for Height.
                    default:
                        return make.height();
                }
            };
            if (fixedLength) {
                // Equal gaps: centre_i = k * containerLength + (1 - k) * (lead + L/2) - k * (tail + L/2),
                // with k = i / (n - 1), measured in the container's coordinates.
                CGFloat k = CGFloat(i) / CGFloat(n - 1);
                pick(length).equalTo(value);
                (horizontal ? make.centerX() : make.centerY())
                    .equalTo(container, length)
                    .multipliedBy(k)
                    .offset((1 - k) * (leadSpacing + value / 2) - k * (tailSpacing + value / 2));
            } else {
                // The views form a chain: the first is tied to the container, and the others start
                // after their predecessor and copy its length. Pinning the last tail as well is
                // what fixes that length. With a container of 340, three views and 10 for the gap
                // and both ends, each view is 100 long and they start at 10, 120 and 230.
                if (i == 0)
                    pick(lead).equalTo(container, lead).offset(leadSpacing);
                else {
                    pick(lead).equalTo(previous, tail).offset(value);
                    pick(length).equalTo(previous, length);
                }
                // Negated because the spacing is given as a positive distance inwards from the
                // container's far edge.
                if (i == n - 1) pick(tail).equalTo(container, tail).offset(-tailSpacing);
            }
        });
    }
}

}  // namespace

void distributeViewsAlongAxis(const std::vector<std::shared_ptr<UIView>>& views, UILayoutConstraintAxis axis,
                              CGFloat fixedSpacing, CGFloat leadSpacing, CGFloat tailSpacing) {
    distribute(views, axis, false, fixedSpacing, leadSpacing, tailSpacing);
}

void distributeViewsAlongAxisWithFixedItemLength(const std::vector<std::shared_ptr<UIView>>& views,
                                                 UILayoutConstraintAxis axis, CGFloat itemLength,
                                                 CGFloat leadSpacing, CGFloat tailSpacing) {
    distribute(views, axis, true, itemLength, leadSpacing, tailSpacing);
}

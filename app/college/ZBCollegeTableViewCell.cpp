/*
 * Lays out and fills one table row. The accessors create the subviews on first use, and
 * setContentWithModel has them added and constrained once before it writes the college's badge,
 * name, tags and button title. The same call stores the college, index path and segment, and a tap
 * on the button hands these three to the delegate, so a tap reports whatever was set last.
 */
#include "ZBCollegeTableViewCell.h"

#include "ConstraintMaker.h"
#include "RemoteImageLoader.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
// With start position 0, rfind can match only at the very beginning, which makes it a prefix test.
// A value that is not a string gives false.
bool beginsWith(const Value& text, const char* prefix) {
    return text.isString() && text.string().rfind(prefix, 0) == 0;
}
}  // namespace

ZBCollegeTableViewCell::ZBCollegeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : ZBTableViewCell(style, reuseIdentifier) {}

void ZBCollegeTableViewCell::setUpViews() {
    // An existing badge view counts as set-up done, so refilling a reused cell adds no second set
    // of constraints.
    if (leftImageView_) return;
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    contentView()->addSubview(leftImageView());
    contentView()->addSubview(titleLabel());
    contentView()->addSubview(firstAttribute());
    contentView()->addSubview(secondAttibute());
    contentView()->addSubview(rightButton());
    leftImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentView()).offset(14);
        // 14 above, 45 of badge and 14 below add up to the row height of 73, which centres the
        // badge vertically.
        make.top().equalTo(contentView()).offset(14);
        make.width().equalTo(45);
        make.height().equalTo(45);
    });
    titleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(leftImageView_, Attribute::Right).offset(18);
        make.top().equalTo(leftImageView_);
        // On a screen 375 points wide the name gets 187.5, starting 77 from the left edge (14 + 45
        // + 18).
        make.width().equalTo(width / 2);
    });
    firstAttribute_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(leftImageView_, Attribute::Right).offset(15);
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(10);
    });
    secondAttibute_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(firstAttribute_, Attribute::Right).offset(7);
        make.top().equalTo(firstAttribute_);
    });
    rightButton_->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(contentView()).offset(-16);
        make.top().equalTo(contentView());
        make.width().equalTo(100);
        // As tall as the row, so taps above and below the title text count too.
        make.height().equalTo(rowHeight);
    });
}

const std::shared_ptr<UIImageView>& ZBCollegeTableViewCell::leftImageView() {
    if (!leftImageView_) leftImageView_ = UIImageView::create();
    return leftImageView_;
}

const std::shared_ptr<UILabel>& ZBCollegeTableViewCell::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(15));
        titleLabel_->setTextColor(ZBPalette::textDark());
    }
    return titleLabel_;
}

const std::shared_ptr<UIImageView>& ZBCollegeTableViewCell::firstAttribute() {
    if (!firstAttribute_) {
        firstAttribute_ = UIImageView::create();
        firstAttribute_->setHidden(true);
    }
    return firstAttribute_;
}

const std::shared_ptr<UIImageView>& ZBCollegeTableViewCell::secondAttibute() {
    if (!secondAttibute_) {
        secondAttibute_ = UIImageView::create();
        secondAttibute_->setHidden(true);
    }
    return secondAttibute_;
}

const std::shared_ptr<UIButton>& ZBCollegeTableViewCell::rightButton() {
    if (!rightButton_) {
        rightButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        rightButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        rightButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
        // The cell owns the button and the button keeps this closure, so a strong pointer here
        // would form a cycle and the cell would never be freed.
        auto weakSelf = weakSelfOf(this);
        rightButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->rightButtonAction();
            },
            UIControlEventTouchUpInside, this);
    }
    return rightButton_;
}

std::pair<std::optional<std::string>, std::optional<std::string>> ZBCollegeTableViewCell::tagImageNames(
    const Value& label) {
    // Anything that is not an array counts as having no labels.
    const std::size_t count = label.isArray() ? label.array().size() : 0;
    if (count >= 2) return {"icon_211", "icon_985"};
    if (count == 1) {
        // A single tag takes the first place whichever kind it is: one label beginning with "985"
        // gives icon_985 first and leaves the second hidden.
        const Value& only = label.array().front();
        if (beginsWith(only, "211")) return {"icon_211", std::nullopt};
        if (beginsWith(only, "985")) return {"icon_985", std::nullopt};
    }
    return {std::nullopt, std::nullopt};
}

void ZBCollegeTableViewCell::showTag(const std::shared_ptr<UIImageView>& view,
                                     const std::optional<std::string>& name) {
    // Hidden state and image are both written on each call, so a reused cell drops the tag of its
    // previous college.
    view->setHidden(!name);
    view->setImage(name ? UIImage::imageNamed(*name) : nullptr);
}

void ZBCollegeTableViewCell::setContentWithModel(const std::shared_ptr<ZBMineCollegeTargetCollege>& model,
                                                 const NSIndexPath& indexPath, long selectedSegmentIndex) {
    // Has to come first: the code below uses the view fields directly, and they are null until the
    // set-up has run.
    setUpViews();
    // Stored ahead of the null check, so after a null model a tap passes null and not the previous
    // college.
    model_ = model;
    indexPath_ = indexPath;
    selectedSegmentIndex_ = selectedSegmentIndex;
    if (!model) return;
    // Clears the previous row's badge, which would otherwise stay when this college has no badge
    // address.
    leftImageView_->setImage(nullptr);
    if (auto badge = model->badge(); badge && !badge->empty())
        setImageWithURL(leftImageView_, *badge, nullptr);
    titleLabel_->setText(model->name().value_or(""));
    auto [first, second] = tagImageNames(model->label());
    showTag(firstAttribute_, first);
    showTag(secondAttibute_, second);
    // Both branches set title and colour, so neither carries over when the cell is reused or the
    // target state changes.
    if (model->isTarget()) {
        rightButton_->setTitle(unfollowTitle, UIControlStateNormal);
        rightButton_->setTitleColor(ZBPalette::textLight(), UIControlStateNormal);
    } else {
        rightButton_->setTitle(followTitle, UIControlStateNormal);
        rightButton_->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
    }
}

void ZBCollegeTableViewCell::rightButtonAction() {
    // The delegate is held weakly; once it is gone, a tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->rightButtonPressed(model_, indexPath_, selectedSegmentIndex_);
}

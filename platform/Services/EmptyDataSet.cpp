/*
 * Decides whether a table needs its empty view, fills that view from the source and lays it out. A
 * reload counts the rows, asks the delegate, then either removes the view or sets its contents and
 * places it below the table's header. Layout then measures the parts that have content and centres
 * them as one stack.
 */
#include "EmptyDataSet.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr CGFloat kSideMargin = 20;

// Returns the full width given, so the label's centred alignment works across it, and a height
// rounded up so a fraction of a line isn't cut. Missing or empty text gives zero size, which
// layoutSubviews reads as "leave this part out".
CGSize fitted(const std::shared_ptr<UILabel>& label, CGFloat width) {
    auto text = label->attributedText();
    if (!text || text->length() == 0) return CGSizeZero;
    CGSize size = label->sizeThatFits(CGSizeMake(width, 100000));
    return CGSizeMake(width, std::ceil(size.height));
}
}  // namespace

EmptyDataSetView::EmptyDataSetView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);
    imageView_ = UIImageView::create();
    addSubview(imageView_);
    titleLabel_ = UILabel::create();
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(titleLabel_);
    detailLabel_ = UILabel::create();
    detailLabel_->setNumberOfLines(0);
    detailLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(detailLabel_);
}

void EmptyDataSetView::setVerticalOffset(CGFloat offset) {
    verticalOffset_ = offset;
    setNeedsLayout();
}

void EmptyDataSetView::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect bounds = this->bounds();
    CGFloat width = std::max<CGFloat>(0, bounds.size.width - 2 * kSideMargin);
    CGSize imageSize = imageView_->image() ? imageView_->image()->size() : CGSizeZero;
    CGSize title = fitted(titleLabel_, width);
    CGSize detail = fitted(detailLabel_, width);
    imageView_->setHidden(imageSize.height <= 0);
    titleLabel_->setHidden(title.height <= 0);
    detailLabel_->setHidden(detail.height <= 0);

    CGFloat total = 0;
    int parts = 0;
    for (CGFloat h : {imageSize.height, title.height, detail.height}) {
        if (h <= 0) continue;
        total += h;
        ++parts;
    }
    // Spacing goes only between parts that are present, so a lone title is centred exactly.
    if (parts > 1) total += kSpacing * (parts - 1);
    // In a height of 400, an image 99 high and a title 20 high total 130 with the gap; with no
    // offset the image starts at 135 and the title at 245.
    CGFloat y = std::round((bounds.size.height - total) / 2 + verticalOffset_);
    if (imageSize.height > 0) {
        imageView_->setFrame(CGRectMake(std::round((bounds.size.width - imageSize.width) / 2), y,
                                        imageSize.width, imageSize.height));
        y += imageSize.height + kSpacing;
    }
    if (title.height > 0) {
        titleLabel_->setFrame(CGRectMake(kSideMargin, y, title.width, title.height));
        y += title.height + kSpacing;
    }
    if (detail.height > 0) detailLabel_->setFrame(CGRectMake(kSideMargin, y, detail.width, detail.height));
}

const std::shared_ptr<EmptyDataSetView>& EmptyDataSet::view() {
    if (!view_) view_ = std::make_shared<EmptyDataSetView>();
    return view_;
}

bool EmptyDataSet::isVisible() const {
    return view_ && view_->superviewPointer() && !view_->isHidden();
}

long EmptyDataSet::rowCount(UITableView& table) {
    long rows = 0;
    long sections = table.numberOfSections();
    for (long s = 0; s < sections; ++s) rows += table.numberOfRowsInSection(s);
    return rows;
}

// The source and delegate are held weakly: a source that has gone hides the view, while a missing
// delegate counts as agreement.
void EmptyDataSet::reload(UITableView& table) {
    auto source = source_.lock();
    bool show = source && rowCount(table) == 0;
    if (show) {
        if (auto delegate = delegate_.lock()) show = delegate->emptyDataSetShouldDisplay(table);
    }
    if (!show) {
        // The view is only detached; it is kept for the next time the table is empty.
        if (view_) view_->removeFromSuperview();
        return;
    }
    auto& view = this->view();
    view->imageView()->setImage(source->imageForEmptyDataSet(table));
    auto title = source->titleForEmptyDataSet(table);
    // A missing title becomes an empty string, so text from an earlier reload doesn't stay.
    view->titleLabel()->setAttributedText(title ? title : std::make_shared<NSAttributedString>());
    auto detail = source->descriptionForEmptyDataSet(table);
    view->detailLabel()->setAttributedText(detail ? detail : std::make_shared<NSAttributedString>());
    view->setVerticalOffset(source->verticalOffsetForEmptyDataSet(table));
    CGRect bounds = table.bounds();
    CGFloat headerHeight = table.tableHeaderView() ? table.tableHeaderView()->frame().size.height : 0;
    // A header taller than the table gives height 0, not a negative one.
    view->setFrame(CGRectMake(0, headerHeight, bounds.size.width,
                              std::max<CGFloat>(0, bounds.size.height - headerHeight)));
    if (view->superviewPointer() != &table)
        table.addSubview(view);
    else
        table.bringSubviewToFront(view);
    view->setNeedsLayout();
}

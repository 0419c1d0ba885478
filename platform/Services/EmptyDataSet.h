#pragma once
// The empty state of a list: when a table has no rows, a view over it shows an image, a title and a
// description that the table's source supplies, stacked and centred, moved by a vertical offset
// (negative: up). The list decides when to ask: call reload(table) after reloading its data and at
// layout; it counts the rows, asks the source and shows or hides the view.
//
// Threading: main thread only.
#include <memory>

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIView.h"

class EmptyDataSetSource {
public:
    virtual ~EmptyDataSetSource() = default;
    virtual std::shared_ptr<UIImage> imageForEmptyDataSet(UIScrollView&) { return nullptr; }
    virtual std::shared_ptr<NSAttributedString> titleForEmptyDataSet(UIScrollView&) { return nullptr; }
    virtual std::shared_ptr<NSAttributedString> descriptionForEmptyDataSet(UIScrollView&) { return nullptr; }
    virtual CGFloat verticalOffsetForEmptyDataSet(UIScrollView&) { return 0; }
};

class EmptyDataSetDelegate {
public:
    virtual ~EmptyDataSetDelegate() = default;
    virtual bool emptyDataSetShouldDisplay(UIScrollView&) { return true; }
};

// The view itself: image above title above description, the group centred in its bounds plus the offset.
class EmptyDataSetView : public UIView {
public:
    explicit EmptyDataSetView(const CGRect& frame = CGRectZero);
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }
    CGFloat verticalOffset() const { return verticalOffset_; }
    void setVerticalOffset(CGFloat offset);
    void layoutSubviews() override;

    static constexpr CGFloat kSpacing = 11;

private:
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> detailLabel_;
    CGFloat verticalOffset_ = 0;
};

class EmptyDataSet {
public:
    void setSource(std::weak_ptr<EmptyDataSetSource> source) { source_ = std::move(source); }
    void setDelegate(std::weak_ptr<EmptyDataSetDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the view over `table` when it has no rows (and the delegate agrees), hides it otherwise.
    void reload(UITableView& table);
    bool isVisible() const;
    // Made on first use.
    const std::shared_ptr<EmptyDataSetView>& view();

    static long rowCount(UITableView& table);

private:
    std::weak_ptr<EmptyDataSetSource> source_;
    std::weak_ptr<EmptyDataSetDelegate> delegate_;
    std::shared_ptr<EmptyDataSetView> view_;
};

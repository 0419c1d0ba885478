#pragma once
// A small pull-down list of text rows that opens under an anchor rectangle inside a given view, sliding
// down by the anchor's height while fading in; a tapped row is reported through a block and closes the
// list, a tap anywhere else closes it without a choice. Rows colour their titles by state (normal,
// touched, selected); the selection survives closing.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCell.h"

class ZBPullSelectionCell : public UITableViewCell {
public:
    ZBPullSelectionCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;
    using UITableViewCell::setHighlighted;
    using UITableViewCell::setSelected;

    const std::shared_ptr<UILabel>& itemLabel() const { return itemLabel_; }
    void setDefaultColor(std::shared_ptr<UIColor> c) { defaultColor_ = std::move(c); }
    void setSelectColor(std::shared_ptr<UIColor> c) { selectColor_ = std::move(c); }
    void setHighlightedColor(std::shared_ptr<UIColor> c) { highlightedColor_ = std::move(c); }

private:
    std::shared_ptr<UILabel> itemLabel_;
    std::shared_ptr<UIColor> defaultColor_, selectColor_, highlightedColor_;
};

class ZBPullSelectionView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBPullSelectionView> create();
    explicit ZBPullSelectionView(const CGRect& frame = CGRectZero) : UIView(frame) {}

    void showInView(const std::shared_ptr<UIView>& view);
    void hiddenForSuperView();
    void tapAction();
    // Escape: as a tap beside the list, while it is open.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return isShowed_; }
    // Selects a row without running the block (the current mode, before opening).
    void selectItemWithIndex(int index);

    const std::shared_ptr<UITableView>& tableView();
    const std::shared_ptr<UIView>& tapGestureView();
    const std::vector<std::string>& dataArr() const { return dataArr_; }
    void setDataArr(std::vector<std::string> titles) { dataArr_ = std::move(titles); }
    bool isShowed() const { return isShowed_; }
    CGRect sourceRect() const { return sourceRect_; }
    void setSourceRect(const CGRect& rect) { sourceRect_ = rect; }
    CGSize itemSize() const { return itemSize_; }
    void setItemSize(const CGSize& size) { itemSize_ = size; }
    void setItemTitleFont(std::shared_ptr<UIFont> font) { itemTitleFont_ = std::move(font); }
    void setItemTitleDefaultColor(std::shared_ptr<UIColor> c) { itemTitleDefaultColor_ = std::move(c); }
    void setItemTitleHighlightedColor(std::shared_ptr<UIColor> c) {
        itemTitleHighlightedColor_ = std::move(c);
    }
    void setItemTitleSelectColor(std::shared_ptr<UIColor> c) { itemTitleSelectColor_ = std::move(c); }
    void setSelectActionBlock(std::function<void(long index)> block) {
        selectActionBlock_ = std::move(block);
    }

    long numberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    static constexpr double kAnimationDuration = 0.25;

private:
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> tapGestureView_;
    std::vector<std::string> dataArr_;
    bool isShowed_ = false;
    CGRect sourceRect_;
    CGSize itemSize_;
    std::shared_ptr<UIFont> itemTitleFont_;
    std::shared_ptr<UIColor> itemTitleDefaultColor_, itemTitleHighlightedColor_, itemTitleSelectColor_;
    std::function<void(long)> selectActionBlock_;
};

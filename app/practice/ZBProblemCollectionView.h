#pragma once
// ZBProblemCollectionView: the grid of numbered circles, five to a row under a one-line header, that
// shows the problems of a practice at a glance (practised or not, or their results). A tap on a cell is
// announced app-wide as "ZBProblemCollectionCellSelectKey" with the problem's 0-based index in the whole
// practice (the cell's number − 1, or −1 for a number that is no number) as a boxed `long`; the grid
// does not know who listens and keeps no selection. `contentHeight` is what the grid needs to show every
// cell without scrolling; owners constrain its height to it.
//
// Threading: main thread only; listeners run inside the tap.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSNotificationCenter.h"
#include "UICollectionView.h"
#include "ZBTableItem.h"

class ZBProblemCollectionView : public UICollectionView,
                                public UICollectionViewDataSource,
                                public UICollectionViewDelegate {
public:
    static constexpr const char* cellSelectKey = "ZBProblemCollectionCellSelectKey";
    static constexpr double kRowHeight = 58;

    explicit ZBProblemCollectionView(std::shared_ptr<UICollectionViewFlowLayout> layout);
    // The grid with its own layout and a zero frame.
    static std::shared_ptr<ZBProblemCollectionView> initWithCustomLayout();

    // One item a cell: `text` the problem's number, `detailText` the look "0" to "4".
    const std::vector<std::shared_ptr<ZBTableItem>>& dataArr() const { return dataArr_; }
    void setDataArr(std::vector<std::shared_ptr<ZBTableItem>> items);
    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(std::string title);
    double contentHeight() const { return contentHeight_; }

    // The index a cell-select notification carries, if it carries one.
    static std::optional<long> indexOfNotification(const NSNotification& notification);
    // Header height: the 15-point line height + 30.
    static double headerHeight();
    // Header + rows × 58 + 10.
    static double contentHeightForCount(std::size_t count);

    using UICollectionView::numberOfItemsInSection;
    long numberOfItemsInSection(UICollectionView&, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                                 const NSIndexPath& indexPath) override;
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
        UICollectionView&, const std::string& kind, const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<ZBTableItem>> dataArr_;
    std::string headerTitle_;
    double contentHeight_ = 0;
};

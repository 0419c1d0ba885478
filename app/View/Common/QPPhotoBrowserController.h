#pragma once
// The picker's photo browser: one photo a page, full screen, swiping horizontally with pinch zoom; the
// position ("4/10") as the title, a check button in the navigation bar for the photo shown and the
// done button "完成(n)" in a translucent bottom bar. It works on the same models as the screen that
// opened it, so a selection made here is also made there. A tap on a page goes back to the grid (and
// does nothing when the browser is the only screen of its container).
//
// Threading: main thread only.
#include <memory>

#include "QPBasicViewController.h"
#include "UICollectionView.h"

class QPPhotoBrowserController : public QPBasicViewController,
                                 public UICollectionViewDataSource,
                                 public UICollectionViewDelegate {
public:
    const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<UIButton>& selectBtn();
    // The index of the page shown.
    long currentIdx() const { return currentIdx_; }
    void setCurrentIdx(long index) { currentIdx_ = index; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The count on the done button, the title and the check button for the page shown.
    void updataToolBar();
    // A tap on a page: back to the grid.
    void tapAction();
    // Escape: back to the grid when pushed on it; opened on its own, it closes without calling the
    // completion (the picture row stays as it was).
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }
    // The check button: selects (within the limit) or deselects the photo shown.
    void selectBtnAction();

    long numberOfItemsInSection(UICollectionView&, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

private:
    void setupUI();
    // The pager one gap wider than the view, with pages of the view's size.
    void layoutPager();
    void updateTitleAndCheck();

    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UIButton> selectBtn_;
    long currentIdx_ = 0;
    CGSize pageSize_;
};

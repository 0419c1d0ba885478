#pragma once
// ZBWQCollectionView: the wrong-question book's subject grid, three folders a row (one section a row),
// under the counts header, which sits in the grid's top content inset. It is its own data source and
// delegate. `setupContent` takes `subjectsArray` (stored row order) and `examCount`, fills the header
// (exams, subjects, the sum of the not-reviewed counts) and reloads; with no subject the grid shows the text
// "还没有参加过考试，无错题信息" under the header. A tapped folder clears the subject's new-content mark in
// its stored row (a clearing the store refuses goes to `storageRefused`, the book screen's to tell) and
// opens the subject's list on the book screen's navigation controller.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "NSAttributedString.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "ZBNetWorkError.h"
#include "ZBWQCollectionHeaderView.h"
#include "ZBWQSubjectsModel.h"

class ZBWQCollectionView : public UICollectionView,
                           public UICollectionViewDataSource,
                           public UICollectionViewDelegate {
public:
    ZBWQCollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
    static std::shared_ptr<ZBWQCollectionView> create(const CGRect& frame,
                                                      std::shared_ptr<UICollectionViewFlowLayout> layout);

    const std::vector<std::shared_ptr<ZBWQSubjectsModel>>& subjectsArray() const { return subjectsArray_; }
    void setSubjectsArray(std::vector<std::shared_ptr<ZBWQSubjectsModel>> subjects) {
        subjectsArray_ = std::move(subjects);
    }
    // The stored exams the header counts.
    void setExamCount(long count) { examCount_ = count; }
    // Given a write of the grid's that the store refused.
    void setStorageRefused(std::function<void(const ZBNetWorkError&)> refused) {
        storageRefused_ = std::move(refused);
    }
    long sectionNum() const { return sectionNum_; }
    const std::shared_ptr<ZBWQCollectionHeaderView>& headerView();
    // The empty text's label; shown while the grid has no folder.
    const std::shared_ptr<UILabel>& emptyLabel();

    void setupContent();
    std::shared_ptr<NSAttributedString> titleForEmptyDataSet();

    // Folders in a row of `count` subjects: `section` of the rows.
    static long itemsInSection(long count, long section, long sections);
    // The folder's size on a screen `width` wide.
    static CGSize folderSize(CGFloat width);

    using UICollectionView::numberOfItemsInSection;
    long numberOfSectionsInCollectionView(UICollectionView&) override { return sectionNum_; }
    long numberOfItemsInSection(UICollectionView&, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                                 const NSIndexPath& indexPath) override;
    CGSize sizeForItemAtIndexPath(UICollectionView&, UICollectionViewFlowLayout&,
                                  const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ZBWQSubjectsModel> subjectAt(const NSIndexPath& indexPath) const;

    std::vector<std::shared_ptr<ZBWQSubjectsModel>> subjectsArray_;
    std::shared_ptr<ZBWQCollectionHeaderView> headerView_;
    std::shared_ptr<UILabel> emptyLabel_;
    long sectionNum_ = 0;
    long examCount_ = 0;
    std::function<void(const ZBNetWorkError&)> storageRefused_;
};

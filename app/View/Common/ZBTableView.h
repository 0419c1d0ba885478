#pragma once
// The table most lists are built on: the app's colours and section spacing, its rows in its own array
// (`mutableArray`), and its own empty state: when it has no rows, the image, title and description of
// its `blankType` show 50 pt above its centre. Changing blankType takes effect at the next reload.
//
// Blank types: 0 generic (and any value not listed), 1 welcome of a new student, 2 network unreachable,
// 3 no exam taken, 4 no wrong questions, 5 no question marked, 6 server error, 7 school search found
// nothing, 8 no score published yet.
//
// Threading: main thread only.
#include <any>
#include <memory>
#include <vector>

#include "EmptyDataSet.h"
#include "UITableView.h"

class ZBTableView : public UITableView, public EmptyDataSetSource, public EmptyDataSetDelegate {
public:
    // The plain table (the platform's `init`).
    static std::shared_ptr<ZBTableView> create();
    // With a frame and style; buttons in cells react at the first touch while the list still scrolls.
    static std::shared_ptr<ZBTableView> create(const CGRect& frame, UITableViewStyle style);
    ZBTableView(const CGRect& frame, UITableViewStyle style);

    // The list's rows; screens fill it and read it in their data-source methods.
    std::vector<std::any>& mutableArray() { return mutableArray_; }
    void setMutableArray(std::vector<std::any> rows) { mutableArray_ = std::move(rows); }
    long blankType() const { return blankType_; }
    void setBlankType(long type) { blankType_ = type; }

    // Reloads the rows, then the empty state.
    void reloadData() override;
    void reloadEmptyDataSet();
    EmptyDataSet& emptyDataSet() { return emptyDataSet_; }

    std::shared_ptr<UIImage> imageForEmptyDataSet(UIScrollView&) override;
    std::shared_ptr<NSAttributedString> titleForEmptyDataSet(UIScrollView&) override;
    std::shared_ptr<NSAttributedString> descriptionForEmptyDataSet(UIScrollView&) override;
    CGFloat verticalOffsetForEmptyDataSet(UIScrollView&) override { return -50; }

    void layoutSubviews() override;

private:
    void commonSetUp();
    std::vector<std::any> mutableArray_;
    long blankType_ = 0;
    EmptyDataSet emptyDataSet_;
};

using ZBTableViewPtr = std::shared_ptr<ZBTableView>;

#pragma once
// ZBPracticeHistoryViewController: the practice records ("练习记录"), opened from the me tab: every submitted
// self practice and corrected tutoring in one table, a section per month (the month without the year),
// newest first. Each opening refreshes the records from both practice lists (ZBPracticeHistoryService) and
// then shows everything stored, so earlier records stay when a list cannot be fetched; with none stored the
// table shows its empty state. Records the store refused are shown too, and the refusal is told with the
// storage text (a list that cannot be fetched goes untold). A tapped record loads its problems and analyses
// and opens the record screen; a failure toasts the error's text and opens nothing.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITableView.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBStorageRefusalToast.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBPracticeHistoryViewController : public ZBViewController,
                                        public UITableViewDataSource,
                                        public UITableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "ZBExerciseHistoryCellIdentifier";

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void getRemoteData();

    const std::shared_ptr<ZBTableView>& tableView();
    const std::vector<ZBPracticeHistoryModel::List>& months() const { return months_; }

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 70; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 40; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.01; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    void showMonths(std::vector<ZBPracticeHistoryModel::List> months);

    std::shared_ptr<ZBTableView> tableView_;
    std::vector<ZBPracticeHistoryModel::List> months_;
    ZBStorageRefusalToast refusals_;
};

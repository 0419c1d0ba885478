#pragma once
// ZBMedalViewController: the medal wall ("勋章墙"): a carousel of four cards counting the score and
// progress medals of the totals and the subjects, and a table with one section per stored exam listing the
// total and each subject with its score and medal pictures. It reads the stored exams once when it loads
// and fetches nothing.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "ZBCycleScrollView.h"
#include "ZBExamModel.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBMedalViewController : public ZBViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    void viewDidLoad() override;
    void rightBarButtonPressed() override;

    const std::shared_ptr<ZBTableView>& medalTableView();
    const std::shared_ptr<ZBCycleScrollView>& cycleView();
    const std::vector<std::shared_ptr<ZBExamModel>>& exams() const { return exams_; }

    // The small medal pictures of the table; none for 0 or an unknown value.
    static std::optional<std::string> scoreMedal(long long medal);
    static std::optional<std::string> progressMedal(long long medal);

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(exams_.size()); }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 15; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<ZBExamModel>> exams_;
    std::shared_ptr<ZBTableView> medalTableView_;
    std::shared_ptr<ZBCycleScrollView> cycleView_;
};

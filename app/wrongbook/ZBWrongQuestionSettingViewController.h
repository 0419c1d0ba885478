#pragma once
// ZBWrongQuestionSettingViewController: the review reminder settings ("复习任务设置"): the cycle (daily,
// weekly or quiet), and unless quiet the sound switch and the time. Every change is written at once into
// the signed-in account's preference record and applied through ZBClockCenter (quiet cancels the
// reminder, anything else schedules it again). The time row opens a time sheet starting at the current
// time; a cancelled sheet changes nothing. The record is read once, when the screen loads; a record without
// a cycle ticks no row and shows the time rows.
//
// Threading: main thread only; the time sheet's block holds the screen weakly.
#include <memory>
#include <string>
#include <vector>

#include "UISwitch.h"
#include "UITableView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"
#include "ZBWrongQuestionDatePicker.h"

class ZBWrongQuestionSettingViewController : public ZBViewController,
                                             public UITableViewDataSource,
                                             public UITableViewDelegate {
public:
    void viewDidLoad() override;

    // "20:00", "7:05": the hour, then the minute with a leading zero below 10.
    static std::string timeText(long hour, long minute);

    void getData();
    void showAlarmSetting();
    void cellSwitchTouched();
    // The time sheet, its wheels at the current time (the saved reminder time is not preset).
    void showDatePicker();
    // `date` in the floating form: its hour and minute read on GMT+0 are the local time picked.
    void getUserPickeTime(double date);

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<UISwitch>& cellSwitch();
    const std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& dataSource() const { return dataSource_; }
    long selectedRow() const { return selectedRow_; }
    const std::shared_ptr<ZBWrongQuestionDatePicker>& datePicker() const { return datePicker_; }

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    CGFloat heightForHeaderInSection(UITableView&, long section) override { return section == 0 ? 50 : 45; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.001; }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        return indexPath.section == 0 ? 72 : 44;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

protected:
    void initSubViews() override;

private:
    void chooseCycle(long row);

    std::shared_ptr<ZBTableView> tableView_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> dataSource_;
    long selectedRow_ = -1;
    long localNotificaionHour_ = 0;
    long localNotificaionMinute_ = 0;
    std::shared_ptr<UISwitch> cellSwitch_;
    std::shared_ptr<ZBWrongQuestionDatePicker> datePicker_;
};

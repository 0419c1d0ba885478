/*
 * Shows a grouped table of reminder choices built from dataSource_, whose first section holds the
 * cycles and whose optional second holds sound and time. Loading turns the account's record into
 * selectedRow_, the switch state and the row items. A tap or switch change then updates the record
 * before it calls ZBClockCenter, and adjusts only the affected rows or section. dataSource_ has to
 * change before the table is told of an inserted or deleted section, since the table takes its
 * counts from it.
 */
#include "ZBWrongQuestionSettingViewController.h"

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSCalendar.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBClockCenter.h"
#include "ZBPalette.h"
#include "ZBTableViewCell.h"
#include "ZBWrongQuestionSettingCell.h"

namespace {

// Row numbers are one less than the stored cycle values: rows 0, 1 and 2 are saved as "1", "2" and
// "3".
constexpr long kWeekly = 1, kQuiet = 2;  // the rows of the period; row 0 is daily

std::shared_ptr<ZBTableItem> item(const std::string& text, const std::string& detail) {
    auto row = std::make_shared<ZBTableItem>();
    row->setText(text);
    row->setDetailText(detail);
    return row;
}

// Asked for at each use instead of being kept, so a write goes to the record the centre returns at
// that moment. It can be null, and callers test for that.
std::shared_ptr<ZBAccountPerferenceSetting> record() {
    return AuthorizationCenter::defaultCenter().accountPerferenceSetting();
}

}  // namespace

void ZBWrongQuestionSettingViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    getData();
    setTitle("复习任务设置");
}

void ZBWrongQuestionSettingViewController::initSubViews() {
    ZBViewController::initSubViews();
    // tableView() creates the table on first use, so this works whether it runs before or after
    // getData().
    contentView()->addSubview(tableView());
}

std::string ZBWrongQuestionSettingViewController::timeText(long hour, long minute) {
    return std::to_string(hour) + ":" + (minute > 9 ? "" : "0") + std::to_string(minute);
}

void ZBWrongQuestionSettingViewController::getData() {
    const auto setting = record();
    // A stored "2" becomes row 1, weekly. A missing cycle becomes -1, which matches no row, so
    // nothing is ticked.
    selectedRow_ = ZBClockCenter::clockField(setting ? setting->localNotifiactionSelectedRow() : "", 3) - 1;
    cellSwitch()->setOn(setting && ZBClockCenter::clockField(setting->localNotificationIsRing(), 1) == 1);
    // Clearing first lets a repeated call rebuild the sections instead of appending a second set.
    dataSource_.clear();
    dataSource_.push_back({item("每天学霸模式", "有错题，每天提醒复习"),
                           item("每周高效模式", "有错题，每周提醒复习"),
                           item("安静模式", "有错题，眼不见为净，不做任何提醒")});
    // An unset cycle (-1) also passes this test, so the second section is left out for the quiet
    // row alone.
    if (selectedRow_ != kQuiet) showAlarmSetting();
    tableView()->reloadData();
}

void ZBWrongQuestionSettingViewController::showAlarmSetting() {
    // The time is read from the record again, so a section brought back after quiet shows the last
    // saved time. Without a record it shows 0:00. The callers must make sure the section is not
    // already there, because this always appends.
    const auto setting = record();
    localNotificaionHour_ = setting ? ZBClockCenter::clockField(setting->localNotificationHour(), 23) : 0;
    localNotificaionMinute_ = setting ? ZBClockCenter::clockField(setting->localNotificationMinute(), 59) : 0;
    dataSource_.push_back({item("铃声（系统默认）", ""),
                           item("提醒时间", timeText(localNotificaionHour_, localNotificaionMinute_))});
}

const std::shared_ptr<ZBTableView>& ZBWrongQuestionSettingViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 20 - 44),
                                         UITableViewStyle::Grouped);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
        // A grouped table leaves default space at its top when it has no header view; this almost
        // flat one takes that space away.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    }
    return tableView_;
}

const std::shared_ptr<UISwitch>& ZBWrongQuestionSettingViewController::cellSwitch() {
    if (!cellSwitch_) {
        cellSwitch_ = UISwitch::create();
        cellSwitch_->setTintColor(ZBPalette::brandRed());
        // The screen owns the switch and the switch owns this handler, so a strong capture would
        // keep both alive in a cycle.
        auto weakSelf = weakSelfOf(this);
        cellSwitch_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->cellSwitchTouched();
            },
            UIControlEventValueChanged);
    }
    return cellSwitch_;
}

long ZBWrongQuestionSettingViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(dataSource_.size());
}

long ZBWrongQuestionSettingViewController::numberOfRowsInSection(UITableView&, long section) {
    // A section past the end has no rows, which covers section 1 while quiet is chosen.
    return section < static_cast<long>(dataSource_.size()) ? static_cast<long>(dataSource_[section].size())
                                                           : 0;
}

std::shared_ptr<UITableViewCell> ZBWrongQuestionSettingViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    const auto& row = dataSource_[indexPath.section][indexPath.row];
    std::shared_ptr<ZBTableViewCell> cell;
    if (indexPath.section == 0) {
        // Cells are made anew for each request, not dequeued, so reloading a row is enough to
        // redraw its tick from selectedRow_.
        auto cycle = std::make_shared<ZBWrongQuestionSettingCell>(UITableViewCellStyle::Default, "cycle");
        cycle->infoLabel()->setText(row->text());
        cycle->detailLabel()->setText(row->detailText());
        cycle->setAccessoryView(UIImageView::create(UIImage::imageNamed(
            indexPath.row == selectedRow_ ? "list_select_selected" : "list_select_default")));
        cell = cycle;
    } else if (indexPath.row == 0) {
        cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Default, "ring");
        cell->textLabel()->setText(row->text());
        // The one switch is moved into each new ring cell, so its state outlives reloads and the
        // removal of the section.
        cell->setAccessoryView(cellSwitch());
    } else {
        cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "time");
        cell->textLabel()->setText(row->text());
        cell->detailTextLabel()->setText(row->detailText());
        cell->detailTextLabel()->setTextColor(ZBPalette::textLight());
        cell->detailTextLabel()->setFont(UIFont::systemFontOfSize(16));
    }
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<UIView> ZBWrongQuestionSettingViewController::viewForHeaderInSection(UITableView&,
                                                                                     long section) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // These heights must agree with heightForHeaderInSection. The label ends at 40 of 50 in the
    // first section and at 37 of 45 in the second.
    auto header = UIView::create(CGRectMake(0, 0, width, section == 0 ? 50 : 45));
    auto label = UILabel::create(CGRectMake(14, section == 0 ? 23 : 20, width - 28, 17));
    label->setText(section == 0 ? "选择提醒周期" : "选择提醒时间和方式");
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(ZBPalette::textGrey());
    header->addSubview(label);
    return header;
}

void ZBWrongQuestionSettingViewController::didSelectRowAtIndexPath(UITableView& table,
                                                                   const NSIndexPath& indexPath) {
    // Tapping the sound row does nothing here, since its switch reports changes through
    // cellSwitchTouched().
    if (indexPath.section == 0)
        chooseCycle(indexPath.row);
    else if (indexPath.row == 1)
        showDatePicker();
    table.deselectRowAtIndexPath(indexPath, true);
}

void ZBWrongQuestionSettingViewController::chooseCycle(long row) {
    const long ticked = selectedRow_;
    // Set before the reload below, because the new cells compare their row with it to pick the
    // tick image.
    selectedRow_ = row;
    std::vector<NSIndexPath> rows{NSIndexPath::indexPathForRow(row, 0)};
    // The old row is reloaded to lose its tick. It is left out when nothing was ticked or the same
    // row was tapped again, so no path is listed twice.
    if (ticked >= 0 && ticked != row) rows.push_back(NSIndexPath::indexPathForRow(ticked, 0));
    tableView()->reloadRowsAtIndexPaths(rows, UITableViewRowAnimation::None);
    const auto setting = record();
    if (!setting) return;
    if (row == kQuiet) {
        setting->setLocalNotifiactionSelectedRow("3");
        ZBClockCenter::defaultCenter().cancelLocalNotification();
        // The size tells whether the second section is showing, so choosing quiet twice does not
        // delete it twice. The data loses the section before the table does, or the table's count
        // check would fail.
        if (dataSource_.size() == 2) {
            dataSource_.pop_back();
            tableView()->deleteSections({1}, UITableViewRowAnimation::Fade);
        }
        return;
    }
    setting->setLocalNotifiactionSelectedRow(row == kWeekly ? "2" : "1");
    ZBClockCenter::defaultCenter().addLocalNotification();
    // Going from daily to weekly finds two sections and leaves them alone; only coming from quiet
    // adds the second one.
    if (dataSource_.size() == 1) {
        showAlarmSetting();
        tableView()->insertSections({1}, UITableViewRowAnimation::Fade);
    }
}

void ZBWrongQuestionSettingViewController::cellSwitchTouched() {
    // Saved before rescheduling, because addLocalNotification() is passed no values.
    if (auto setting = record()) setting->setLocalNotificationIsRing(cellSwitch()->isOn() ? "1" : "0");
    ZBClockCenter::defaultCenter().addLocalNotification();
}

void ZBWrongQuestionSettingViewController::showDatePicker() {
    datePicker_ = ZBWrongQuestionDatePicker::create(UIScreen::mainScreen().bounds());
    auto weakSelf = weakSelfOf(this);
    // The sheet keeps this block, so the block holds the sheet weakly too; otherwise the sheet
    // would own itself.
    std::weak_ptr<ZBWrongQuestionDatePicker> weakSheet = datePicker_;
    datePicker_->setHideWithConfirmBlock([weakSelf, weakSheet] {
        auto self = weakSelf.lock();
        auto sheet = weakSheet.lock();
        if (self && sheet) self->getUserPickeTime(ZBClockCenter::floatingDate(sheet->datePicker()->date()));
    });
    datePicker_->show();
}

void ZBWrongQuestionSettingViewController::getUserPickeTime(double date) {
    const auto components = NSCalendar(NSTimeZone::GMT()).components(date);
    if (auto setting = record()) {
        // Stored without padding: 7:05 is saved as "7" and "5", and timeText() adds the zero for
        // display only.
        setting->setLocalNotificationHour(std::to_string(components.hour));
        setting->setLocalNotificationMinute(std::to_string(components.minute));
    }
    ZBClockCenter::defaultCenter().addLocalNotification();
    if (dataSource_.empty()) return;
    // With two sections this is the time item, shared by pointer, so changing its text and
    // reloading row 1 of section 1 shows the new time.
    auto& last = dataSource_.back().back();
    last->setDetailText(timeText(components.hour, components.minute));
    if (dataSource_.size() == 2)
        tableView()->reloadRowsAtIndexPaths({NSIndexPath::indexPathForRow(1, 1)},
                                            UITableViewRowAnimation::None);
}

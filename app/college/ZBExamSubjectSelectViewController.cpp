/*
 * Lets the student tick exam subjects in a table and sends the result to the account service. The
 * account's stored list is copied into selectedSubjects_ when the view loads; taps edit only that
 * copy, and the table reads its ticks back from it on each reload. Saving builds a request body
 * from the copy, and the subject list in that body is what the account receives once the service
 * accepts it. The opener must have set the province code and name by then, or the save ends with a
 * toast.
 */
#include "ZBExamSubjectSelectViewController.h"

#include <algorithm>

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "ZBAccountCenterService.h"
#include "ZBTableViewCell.h"
#include "ZBToast.h"
#include "ZBUtility.h"

void ZBExamSubjectSelectViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("要参加的高考");
    setUpData();
    setUpViews();
}

void ZBExamSubjectSelectViewController::setUpData() {
    selectedSubjects_.clear();
    auto account = AuthorizationCenter::defaultCenter().account();
    if (!account || !account->examSubject().isArray()) return;
    // Entries that are not strings are dropped and repeats are kept once, so a stored A, A, B
    // gives A, B. Toggling relies on this: a tap erases a single entry, and a second copy would
    // leave the row ticked.
    for (const Value& subject : account->examSubject().array())
        if (subject.isString() && !isSelected(subject.string()))
            selectedSubjects_.push_back(subject.string());
}

void ZBExamSubjectSelectViewController::setUpViews() {
    rightBarButton()->setTitle("保存", UIControlStateNormal);
    navigationBar()->addSubview(rightBarButton());
    contentView()->addSubview(tableView());
    tableView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

const std::vector<std::string>& ZBExamSubjectSelectViewController::dataSource() {
    // Filled on first use and not changed afterwards, so the references to its strings taken by
    // the table callbacks stay valid.
    if (dataSource_.empty()) dataSource_ = ZBUtility::examSubjectIndexs();
    return dataSource_;
}

bool ZBExamSubjectSelectViewController::isSelected(const std::string& subject) const {
    return std::find(selectedSubjects_.begin(), selectedSubjects_.end(), subject) != selectedSubjects_.end();
}

const std::shared_ptr<ZBTableView>& ZBExamSubjectSelectViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
        tableView_->setScrollEnabled(false);
        // A grouped table puts its own blank space at the top when it has no header; a header of
        // almost no height takes its place.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0, 0.001)));
        tableView_->setDataSource(sharedSelfOf(this));
        tableView_->setDelegate(sharedSelfOf(this));
    }
    return tableView_;
}

std::shared_ptr<UITableViewCell> ZBExamSubjectSelectViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    }
    // A reused cell still shows the text and tick of its former row, so both are set again on each
    // call.
    const std::string& subject = dataSource().at(indexPath.row);
    cell->textLabel()->setText(subject);
    cell->setAccessoryView(UIImageView::create(
        UIImage::imageNamed(isSelected(subject) ? "list_select_selected" : "list_select_default")));
    return cell;
}

// Toggles the tapped subject. A newly ticked one goes to the end, so with A, B, C chosen, two taps
// on A give B, C, A, and a save sends them in that order.
void ZBExamSubjectSelectViewController::didSelectRowAtIndexPath(UITableView& table,
                                                                const NSIndexPath& indexPath) {
    const std::string& subject = dataSource().at(indexPath.row);
    auto found = std::find(selectedSubjects_.begin(), selectedSubjects_.end(), subject);
    if (found != selectedSubjects_.end())
        selectedSubjects_.erase(found);
    else
        selectedSubjects_.push_back(subject);
    table.reloadData();
}

// With no subjects chosen, the body still carries examSubject as an empty array, so clearing the
// choice is sent like any other change.
Value ZBExamSubjectSelectViewController::studyInfo(const std::string& provinceCode,
                                                   const std::vector<std::string>& subjects) {
    ValueArray names;
    for (const auto& subject : subjects) names.push_back(Value(subject));
    return Value{{"examProvince", provinceCode},
                 {"scienceType", scienceTypeOtherCode},
                 {"examSubject", Value(std::move(names))}};
}

void ZBExamSubjectSelectViewController::rightBarButtonPressed() {
    if (provinceCode.empty() || provinceName.empty()) {
        ZBToast::showInfo(noProvinceToast);
        return;
    }
    // What the account takes on success is fixed now, so that it gets it even if the screen has gone.
    const std::string name = provinceName, code = provinceCode;
    const Value body = studyInfo(code, selectedSubjects_);
    // Taken from the body rather than from selectedSubjects_, because taps made while the request
    // runs could change the list; the account then gets exactly what was sent.
    const Value subjects = body["examSubject"];
    auto weakSelf = weakSelfOf(this);
    ZBAccountCenterService::updateStudyProfileWithDictionary(
        body,
        [weakSelf, name, code, subjects] {
            // Looked up when the answer arrives, before the screen is checked. If nobody is signed
            // in by then, there is nothing to update.
            if (auto account = AuthorizationCenter::defaultCenter().account()) {
                account->setRegionName(name);
                account->setRegionCode(code);
                account->setScienceType(std::string(scienceTypeOther));
                account->setExamSubject(subjects);
            }
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
}

/*
 * Runs the target colleges screen: a header with a score and a region, above a table of colleges.
 * Each appearance reloads the stored exams at once and asks the service for the colleges, whose
 * answer later refills the table. scoreType_ decides what a forecast is given, either the exam at
 * selectedIndex_ or the goal typed in the last dialog, and a confirmed goal switches it until the
 * next appearance. Views are created on first use through their getters, which build one another,
 * so asking for the table also builds the header and its buttons.
 */
#include "ZBMineCollegeViewController.h"

#include <cctype>
#include <climits>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBAccountCenterService.h"
#include "ZBCollegeListViewController.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeForecastWebViewController.h"
#include "ZBMineCollegeService.h"
#include "ZBMineCollegeTableViewCell.h"
#include "ZBNetworkUtil.h"
#include "ZBPalette.h"
#include "ZBRegionIndex.h"
#include "ZBToast.h"
#include "ZBUtility.h"

namespace {

constexpr const char* pageName = "PageMineCollegeTargetCollege";
constexpr const char* goalEvent = "click_university_changescore";
constexpr float noCollegeToastSeconds = 0.7f;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

// The leading integer of a text, as far as it fits in an int (whitespace and a sign allowed; none → 0).
long long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows far beyond the int range and a long run
        // of digits cannot overflow it. "99999999999" gives INT_MAX.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return negative ? -value : value;
}

}  // namespace

// shared_from_this needs a shared_ptr that already owns the controller, so neither this nor the
// getters that call it can be used from the constructor.
std::shared_ptr<ZBMineCollegeViewController> ZBMineCollegeViewController::self() {
    return std::static_pointer_cast<ZBMineCollegeViewController>(shared_from_this());
}

void ZBMineCollegeViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("目标大学");
}

void ZBMineCollegeViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Runs on every appearance, so exams stored while another screen was in front are picked up.
    // It also creates the header that the layout below relies on.
    tryToFetchTargetCollegeScoral();
    tryToFetchTargetCollege();
    auto table = tableView();
    // The views outlive a disappearance, so they are attached only when they have no superview
    // yet.
    if (!table->superview()) contentView()->addSubview(table);
    if (!regionContainerView()->superview()) goalHeaderView()->addSubview(regionContainerView());
    // The container lies over the region button as its sibling in the header, centred on it.
    // Constraints are remade because this method runs again on each return to the screen.
    regionContainerView()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(regionButton());
        make.centerY().equalTo(regionButton());
    });
    // The container has no size of its own: its width comes from the chain of label, 5 point gap
    // and arrow, and its height from the label. A longer region name therefore widens it while it
    // stays centred.
    regionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(regionContainerView());
        make.top().equalTo(regionContainerView());
        make.bottom().equalTo(regionContainerView());
    });
    regionImageView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(regionLabel(), Attribute::Right).offset(5);
        make.centerY().equalTo(regionLabel());
        make.right().equalTo(regionContainerView());
    });
    setTitle("目标大学");
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    AnalyticsClient::sharedInstance().beginLogPageView(pageName);
}

void ZBMineCollegeViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(pageName);
}

// Exams --------------------------------------------------------------------------------------------------

std::string ZBMineCollegeViewController::scoreText(const ZBExamModel& exam) {
    return exam.realScore().isNull() ? "0" : exam.realScore().stringValue();
}

std::string ZBMineCollegeViewController::examInfoText(const ZBExamModel& exam) {
    // The date is the first ten characters of the exam's time (all of a shorter one).
    return ZBUtility::getExamTypeString(exam.type()) + exam.time().value_or("").substr(0, 10);
}

void ZBMineCollegeViewController::tryToFetchTargetCollegeScoral() {
    // Cleared first because no failure block is given; when no exam is stored, nothing else would
    // empty the list.
    examArr_.clear();
    // The service answers before it returns, so this can be captured directly and examArr_ can be
    // read on the next lines.
    ZBMineCollegeService::getScoreGoalSuccess([this](const auto& exams) { examArr_ = exams; }, nullptr);
    auto header = goalHeaderView();
    // Only the newest exam, the last one, decides the mode. With scores 520 then 0 the header goes
    // to goal mode, even though an older exam has a score.
    if (!examArr_.empty() && examArr_.back()->realScore().intValue() != 0) {
        scoreType_ = examScoreType;
        showExamAt(long(examArr_.size()) - 1);
        header->enable();
    } else {
        scoreType_ = goalScoreType;
        selectedIndex_ = examArr_.empty() ? 0 : long(examArr_.size()) - 1;
        header->disable();
        header->examInfoLabel()->setText("");
    }
}

// Keeps selectedIndex_, both labels and the arrows in step, so the shown exam should be changed
// through here. With three exams, index 2 enables only the left arrow and index 0 only the right;
// a single exam disables both. An index out of range changes nothing.
void ZBMineCollegeViewController::showExamAt(long index) {
    if (index < 0 || index >= long(examArr_.size())) return;
    selectedIndex_ = index;
    auto header = goalHeaderView();
    header->scoreLabel()->setText(scoreText(*examArr_[index]));
    header->examInfoLabel()->setText(examInfoText(*examArr_[index]));
    header->leftShiftButton()->setEnabled(index > 0);
    header->rightShiftButton()->setEnabled(index < long(examArr_.size()) - 1);
}

void ZBMineCollegeViewController::leftShiftButtonAction() {
    // Left goes towards older exams, as the list runs oldest first.
    if (examArr_.empty() || selectedIndex_ <= 0) return;
    showExamAt(selectedIndex_ - 1);
}

void ZBMineCollegeViewController::rightShiftButtonAction() {
    if (examArr_.empty() || selectedIndex_ >= long(examArr_.size()) - 1) return;
    showExamAt(selectedIndex_ + 1);
}

// Target colleges ----------------------------------------------------------------------------------------

void ZBMineCollegeViewController::tryToFetchTargetCollege() {
    // Held weakly, so a pending request does not keep a closed screen alive and its late answer is
    // dropped.
    std::weak_ptr<ZBMineCollegeViewController> weakSelf = self();
    ZBMineCollegeService::getTargetCollegeSuccess(
        [weakSelf](const ZBMineCollegeService::CollegeList& colleges) {
            if (auto self = weakSelf.lock()) self->showTargetColleges(colleges);
        },
        [weakSelf](const ZBMineCollegeService::CollegeList& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            // An answer the store refused is shown as it came, and the storage failure is told.
            if (error.isStorageFailure()) {
                self->showTargetColleges(answered);
                ZBToast::showInfo(error.localizedDescription());
                return;
            }
            // Any other failure, such as being offline, falls back to the rows of the last
            // successful fetch. If there are none, the list is empty and the user gets the
            // no-college toast.
            self->showTargetColleges(ZBMineCollegeService::fetchTargetCollegeFromDB());
        });
}

void ZBMineCollegeViewController::showTargetColleges(
    std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>> colleges) {
    targetCollegeArr_ = std::move(colleges);
    // The table is reloaded for an empty list too, which removes the rows of colleges shown
    // before.
    if (targetCollegeArr_.empty()) ZBToast::showInfo(noCollegeToast, view(), noCollegeToastSeconds);
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> ZBMineCollegeViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    // Section 0 holds the single fixed row that leads to the whole college list, so its content is
    // set at creation and a reused cell needs no refill.
    if (indexPath.section == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier("defaultCell");
        if (!cell) {
            cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Default, "defaultCell");
            cell->textLabel()->setText("全国著名高校");
            cell->textLabel()->setFont(UIFont::systemFontOfSize(16));
            cell->textLabel()->setTextColor(ZBPalette::textDark());
            cell->setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
        }
        return cell;
    }
    // Rows past the colleges are the invitation to add one: with three targets, rows 0 to 2 are
    // colleges and row 3 is the invitation. didSelectRowAtIndexPath makes the same split, so the
    // two must change together.
    if (indexPath.row < long(targetCollegeArr_.size())) {
        auto cell = std::dynamic_pointer_cast<ZBMineCollegeTableViewCell>(
            table.dequeueReusableCellWithIdentifier("customCell"));
        // Type 0 is the Goal kind, the only one setContentWithModel fills. Each kind has its own
        // reuse identifier, so a cell of another kind is not handed back here.
        if (!cell) cell = ZBMineCollegeTableViewCell::create(UITableViewCellStyle::Default, "customCell", 0);
        cell->setContentWithModel(targetCollegeArr_[indexPath.row]);
        return cell;
    }
    // Type 1 below is the AddTarget kind, whose text and icon are fixed, so a reused cell is
    // returned as it is.
    auto cell = table.dequeueReusableCellWithIdentifier("customDefaultCell");
    if (!cell)
        cell = ZBMineCollegeTableViewCell::create(UITableViewCellStyle::Default, "customDefaultCell", 1);
    return cell;
}

void ZBMineCollegeViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        AnalyticsClient::sharedInstance().event("click_university_all");
        openCollegeList();
    } else if (indexPath.row < long(targetCollegeArr_.size())) {
        const auto& college = targetCollegeArr_[indexPath.row];
        auto page = std::make_shared<ZBMineCollegeDetailCollegeWebViewController>();
        page->collegeId = college->collegeId().value_or("");
        page->collegeName = college->name().value_or("");
        if (auto navigation = navigationController()) navigation->pushViewController(page, true);
    } else {
        openCollegeList();
    }
}

void ZBMineCollegeViewController::openCollegeList() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZBCollegeListViewController>(), true);
}

void ZBMineCollegeViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    // The accent colour fills whatever a pull-down uncovers above the header.
    const CGFloat y = scrollView.contentOffset().y;
    // At y = -30 the frame starts at -30 and is 30 high, ending exactly at the header's top edge;
    // at 0 it collapses to nothing. Scrolling up past 0 leaves the frame alone, as the gap is no
    // longer visible.
    if (y <= 0) tableHeaderBackGroudView()->setFrame(CGRectMake(0, y, screenWidth(), -y));
}

// Forecast and goal --------------------------------------------------------------------------------------

void ZBMineCollegeViewController::segueToForecastWebViewController() {
    AnalyticsClient::sharedInstance().event("click_university_forecast");
    auto forecast = std::make_shared<ZBMineCollegeForecastWebViewController>();
    // The exam is used only in exam mode. In goal mode selectedIndex_ may still point at an exam,
    // but it is ignored here.
    if (scoreType_ == examScoreType && selectedIndex_ < long(examArr_.size())) {
        const auto& exam = *examArr_[selectedIndex_];
        forecast->scoreGoal = scoreText(exam);
        forecast->scoreType = examScoreType;
        forecast->gradeRank = exam.gradeRank().isNull() ? "0" : exam.gradeRank().stringValue();
    } else {
        // The dialog is kept after it has been confirmed, so its goal can still be read here. If
        // none was opened, the goal is passed as empty text.
        forecast->scoreGoal = goalAlertView_ ? goalAlertView_->scoreGoal().value_or("") : "";
        forecast->scoreType = scoreType_;
    }
    if (auto navigation = navigationController()) navigation->pushViewController(forecast, true);
}

bool ZBMineCollegeViewController::isAcceptedGoal(const std::string& text) {
    long long value = leadingInteger(text);
    // Text without a leading number, zero and negatives all become 750, which the range below
    // refuses. So "abc" and "0" fail, "1" and "749" pass, and "750" fails.
    if (value < 1) value = 750;
    return value >= 1 && value <= 749;
}

void ZBMineCollegeViewController::fillInScoreButtonAction() {
    // Every tap makes a fresh dialog and drops the previous one from this member, so a goal typed
    // earlier no longer counts.
    goalAlertView_ = ZBMineCollegeGoalAlertView::create(view()->frame());
    goalAlertView_->setGoalDelegate(self());
    goalAlertView_->setAlpha(0);
    view()->addSubview(goalAlertView_);
    goalAlertView_->show();
}

// Returns true only when the goal was accepted and the forecast was requested. After false the
// toast has been shown over the dialog, and scoreType_ is unchanged.
bool ZBMineCollegeViewController::getScoreGoal() {
    const std::string text = goalAlertView_ ? goalAlertView_->scoreGoal().value_or("") : "";
    auto& analytics = AnalyticsClient::sharedInstance();
    if (text.empty()) {
        ZBToast::showInfo(goalRefusedToast, goalAlertView_, ZBToast::kDefaultDelay);
        analytics.event(goalEvent, {{"type", "click_university_unchangescore_dialog_confirm"}});
        return false;
    }
    // Logged before the range check, so a goal that is then refused counts as a confirmed change
    // as well; only an empty one gets the other event.
    analytics.event(goalEvent, {{"type", "click_university_changescore_dialog_confirm"}});
    if (!isAcceptedGoal(text)) {
        ZBToast::showInfo(goalRefusedToast, goalAlertView_, ZBToast::kDefaultDelay);
        return false;
    }
    // Must come before the forecast is opened. In exam mode it would otherwise send the selected
    // exam's score in place of the typed goal.
    scoreType_ = goalScoreType;
    segueToForecastWebViewController();
    return true;
}

// Region -------------------------------------------------------------------------------------------------

void ZBMineCollegeViewController::regionButtonAction() {
    // The region names become the button titles, which clickedButtonAtIndex reads back as its
    // lookup key.
    auto sheet =
        UIActionSheet::create("地域", self(), "取消", std::nullopt, ZBRegionIndex::getAllRegionArray());
    sheet->showInView(contentView());
}

void ZBMineCollegeViewController::showRegionName(const std::string& name) {
    regionLabel()->setText("地域:" + name);
}

void ZBMineCollegeViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    // The region is found by title rather than by button position, so the sheet's order need not
    // match the code table. A title without a code changes nothing.
    const std::string name = sheet.buttonTitleAtIndex(buttonIndex);
    auto codes = ZBRegionIndex::getAllRegionIndexs();
    auto found = codes.find(name);
    if (found == codes.end()) return;
    const std::string code = found->second;
    showRegionName(name);
    // The account changes only once the service has taken the new region; a released screen still
    // lets it change.
    ZBAccountCenterService::updateStudyProfileWithDictionary(
        Value{{"examProvince", code}},
        [code, name] {
            // The account is fetched when the answer arrives rather than captured, because it may
            // be gone or replaced by then.
            if (auto account = AuthorizationCenter::defaultCenter().account()) {
                account->setRegionCode(code);
                account->setRegionName(name);
            }
            ZBNetworkUtil::manuallySetCookie();
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
    tryToFetchTargetCollege();
}

// Views --------------------------------------------------------------------------------------------------

const std::shared_ptr<ZBTableView>& ZBMineCollegeViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 49),
                                         UITableViewStyle::Grouped);
        tableView_->setSeparatorColor(ZBPalette::separatorGrey());
        tableView_->setSeparatorInset(UIEdgeInsetsMake(0, 14, 0, 0));
        tableView_->setSectionFooterHeight(15);
        tableView_->setDataSource(self());
        tableView_->setDelegate(self());
        // Builds the header and its buttons as a side effect, so the controller must already be
        // owned by a shared_ptr.
        tableView_->setTableHeaderView(goalHeaderView());
        // As a subview of the table it moves with the content, which lets scrollViewDidScroll
        // place it at negative y, above the header.
        tableView_->addSubview(tableHeaderBackGroudView());
    }
    return tableView_;
}

const std::shared_ptr<UIView>& ZBMineCollegeViewController::tableHeaderBackGroudView() {
    if (!tableHeaderBackGroudView_) {
        tableHeaderBackGroudView_ = UIView::create(CGRectMake(0, 0, screenWidth(), 0));
        tableHeaderBackGroudView_->setBackgroundColor(ZBPalette::brandRed());
    }
    return tableHeaderBackGroudView_;
}

const std::shared_ptr<ZBMineCollegeGoalHeaderView>& ZBMineCollegeViewController::goalHeaderView() {
    if (!goalHeaderView_) {
        goalHeaderView_ = ZBMineCollegeGoalHeaderView::create(CGRectMake(0, 0, screenWidth(), 279));
        goalHeaderView_->addSubview(fillInScoreButton());
        goalHeaderView_->addSubview(regionButton());
        std::weak_ptr<ZBMineCollegeViewController> weakSelf = self();
        // One helper wires all five buttons by taking the action as a member pointer. The
        // controller owns the header and so these handlers; a strong capture would form a cycle
        // and keep the screen from being released.
        auto wire = [&](const std::shared_ptr<UIButton>& button,
                        void (ZBMineCollegeViewController::*action)()) {
            button->addTarget(
                [weakSelf, action](UIControl&) {
                    if (auto self = weakSelf.lock()) ((*self).*action)();
                },
                UIControlEventTouchUpInside, this);
        };
        wire(goalHeaderView_->leftShiftButton(), &ZBMineCollegeViewController::leftShiftButtonAction);
        wire(goalHeaderView_->rightShiftButton(), &ZBMineCollegeViewController::rightShiftButtonAction);
        wire(goalHeaderView_->forecastButton(),
             &ZBMineCollegeViewController::segueToForecastWebViewController);
        wire(fillInScoreButton(), &ZBMineCollegeViewController::fillInScoreButtonAction);
        wire(regionButton(), &ZBMineCollegeViewController::regionButtonAction);
        // There is nothing newer to move to until showExamAt has set the arrows for a real
        // position.
        goalHeaderView_->rightShiftButton()->setEnabled(false);
    }
    return goalHeaderView_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeViewController::fillInScoreButton() {
    if (!fillInScoreButton_) {
        fillInScoreButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        // On a 375 point wide screen this spans 281 to 361, leaving a 14 point margin at the
        // right.
        fillInScoreButton_->setFrame(CGRectMake(screenWidth() - 94, 20, 80, 24));
        fillInScoreButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
        fillInScoreButton_->setImage(UIImage::imageNamed("mine_button_edit_default"), UIControlStateNormal);
        fillInScoreButton_->setTitle(" 测分", UIControlStateNormal);
        fillInScoreButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        fillInScoreButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        fillInScoreButton_->setAdjustsImageWhenHighlighted(false);
    }
    return fillInScoreButton_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeViewController::regionButton() {
    if (!regionButton_) {
        regionButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        // 62.5 is half the width of 125, which centres the button: on a 375 point wide screen it
        // spans 125 to 250. The corner radius of 12 is half its height, giving fully round ends.
        regionButton_->setFrame(CGRectMake(screenWidth() / 2 - 62.5, 20, 125, 24));
        regionButton_->setBackgroundColor(ZBPalette::brandRedDeep()->colorWithAlphaComponent(0.5));
        regionButton_->layer()->setCornerRadius(12);
        regionButton_->setClipsToBounds(true);
    }
    return regionButton_;
}

const std::shared_ptr<UIView>& ZBMineCollegeViewController::regionContainerView() {
    if (!regionContainerView_) {
        regionContainerView_ = UIView::create();
        regionContainerView_->setUserInteractionEnabled(true);
        regionContainerView_->addSubview(regionLabel());
        regionContainerView_->addSubview(regionImageView());
        std::weak_ptr<ZBMineCollegeViewController> weakSelf = self();
        // The container covers part of the region button and takes the taps that land on it, so it
        // needs a recogniser of its own leading to the same action.
        regionContainerView_->addGestureRecognizer(
            UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->regionButtonAction();
            }));
    }
    return regionContainerView_;
}

const std::shared_ptr<UILabel>& ZBMineCollegeViewController::regionLabel() {
    if (!regionLabel_) {
        regionLabel_ = UILabel::create();
        auto account = AuthorizationCenter::defaultCenter().account();
        // The account's region is read only when the label is created; later changes arrive
        // through showRegionName. Without an account just the prefix is shown.
        regionLabel_->setText("地域:" + (account ? account->regionName() : std::string()));
        regionLabel_->setTextColor(UIColor::whiteColor());
        regionLabel_->setFont(UIFont::systemFontOfSize(14));
    }
    return regionLabel_;
}

const std::shared_ptr<UIImageView>& ZBMineCollegeViewController::regionImageView() {
    if (!regionImageView_) regionImageView_ = UIImageView::create(UIImage::imageNamed("putdown"));
    return regionImageView_;
}

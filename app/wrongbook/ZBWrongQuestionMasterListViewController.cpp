/*
 * Keeps the questions in the table's own mutableArray, as std::any values, and not in a member of
 * the screen; viewDidLoad fills that list, questionAt reads it and removeRow shortens it. A tap on
 * a cell's recover button arrives in resumeButtonPressedWithModel, goes to the server, and on
 * success comes back to removeRow. Row counts, cells and heights are all derived from the same
 * list, so it must change before the table is told about a change.
 */
#include "ZBWrongQuestionMasterListViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAlertView.h"
#include "ZBToast.h"
#include "ZBWrongQuestionService.h"

namespace {
constexpr long kBlankNoNetwork = 2;
constexpr long kBlankNoneMarked = 5;
}  // namespace

ZBWrongQuestionMasterListViewController::ZBWrongQuestionMasterListViewController(
    std::shared_ptr<ZBWQSubjectsModel> subjectModel)
    : subjectModel_(std::move(subjectModel)) {
    setTitle(subjectModel_->subjectName().value_or("") + "错题回收站");
}

void ZBWrongQuestionMasterListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    std::vector<std::any> rows;
    // questionAt casts each element back to exactly a shared_ptr of ZBWQQuestionModel, and
    // std::any_cast throws on another type, so nothing else may be put into rows.
    if (auto questions = ZBWrongQuestionService::fetchRecycleQuestionsWithSubject(
            subjectModel_->subjectName().value_or("")))
        for (auto& question : *questions) rows.emplace_back(std::move(question));
    tableView()->setMutableArray(std::move(rows));
    // Replaces the default that tableView() sets on creation. The network state is read once here,
    // so the blank view does not follow later changes.
    tableView()->setBlankType(AuthorizationCenter::defaultCenter().networkState() != 0 ? kBlankNoneMarked
                                                                                       : kBlankNoNetwork);
    contentView()->addSubview(tableView());
    tableView()->reloadData();
    placeHelpButton();
    showHelpOnFirstOpening();
}

void ZBWrongQuestionMasterListViewController::placeHelpButton() {
    auto button = rightBarButton();
    button->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    // The image view's frame is read on the next line, so the layout must be brought up to date
    // first.
    button->layoutIfNeeded();
    const CGFloat x = button->imageView()->frame().origin.x;
    // The two insets cancel out, so the image moves sideways without changing size. For a centred
    // image at x = 20 the insets are 6 and -6: it shifts 6 pt right and ends 14 pt from the
    // button's right edge.
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, x - 14, 0, 14 - x));
    navigationBar()->addSubview(button);
}

void ZBWrongQuestionMasterListViewController::showHelpOnFirstOpening() {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    // Without a preference record neither the help nor the flag is touched, so a later opening
    // tries again.
    if (!setting) return;
    Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    // Finding the key is enough; its value is not compared.
    if (flags.find(helpFlagKey)) return;
    rightBarButtonPressed();
    // The flag is added to the existing dictionary and the whole is written back, so the account's
    // other entries survive.
    flags.set(helpFlagKey, Value("YES"));
    setting->setUserKeyValue(flags);
}

// Serves both the help button and showHelpOnFirstOpening, so the two show the same text.
void ZBWrongQuestionMasterListViewController::rightBarButtonPressed() {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText(helpTitle);
    alert->contentLabel()->setText(helpMessage);
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    alert->show();
}

const std::shared_ptr<ZBTableView>& ZBWrongQuestionMasterListViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 64),
                                         UITableViewStyle::Grouped);
        tableView_->registerCellClass<ZBWrongQuestionMasterCell>(ZBWrongQuestionMasterCell::reuseIdentifier);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        tableView_->setTableFooterView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        tableView_->setBlankType(kBlankNoneMarked);
    }
    return tableView_;
}

// A row outside the list gives nullptr, for which heightForRowAtIndexPath falls back to 145.
std::shared_ptr<ZBWQQuestionModel> ZBWrongQuestionMasterListViewController::questionAt(long row) {
    auto& rows = tableView()->mutableArray();
    if (row < 0 || row >= static_cast<long>(rows.size())) return nullptr;
    return std::any_cast<std::shared_ptr<ZBWQQuestionModel>>(rows[row]);
}

long ZBWrongQuestionMasterListViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(tableView()->mutableArray().size());
}

std::shared_ptr<UITableViewCell> ZBWrongQuestionMasterListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBWrongQuestionMasterCell>(
        table.dequeueReusableCellWithIdentifier(ZBWrongQuestionMasterCell::reuseIdentifier));
    if (!cell) return std::make_shared<UITableViewCell>();
    cell->setMasterDelegate(std::static_pointer_cast<ZBWrongQuestionMasterCellDelegate>(sharedSelfOf(this)));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setContentWithModel(questionAt(indexPath.row), indexPath);
    return cell;
}

CGFloat ZBWrongQuestionMasterListViewController::heightForRowAtIndexPath(UITableView&,
                                                                         const NSIndexPath& indexPath) {
    auto question = questionAt(indexPath.row);
    return question ? ZBWrongQuestionListCell::rowHeight(*question)
                    : ZBWrongQuestionListCell::unmeasuredRowHeight;
}

// Reloads the whole section, of which the bin has just one. It is posted for the case that a cell
// reports while the table is still asking for it.
void ZBWrongQuestionMasterListViewController::reloadSectionWithIndexPath(const NSIndexPath& indexPath) {
    auto weakSelf = weakSelfOf(this);
    DispatchQueue::main()->async([weakSelf, indexPath] {
        auto self = weakSelf.lock();
        if (self && indexPath.section < self->tableView()->numberOfSections())
            self->tableView()->reloadSections({indexPath.section}, UITableViewRowAnimation::Fade);
    });
}

void ZBWrongQuestionMasterListViewController::resumeButtonPressedWithModel(
    const std::shared_ptr<ZBWQQuestionModel>& model, const NSIndexPath& indexPath) {
    if (!model) return;
    AnalyticsClient::sharedInstance().event("click_mark_wrong_question");
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    // The last argument is the flipped mark: 0 for a question now marked mastered, 1 for one that
    // is not.
    ZBWrongQuestionService::graspQuestionWithQuestionId(
        model->questionId().value_or(""), model->subject().value_or(""), model->master() ? 0 : 1,
        [weakSelf, indexPath] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            // The removal is posted separately, so the row animates after the service's block has
            // returned. The screen may go away in between, hence the second weak lock.
            DispatchQueue::main()->async([weakSelf, indexPath] {
                if (auto self = weakSelf.lock()) self->removeRow(indexPath);
            });
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBWrongQuestionMasterListViewController::removeRow(const NSIndexPath& indexPath) {
    auto& rows = tableView()->mutableArray();
    if (indexPath.row >= static_cast<long>(rows.size())) return;
    // The element goes before deleteRowsAtIndexPaths, because the table compares its new row count
    // with the data source. Taking row 1 out of 4 must leave 3.
    rows.erase(rows.begin() + indexPath.row);
    tableView()->deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Left);
    // Cells keep the index path they were given, so the rows below the gap need a new one: after
    // row 1 goes, the old row 2 must report 1.
    tableView()->reloadData();
}

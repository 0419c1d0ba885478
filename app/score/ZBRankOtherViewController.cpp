/*
 * Runs a page with two halves side by side in one paging scroll view: a score simulation and the
 * rank in other classes. Both depend on model_, the exam in use, which comes from storage in the
 * constructor or from the service later. Loading shows stored rows first and then asks the service
 * for new ones, after which the stored rows are read again. Views are made on first use by their
 * getters. Service answers come back through weak references, so a page that has gone away is not
 * kept alive by a pending request.
 */
#include "ZBRankOtherViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "ZBAlertView.h"
#include "ZBMineCollegeTextField.h"
#include "ZBPalette.h"
#include "ZBScoreRankService.h"
#include "ZBToast.h"

namespace {

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// Height shared by both pages. A screen 568 high gives 504, which the simulation table (436) and
// the strip below it (68) fill exactly.
double pageHeight() {
    return screenSize().height - 20 - 44;
}

const char* const kHelpText =
    "X档案有模拟成绩和班级穿越两个功能，可以通过顶部导航切换\n\n模拟成绩：输入你想要考到的分数，就知道你的理"
    "想成绩的排名了"
    "\n\n班级穿越：你穿越到其他班级后你的名次";

void logPage(long page) {
    AnalyticsClient::sharedInstance().event(page == 0 ? "click_assume_rank" : "click_classcross_rank");
}

}  // namespace

// Only the exam is chosen here. The view getters need shared_from_this, which does not work until
// a shared pointer owns the finished object. Without a stored exam, the flag makes getRemoteData
// fetch the exam list first.
ZBRankOtherViewController::ZBRankOtherViewController(InitForJump) {
    if (auto newest = ZBScoreRankService::fetchNewestExamInfo()) {
        model_ = std::move(newest);
    } else {
        setShouldGetNewScore(true);
    }
}

// Used for delegates and callbacks, so that views owned by this controller do not own it in
// return. It needs a shared owner to exist already.
std::weak_ptr<ZBRankOtherViewController> ZBRankOtherViewController::weakSelf() {
    return std::static_pointer_cast<ZBRankOtherViewController>(shared_from_this());
}

void ZBRankOtherViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    navigationBar()->addSubview(segmentedControl());
    rightBarButton()->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    rightBarButton()->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    navigationBar()->addSubview(rightBarButton());
    // The table and the strip under it make up page 0 and scroll away together; the class table
    // starts one screen width to the right.
    scrollView()->addSubview(simulationTableView());
    scrollView()->addSubview(bottomView());
    scrollView()->addSubview(classRankTableView());
    contentView()->addSubview(scrollView());
    // Stored rows appear at once, before the request that may replace them.
    getLocalData();
    getRemoteData();
}

void ZBRankOtherViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // The two getters return different types, so they are cast to their common base for the loop.
    // The raw pointers are only borrowed; the members keep the tables alive.
    for (ZBTableView* table : {static_cast<ZBTableView*>(simulationTableView().get()),
                               static_cast<ZBTableView*>(classRankTableView().get())}) {
        table->setTableHeaderView(UIView::create(CGRectMake(0, 0, screenSize().width, 9)));
        table->reloadData();
    }
}

void ZBRankOtherViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return;
    // Starts from the existing dictionary so that other keys survive the write below; anything
    // that is not a dictionary is replaced by an empty one.
    Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    // The presence of the key decides, not its value. Once it is stored for the account, the help
    // appears only on request.
    if (flags.contains(firstInKey)) return;
    showHelp();
    flags.set(firstInKey, "YES");
    setting->setUserKeyValue(flags);
}

void ZBRankOtherViewController::rightBarButtonPressed() {
    showHelp();
}

void ZBRankOtherViewController::showHelp() {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText("X档案使用提示");
    alert->contentLabel()->setText(kHelpText);
    alert->contentLabel()->setTextAlignment(NSTextAlignment::Left);
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    alert->show();
}

// Refills the class table from storage for the current exam. It runs at load, when a new exam
// arrives and after the ranks are fetched, so it must cope with having no exam; the table is then
// emptied.
void ZBRankOtherViewController::getLocalData() {
    if (model_) {
        dataArray_ =
            ownClassFirst(ZBScoreRankService::fetchRankOtherClassWithExamId(model_->examId().value_or("")),
                          model_->currentClassName().value_or(""));
    } else {
        dataArray_.clear();
    }
    classRankTableView()->setDataArray(dataArray_);
    // Rows and exam are handed over together before the reload, so the table does not draw rows
    // against an older exam.
    classRankTableView()->setModel(model_);
    classRankTableView()->reloadData();
}

// Shows the loading view, which every way out of the following chain has to hide again. With an
// exam at hand it goes straight to the ranks; otherwise the exam list comes first, since the rank
// request needs an exam id.
void ZBRankOtherViewController::getRemoteData() {
    showLoadingView();
    if (!shouldGetNewScore()) {
        getRankOther();
        return;
    }
    auto weak = weakSelf();
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [weak](const ZBScoreRankService::ExamList& exams, bool) {
            auto self = weak.lock();
            if (!self) return;
            // The table is rewritten behind this answer, so the newest exam comes from the answer itself.
            if (exams.empty()) {
                self->hideLoadingView();
                return;
            }
            // The last entry is taken as the newest, so this relies on the list running from
            // oldest to newest.
            self->model_ = exams.back();
            self->simulationTableView()->setModel(self->model_);
            // Stored rows for the new exam are shown before its ranks are requested. The loading
            // view stays up, because getRankOther takes over hiding it.
            self->getLocalData();
            self->getRankOther();
        },
        [weak](const ZBNetWorkError&) {
            if (auto self = weak.lock()) self->hideLoadingView();
        });
}

void ZBRankOtherViewController::getRankOther() {
    // Both the exam and its id are needed for the request. The loading view is already showing at
    // this point, so leaving early has to hide it.
    if (!model_ || !model_->examId()) {
        hideLoadingView();
        return;
    }
    auto weak = weakSelf();
    ZBScoreRankService::getRankOtherClassWithExamId(
        *model_->examId(), model_->realScore(),
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The answer carries no rows to this callback; they are read back from storage.
            self->getLocalData();
            self->hideLoadingView();
        },
        [weak](const ZBNetWorkError&) {
            if (auto self = weak.lock()) self->hideLoadingView();
        });
}

void ZBRankOtherViewController::simulateButtonPressed() {
    auto alert = simulationAlertView();
    // The alert is kept and reused, so the text of the previous attempt has to be cleared.
    alert->textField()->setText("");
    view()->addSubview(alert);
    alert->show();
    // The field takes the keyboard after the alert has been added to the view, as a field outside
    // a window cannot become first responder.
    alert->textField()->becomeFirstResponder();
}

// Reached by a tap on the segmented control, which is already on the new index, so only the scroll
// view has to follow.
void ZBRankOtherViewController::realoadViewWithIndex(long index) {
    logPage(index);
    scrollToPage(index, true);
}

void ZBRankOtherViewController::scrollToPage(long page, bool animated) {
    const double width = screenSize().width;
    // Page 1 on a screen 320 wide asks for the area starting at x = 320, which is the whole second
    // page.
    scrollView()->scrollRectToVisible(CGRectMake(page * width, 0, width, scrollView()->frame().size.height),
                                      animated);
}

// The counterpart of realoadViewWithIndex: here a swipe has moved the scroll view, and the control
// follows. UIKit does not send this call for scrolling started by code, so a tap is not logged a
// second time.
void ZBRankOtherViewController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    // Avoids a division by zero below.
    if (width <= 0) return;
    const long page = static_cast<long>(scrollView.contentOffset().x / width);
    logPage(page);
    segmentedControl()->setSelectedSegmentIndex(page, true);
}

// Accepts digits only, with a value above zero: "85" and "007" pass, while "", "0", "-5" and "8.5"
// do not. Numbers that are too large also pass, because confirmedWithInputText answers those with
// a message.
bool ZBRankOtherViewController::isAcceptedInput(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    return inputValue(text) > 0;
}

// Reads the digits from left to right: "85" becomes 8, then 8 * 10 + 5. A character that is not a
// digit gives 0 if it is met before the limit is reached.
long long ZBRankOtherViewController::inputValue(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Stopping at the limit keeps a long run of digits from growing further. The result is
        // then exactly maximumValue, which the caller tests for.
        if (value >= maximumValue) return maximumValue;
    }
    return value;
}

bool ZBRankOtherViewController::shouldConfirmWithInputText(const std::string& text) {
    return isAcceptedInput(text);
}

// Sends the entered score to the service and shows the simulation that comes back. The order
// matters: a score that is too large gets its message even when there is no exam, and the loading
// view appears only once a request is sure to follow.
void ZBRankOtherViewController::confirmedWithInputText(const std::string& text) {
    AnalyticsClient::sharedInstance().event("click_assume_rank_input");
    const long long value = inputValue(text);
    // The limit itself counts as too large, since inputValue returns it for all greater numbers as
    // well.
    if (value >= maximumValue) {
        ZBToast::showInfo("输入的分数太大了");
        return;
    }
    if (!model_ || !model_->examId()) return;
    showLoadingView();
    auto weak = weakSelf();
    ZBScoreRankService::getScoreSimulationWithExamId(
        *model_->examId(), "", value, 1, model_->currentClassName().value_or(""),
        [weak](const std::shared_ptr<ZBScoreSimulation>& simulation) {
            auto self = weak.lock();
            if (!self) return;
            self->simulationTableView()->setSimulation(simulation);
            self->simulationTableView()->reloadData();
            self->hideLoadingView();
        },
        [weak](const ZBNetWorkError&) {
            if (auto self = weak.lock()) self->hideLoadingView();
        });
}

// Takes the list by value, so the caller's order is untouched. Rows of other classes keep their
// order. If several rows match, the last match ends up first: A, own1, B, own2 becomes own2, own1,
// A, B.
ZBOtherClassIndexModel::List ZBRankOtherViewController::ownClassFirst(ZBOtherClassIndexModel::List rows,
                                                                      const std::string& currentClassName) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!ZBClassRankTableView::isOwnClass(rows[i]->className().value_or(""), currentClassName)) continue;
        auto own = rows[i];
        // The pointer was copied out first, so the row survives the erase. Removing at i and
        // inserting at 0 leaves later positions unchanged, so the loop can go on without skipping
        // a row.
        rows.erase(rows.begin() + static_cast<long>(i));
        rows.insert(rows.begin(), own);
    }
    return rows;
}

const std::shared_ptr<UIScrollView>& ZBRankOtherViewController::scrollView() {
    if (!scrollView_) {
        scrollView_ = UIScrollView::create(CGRectMake(0, 0, screenSize().width, pageHeight()));
        // Two screen widths for two pages; a third page would need a wider content size. The
        // height equals the frame's, which leaves nothing to scroll vertically.
        scrollView_->setContentSize(CGSizeMake(2 * screenSize().width, pageHeight()));
        scrollView_->setPagingEnabled(true);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setDelaysContentTouches(false);
        scrollView_->setDelegate(weakSelf());
    }
    return scrollView_;
}

const std::shared_ptr<ZBSimulationTableView>& ZBRankOtherViewController::simulationTableView() {
    if (!simulationTableView_) {
        // Leaves the lowest 68 points of the page free for bottomView, so the two heights must
        // change together.
        simulationTableView_ = ZBSimulationTableView::create(
            CGRectMake(0, 0, screenSize().width, pageHeight() - 68), UITableViewStyle::Grouped);
        simulationTableView_->setSectionHeaderHeight(0.0001);
        simulationTableView_->setSectionFooterHeight(9);
        simulationTableView_->setDelaysContentTouches(false);
        simulationTableView_->setSimulationDelegate(weakSelf());
        // Covers an exam found by the constructor. One that arrives later is set by the callback
        // in getRemoteData.
        if (model_) simulationTableView_->setModel(model_);
    }
    return simulationTableView_;
}

const std::shared_ptr<ZBClassRankTableView>& ZBRankOtherViewController::classRankTableView() {
    if (!classRankTableView_) {
        // The x offset of one screen width places this table on page 1. It uses the full height,
        // as that page has no strip at the bottom.
        classRankTableView_ = ZBClassRankTableView::create(
            CGRectMake(screenSize().width, 0, screenSize().width, pageHeight()), UITableViewStyle::Plain);
        classRankTableView_->setRowHeight(50);
        classRankTableView_->setDelaysContentTouches(false);
    }
    return classRankTableView_;
}

const std::shared_ptr<UIView>& ZBRankOtherViewController::bottomView() {
    if (!bottomView_) {
        const double width = screenSize().width;
        bottomView_ = UIView::create(CGRectMake(0, pageHeight() - 68, width, 68));
        bottomView_->setBackgroundColor(UIColor::whiteColor());
        auto line = UIView::create(CGRectMake(0, 0, width, 0.5));
        line->setBackgroundColor(ZBPalette::borderGrey());
        bottomView_->addSubview(line);
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        // With 14 above and below, the height of 40 fills the strip's 68 points.
        button->setFrame(CGRectMake(14, 14, width - 28, 40));
        button->setBackgroundImage(imageWithColor(ZBPalette::brandYellow(), CGSizeMake(width, 50)),
                                   UIControlStateNormal);
        button->setBackgroundImage(imageWithColor(ZBPalette::orange(), CGSizeMake(width, 50)),
                                   UIControlStateHighlighted);
        button->layer()->setCornerRadius(3);
        // The colours are background images, so the rounded corners show only when the content is
        // clipped to them.
        button->setClipsToBounds(true);
        button->setImage(UIImage::imageNamed("input_icon_default"), UIControlStateNormal);
        button->setTitle(" 输入分数，模拟成绩", UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        button->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        auto weak = weakSelf();
        button->addTarget(
            [weak](UIControl&) {
                // The controller owns the strip and the strip owns the button, so a strong
                // reference here would keep all of them alive in a cycle.
                if (auto self = weak.lock()) self->simulateButtonPressed();
            },
            UIControlEventTouchUpInside, this);
        bottomView_->addSubview(button);
    }
    return bottomView_;
}

const std::shared_ptr<UISegmentedControl>& ZBRankOtherViewController::segmentedControl() {
    if (!segmentedControl_) {
        segmentedControl_ = UISegmentedControl::create({"模拟成绩", "班级穿越"});
        // Centres the control, 170 wide and 30 high, across the screen: x is 75 on a width of 320.
        // The top of 7 puts its middle at 22.
        segmentedControl_->setFrame(CGRectMake(screenSize().width / 2 - 85, 22 - 15, 170, 30));
        segmentedControl_->setSelectedSegmentIndex(0);
        segmentedControl_->setSelectionIndicatorColor(ZBPalette::brandRed());
        segmentedControl_->setSelectionIndicatorHeight(1.5);
        segmentedControl_->setTitleTextAttributes(UIFont::systemFontOfSize(17), ZBPalette::textLight(),
                                                  UIControlStateNormal);
        segmentedControl_->setTitleTextAttributes(UIFont::systemFontOfSize(17), ZBPalette::textDark(),
                                                  UIControlStateSelected);
        auto weak = weakSelf();
        // Weak for the same reason as the button action: the control is owned by this controller
        // and stores the block.
        segmentedControl_->setIndexChangeBlock([weak](long index) {
            if (auto self = weak.lock()) self->realoadViewWithIndex(index);
        });
    }
    return segmentedControl_;
}

const std::shared_ptr<ZBEditableAlertView>& ZBRankOtherViewController::simulationAlertView() {
    if (!simulationAlertView_) {
        // The height is read when the alert is first made and is not updated later, so the first
        // use should come after the view has its final size.
        const CGRect bounds = view()->bounds();
        simulationAlertView_ = ZBEditableAlertView::create(
            CGRectMake(0, 0, screenSize().width, bounds.size.height), "输入我想要考到的分数", "关闭", "确定");
        // Starts fully transparent, so adding it to the view does not by itself make it visible.
        simulationAlertView_->setAlpha(0);
        simulationAlertView_->setDelegate(weakSelf());
    }
    return simulationAlertView_;
}

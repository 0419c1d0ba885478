/*
 * Runs the improve tab: it gathers the newest exam's figures and the weak-point totals into one
 * dictionary and gives it to ZBImproveView. getLocalData renders from what is stored, while
 * getRemoteData asks the practice service first and renders from its callbacks. Points that the
 * service delivered but the store refused stay in unstoredPoints_ and take the place of the stored
 * ones in the totals and in the screens opened from here. Layout passes drive the guide, and taps
 * arrive through the view's delegate methods.
 */
#include "ZBImproveViewController.h"

#include "AuthorizationCenter.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBApplicationContext.h"
#include "ZBExamModel.h"
#include "ZBGuideView.h"
#include "ZBImproveImportantViewController.h"
#include "ZBKnowledgePointModel.h"
#include "ZBPalette.h"
#include "ZBPracticeService.h"
#include "ZBScoreRankService.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBTutorListViewController.h"

namespace {

// The practice feature's list, opened by its registered name, with the points the store refused.
std::shared_ptr<UIViewController> practiceList(const ZBKnowledgePointModel::List* unstoredPoints) {
    ZBScreenArguments arguments;
    // Without refused points the argument is left out altogether.
    if (unstoredPoints) arguments.set("weakKnowledgePoints", *unstoredPoints);
    return ZBScreenRegistry::make("ZBPracticeListViewController", arguments);
}

}  // namespace

ZBImproveViewController::~ZBImproveViewController() {
    // The observers are registered under this pointer, so they have to go before the object does.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Takes the last entry of the total scores as the newest exam and fetches it again by id to read
// its grade rank change. Two stored exams with a change of -5 and totals of 12 points in 3 weak
// spots give hasExam 1, rankChange -5, hasMoreExam 1, score 12 and knowledgeCount 3. newestExam
// may be null; it is written only when there is an entry, and can then receive null if the fetch
// finds nothing.
Value ZBImproveViewController::tabDictionary(std::shared_ptr<ZBExamModel>* newestExam,
                                             const ZBKnowledgePointModel::List* unstoredPoints) {
    Value dic = Value::emptyDictionary();
    const auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    if (!exams.empty() && exams.back()) {
        auto newest = ZBScoreRankService::fetchExamInfoWithExamId(exams.back()->examId().value_or(""));
        if (newestExam) *newestExam = newest;
        dic.set("hasExam", 1);
        dic.set("rankChange", newest ? newest->gradeRankChange() : 0LL);
        // The list is not empty here, so any size but 1 means at least two exams.
        dic.set("hasMoreExam", exams.size() != 1 ? 1 : 0);
    } else {
        dic.set("hasExam", 0);
        dic.set("rankChange", 0);
        // Has no effect on the rows, since ZBImproveView::rowsOfDic lets hasExam 0 override it.
        dic.set("hasMoreExam", 1);
    }
    // A refused list is counted directly, because the store's own totals do not include it.
    const auto totals =
        unstoredPoints ? ZBKnowledgePointModel::totals(*unstoredPoints) : ZBKnowledgePointModel::totals();
    dic.set("score", totals.score);
    dic.set("knowledgeCount", totals.count);
    return dic;
}

void ZBImproveViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("提分");
    titleLabel()->setTextColor(UIColor::whiteColor());
    navigationBar()->setBackgroundColor(ZBPalette::brandRed());
    statusBarView()->setBackgroundColor(ZBPalette::brandRed());
    // A tab root has no way back.
    backButton()->setAlpha(0);
    backButton()->setHidden(true);
    contentView()->addSubview(improveView());
    // A strong pointer in the observers would keep the controller alive, and the destructor that
    // removes them would never run.
    auto weakSelf = weakSelfOf(this);
    // These events fetch from the service again, unlike the stored-exams one below, which only
    // renders what is already there.
    for (const std::string& name :
         {ZBReloginFinishedNotification, ZBDidReturnToForegroundNotification, ZBPhoneBoundNotification,
          ZBStudentBoundNotification, ZBRegisterSkippedBindingNotification}) {
        NSNotificationCenter::defaultCenter().addObserver(this, name, [weakSelf](const NSNotification&) {
            if (auto self = weakSelf.lock()) self->getRemoteData();
        });
    }
    // The rank change comes from the stored exams, which the score refresh writes behind its answer.
    NSNotificationCenter::defaultCenter().addObserver(this, ZBScoreRankService::examsStoredNotification,
                                                      [weakSelf](const NSNotification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->getLocalData();
                                                      });
    getRemoteData();
}

void ZBImproveViewController::lightStatusBar() {
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, false);
}

// Renders from the store at each appearance without asking the service, so changes made while
// another screen was open show up.
void ZBImproveViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    lightStatusBar();
    getLocalData();
}

void ZBImproveViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    lightStatusBar();
    // A tab selected again keeps its size, so nothing would lay it out: the guide's step shows at the
    // next layout pass, as on the tab's first showing.
    view()->setNeedsLayout();
}

void ZBImproveViewController::viewDidLayoutSubviews() {
    ZBViewController::viewDidLayoutSubviews();
    showGuideAction();
}

// Built on first use, so callers go through this method and not the field. The view holds its
// delegate weakly, as the controller owns the view.
const std::shared_ptr<ZBImproveView>& ZBImproveViewController::improveView() {
    if (!improveView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        improveView_ = ZBImproveView::create(CGRectMake(0, 0, screen.width, screen.height - 113));
        improveView_->setDelegate(std::weak_ptr<ZBImproveViewDelegate>(sharedSelfOf(this)));
    }
    return improveView_;
}

void ZBImproveViewController::getLocalData() {
    render();
}

void ZBImproveViewController::render() {
    std::shared_ptr<ZBExamModel> newest;
    const Value dic = tabDictionary(&newest, unstoredPoints());
    // An exam found earlier is kept when this lookup gives none; improveTableViewDidSelect decides
    // by examModel_ whether the plan opens.
    if (newest) examModel_ = newest;
    improveView()->renderViewWithDic(dic);
}

// Shows the loading view until one of the two callbacks hides it. Both hold the controller weakly,
// so an answer that comes after it is gone does nothing.
void ZBImproveViewController::getRemoteData() {
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getWeakKnowledgesWithSuccess(
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            // Cleared before render, which would otherwise count the refused points instead of the
            // newly stored ones.
            self->unstoredPoints_.reset();
            self->hideLoadingView();
            self->render();
        },
        [weakSelf](const ZBKnowledgePointModel::List& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            // What the service answered is shown even when the store refused it; the toast says why.
            if (error.isStorageFailure()) {
                // Stays until the next successful fetch, so later local renders and the opened
                // screens use the same points. Other failures leave the field and the shown
                // figures as they were.
                self->unstoredPoints_ = answered;
                self->render();
            }
            // An answer without data is not reported to the user as an error.
            if (error.hasErrorCode(ZBNetWorkError::noDataCode)) return;
            ZBToast::showInfo(error.localizedDescription());
        });
}

// Runs after every layout pass and returns early once guideKey is stored or when there is no
// account setting. It does not store the key itself, so until that happens each pass places the
// guide again.
void ZBImproveViewController::showGuideAction() {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting || (setting->userKeyValue().isDictionary() && setting->userKeyValue().contains(guideKey)))
        return;
    auto table = improveView()->importantTableview();
    // The guide points at the self-practice row, whose cell exists only once it is on screen;
    // without this scroll and the layout after it, guideLoacationPoint would give the zero point.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(1, 1), UITableViewScrollPosition::Bottom,
                                  false);
    table->layoutIfNeeded();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 20;
    const CGPoint point = improveView()->guideLoacationPoint();
    // Centred on the row: on a screen 375 wide the width is 355, and a point of (187.5, 400) gives
    // a rect at (10, 362.25) that is 75.5 high.
    const CGRect rect = CGRectMake(point.x - width / 2, point.y - 37.75, width, 75.5);
    auto weakSelf = weakSelfOf(this);
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    if (!shell) return;
    shell->guideView()->showWithRect(
        rect,
        [rect, point](const std::shared_ptr<UIView>& mainView) {
            auto character = UIImageView::create(UIImage::imageNamed("guide_raise_character"));
            // A missing image falls back to 120 × 120. The character's lower edge ends 10 points
            // above the rect, so with a rect at y 362.25 that size starts at y 232.25.
            const CGSize size = character->image() ? character->image()->size() : CGSizeMake(120, 120);
            character->setFrame(CGRectMake(point.x - size.width / 2, rect.origin.y - 10 - size.height,
                                           size.width, size.height));
            mainView->addSubview(character);
        },
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->guideViewTapAction();
        });
}

// Opens the same list as the self-practice row, but without the network check and without
// animation.
void ZBImproveViewController::guideViewTapAction() {
    if (navigationController())
        if (auto list = practiceList(unstoredPoints()))
            navigationController()->pushViewController(list, false);
}

// The plan needs an exam, so a toast answers the tap when none has been found yet. The refused
// points go along so that the plan works from the same points as this tab.
void ZBImproveViewController::improveTableViewDidSelect() {
    if (!examModel_) {
        ZBToast::showInfo("您还没有考试哦!");
        return;
    }
    if (navigationController())
        navigationController()->pushViewController(
            std::make_shared<ZBImproveImportantViewController>(unstoredPoints_), true);
}

void ZBImproveViewController::practiceTableViewDidSelectWithIndexPath(const NSIndexPath& indexPath) {
    // States 0 and -1 stop both practice rows here, before a screen is made.
    const long state = AuthorizationCenter::defaultCenter().networkState();
    if (state == 0 || state == -1) {
        ZBToast::showError("请检查网络");
        return;
    }
    std::shared_ptr<UIViewController> screen;
    // The row order must match ZBImproveView::cellForRowAtIndexPath, where row 0 is tutoring and
    // row 1 is self practice.
    if (indexPath.row == 0)
        screen = std::make_shared<ZBTutorListViewController>();
    else
        screen = practiceList(unstoredPoints());
    // The registry can return null for the practice list, and the tap then opens nothing.
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

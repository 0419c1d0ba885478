/*
 * Runs the screen of subject folders by drawing from the store first and letting the network catch
 * up. Each path ends in getLocalData(): loading, appearing, a stored-exams notification, and a
 * fetch that succeeded or failed. The server's answer is therefore not handed to the grid
 * directly; the grid reads what is stored after the fetch. Failures go through handleFailure(),
 * which may open a binding screen, and a finished binding starts the fetch again. Callbacks hold
 * the screen weakly, so a late answer does not keep it alive.
 */
#include "ZBWrongQuestionController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAccountScreenSupport.h"
#include "ZBNetWorkError.h"
#include "ZBScoreRankService.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBWrongQuestionService.h"
#include "ZBWrongQuestionSettingViewController.h"

namespace {
// Used for both the begin and the end of the page log, so that the two calls pair up.
const char* const kPage = "page_wrongQustionPage";
}

ZBWrongQuestionController::~ZBWrongQuestionController() {
    // The observers are registered under this address, so they are dropped before it becomes
    // invalid.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ZBWrongQuestionController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("错题本");
    setupSubViews();
    // The number of exams is the stored exams', which the score refresh writes.
    auto weakSelf = weakSelfOf(this);
    NSNotificationCenter::defaultCenter().addObserver(this, ZBScoreRankService::examsStoredNotification,
                                                      [weakSelf](const NSNotification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->getLocalData();
                                                      });
    // Stored subjects are drawn before the request starts, so the grid has content while the
    // server is awaited.
    getLocalData();
    getRemoteData();
}

void ZBWrongQuestionController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView(kPage);
    // Picks up what other screens changed in the store while this one was covered. On the first
    // showing it repeats the read made in viewDidLoad().
    getLocalData();
}

void ZBWrongQuestionController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    // Leaving the screen ends the visit: the next failure may open a binding screen again, and a
    // refused write may be told again.
    isPushing_ = false;
    refusals_.endVisit();
    AnalyticsClient::sharedInstance().endLogPageView(kPage);
}

void ZBWrongQuestionController::setupSubViews() {
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    auto button = rightBarButton();
    button->setImage(UIImage::imageNamed("error_icon_setting_default"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("error_icon_setting_pressed"), UIControlStateHighlighted);
    button->setImage(UIImage::imageNamed("error_icon_setting_pressed"), UIControlStateSelected);
    navigationBar()->addSubview(button);
    contentView()->addSubview(wqCollectionView());
}

void ZBWrongQuestionController::rightBarButtonPressed() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZBWrongQuestionSettingViewController>(), true);
}

// Creates the grid on first use, so getLocalData() can call it without depending on
// setupSubViews() having run.
const std::shared_ptr<ZBWQCollectionView>& ZBWrongQuestionController::wqCollectionView() {
    if (!wqCollectionView_) {
        auto layout = UICollectionViewFlowLayout::create();
        layout->setMinimumLineSpacing(14);
        layout->setMinimumInteritemSpacing(14);
        layout->setSectionInset(UIEdgeInsetsMake(0, 0, 14, 0));
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        wqCollectionView_ =
            ZBWQCollectionView::create(CGRectMake(0, 0, screen.width, screen.height - 64), layout);
        // Attached at creation, so the grid can report a refused write from the start.
        wqCollectionView_->setStorageRefused(refusals_.teller());
    }
    return wqCollectionView_;
}

void ZBWrongQuestionController::getLocalData() {
    wqCollectionView()->setSubjectsArray(ZBWrongQuestionService::fetchStoredSubjects());
    wqCollectionView()->setExamCount(ZBScoreRankService::storedExamCount());
    // Comes after both setters, so the content is set up with the new subjects and the new exam
    // count together.
    wqCollectionView()->setupContent();
}

void ZBWrongQuestionController::getRemoteData() {
    auto weakSelf = weakSelfOf(this);
    ZBWrongQuestionService::getSubjectsListSuccess(
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->getLocalData();
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) {
                // With the screen gone there is nothing to redraw or push from, but the user still
                // learns of the error.
                ZBToast::showInfo(error.localizedDescription());
                return;
            }
            self->handleFailure(error);
        });
}

void ZBWrongQuestionController::handleFailure(const ZBNetWorkError& error) {
    getLocalData();
    ZBToast::showInfo(error.localizedDescription());
    if (isPushing_) return;
    // Set before the kind of failure is examined, so an error that needs no binding also uses up
    // this visit's one chance to open a screen.
    isPushing_ = true;
    auto binding = ZBAccountScreens::bindingScreenForFailure(error);
    if (!binding) return;
    // Observed before the check for the top screen, so a binding finished on a screen opened
    // elsewhere also makes the book fetch again.
    observeBinding();
    // A book that is no longer on top (a binding screen already opened over it) opens nothing more.
    auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() == this)
        navigation->pushViewController(binding, true);
}

void ZBWrongQuestionController::observeBinding() {
    // Observed once, however many failures asked for a binding.
    if (observesBinding_) return;
    // Without this flag every such failure would register another block, and one finished binding
    // would start several fetches.
    observesBinding_ = true;
    auto weakSelf = weakSelfOf(this);
    NSNotificationCenter::defaultCenter().addObserver(this, ZBBindingFinishedReloadNotification,
                                                      [weakSelf](const NSNotification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->getRemoteData();
                                                      });
}

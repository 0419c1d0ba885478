/*
 * Shows one question of a list and keeps it in step with its stored row. A page change enters
 * through selectQuestion, which draws the list's own model at once and then calls getData; a
 * successful answer is read back from the database by getLocalData and drawn again by reloadData.
 * Nothing is drawn until viewDidLoad has built the page and set loaded_, so an earlier selection
 * only fetches. The selection counter ties each answer to the page that asked for it.
 */
#include "ZBQuestionDetailViewController.h"

#include "ConstraintMaker.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBToast.h"
#include "ZBWebViewController.h"

namespace {

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

ZBQuestionDetailViewController::ZBQuestionDetailViewController(
    std::shared_ptr<ZBQAQuestionModel> model, std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray)
    : ZBQuestionPagerViewController("page_questionAnalyticDetailPage"),
      currentQuestionModel_(std::move(model)),
      questionArray_(std::move(questionArray)) {}

// Finds the start page by pointer identity, not by question id, so the model should be one of the
// array's own objects; otherwise the pager starts at index 0. The array has been moved by then,
// hence the search through the pager's member.
std::shared_ptr<ZBQuestionDetailViewController> ZBQuestionDetailViewController::create(
    std::shared_ptr<ZBQAQuestionModel> model, std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray) {
    auto pager = std::make_shared<ZBQuestionDetailViewController>(model, std::move(questionArray));
    std::size_t index = 0;
    for (std::size_t k = 0; k < pager->questionArray_.size(); ++k)
        if (pager->questionArray_[k] == model) index = k;
    if (model) pager->setTitle(model->subject().value_or(""));
    pager->setCurrentIndex(index);
    return pager;
}

void ZBQuestionDetailViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    // Picks up a detail that is already stored, so the first drawing can show it without waiting
    // for the service.
    getLocalData();
    auto help = rightBarButton();
    help->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    help->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    help->setAccessibilityLabel("帮助");
    navigationBar()->addSubview(help);
    // The analysis has no mastering: the title row's button stays hidden.
    titleView()->masterButton()->setHidden(true);
    titleView()->setNeedsUpdateConstraints();
    setUpPage({titleView(), questionView(), myAnswerView(), correctAnswerView(), noteView()});
    titleView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().left().equalTo(pageView_);
        make.width().equalTo(screenWidth());
        make.height().equalTo(45);
    });
    std::shared_ptr<UIView> above = titleView();
    for (auto view : std::vector<std::shared_ptr<UIView>>{questionView(), myAnswerView(), correctAnswerView(),
                                                          noteView()}) {
        view->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(above, Attribute::Bottom);
            make.left().equalTo(pageView_);
            make.width().equalTo(screenWidth());
        });
        above = view;
    }
    // Closes the chain of views from top to bottom. Without it the page's height would not depend
    // on its contents, and layoutPage could not measure it.
    noteView()->makeConstraints([&](ConstraintMaker& make) { make.bottom().equalTo(pageView_); });
    // Must come before reloadData, which returns at once while this is false.
    loaded_ = true;
    reloadData();
}

// Needs currentIndex_ to lie inside questionArray_, as the lookup has no bounds check. The counter
// goes up before getData, which captures the new number.
void ZBQuestionDetailViewController::selectQuestion() {
    currentQuestionModel_ = questionArray_[currentIndex_];
    ++selection_;
    // The selected question shows at once, from what the list knew of it.
    if (loaded_) reloadData();
    getData();
}

void ZBQuestionDetailViewController::getData() {
    if (!currentQuestionModel_) return;
    if (loaded_) showLoadingView();
    // Captured by value for comparison later: if selection 3 asks and the user moves on to 4, the
    // answer to 3 finds 4 in selection_ and leaves the page alone. The weak reference lets the
    // controller go away while a request is running.
    const std::uint64_t selection = selection_;
    auto weak = weakSelfOf(this);
    ZBQuestionAnalysisService::getQuestionDetailInfoWithPaperId(
        currentQuestionModel_->paperId().value_or(""), currentQuestionModel_->questionId().value_or(""),
        [weak, selection] {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            if (self->selection_ != selection) return;  // an answer for a page no longer shown
            self->getLocalData();
            self->noteShown_ = true;
            self->reloadData();
        },
        [weak, selection](const ZBNetWorkError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            if (self->selection_ == selection) ZBToast::showInfo(error.localizedDescription());
        });
}

// Replaces the model only when a stored detail exists, so the list's version stays on show until
// then. The array keeps its old object, and coming back to the page starts from that one again.
void ZBQuestionDetailViewController::getLocalData() {
    if (!currentQuestionModel_) return;
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
        currentQuestionModel_->paperId().value_or(""), currentQuestionModel_->questionId().value_or(""));
    if (stored) currentQuestionModel_ = stored;
}

void ZBQuestionDetailViewController::reloadData() {
    if (!loaded_ || !currentQuestionModel_) return;
    showRecord();
    noteView()->setHidden(!noteShown_);
    layoutPage();
}

void ZBQuestionDetailViewController::layoutPage() {
    if (!pageView_) return;
    const CGFloat width = screenWidth();
    // Width is held at the required priority 1000, height is only a weak wish at 50, so the result
    // is the height the contents need at screen width.
    const CGSize fitted = pageView_->systemLayoutSizeFittingSize(CGSizeMake(width, 0), 1000, 50);
    pageView_->setFrame(CGRectMake(0, 0, width, fitted.height));
    rootScrollView()->setContentSize(CGSizeMake(width, fitted.height + 20));
}

void ZBQuestionDetailViewController::rightBarButtonPressed() {
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/paperHelp");
    web->setNavTitle("帮助");
    if (auto navigation = navigationController()) navigation->pushViewController(web, true);
}

/*
 * Loads the plan's model once, shows it in the view and answers the view's three actions.
 * viewDidLoad() creates the model before the view is rendered, and later taps read that same model
 * to choose what to pass on. Other screens are made by name through the registry and pushed only
 * if both the screen and a navigation controller exist.
 */
#include "ZBImproveImportantViewController.h"

#include "AnalyticsClient.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAlertView.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

void ZBImproveImportantViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("提分要点");
    // The order matters: setUpViews() dereferences the model that setUpModel() creates.
    setUpModel();
    setUpViews();
}

void ZBImproveImportantViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Paired with the end call in viewDidDisappear(), which must use the same page name.
    AnalyticsClient::sharedInstance().beginLogPageView(pageName);
}

void ZBImproveImportantViewController::viewDidDisappear(bool animated) {
    ZBViewController::viewDidDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(pageName);
}

void ZBImproveImportantViewController::setUpModel() {
    showLoadingView();
    // An optional that holds an empty list still gives a non-null pointer, so the plan then shows
    // no weak subjects instead of falling back to the account's.
    viewModel_ = ZBImproveImportantViewModel::storedViewModel(unstoredPoints_ ? &*unstoredPoints_ : nullptr);
    hideLoadingView();
}

void ZBImproveImportantViewController::setUpViews() {
    contentView()->addSubview(improveImportantView());
    improveImportantView()->renderWithViewModel(*viewModel_);
}

// Creates the view on first use and returns the same one afterwards. The controller must already
// be owned by a shared_ptr, because it registers itself as a weak delegate.
const std::shared_ptr<ZBImproveImportantView>& ZBImproveImportantViewController::improveImportantView() {
    if (!improveImportantView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        // Leaves 64 points of the screen height out: a screen 667 high gives a view of 603.
        improveImportantView_ =
            ZBImproveImportantView::create(CGRectMake(0, 0, screen.width, screen.height - 20 - 44));
        improveImportantView_->setDelegate(std::weak_ptr<ZBImproveImportantViewDelegate>(sharedSelfOf(this)));
    }
    return improveImportantView_;
}

void ZBImproveImportantViewController::redButtonDidPress() {
    // Logged before the checks, so a call that opens nothing is counted too.
    AnalyticsClient::sharedInstance().event("click_improve_key_analysis_report");
    if (!viewModel_ || !viewModel_->examModel()) return;
    auto report = ZBScreenRegistry::make("ZBAnalyticReportViewController",
                                         ZBScreenArguments().set("exam", viewModel_->examModel()));
    if (report && navigationController()) navigationController()->pushViewController(report, true);
}

void ZBImproveImportantViewController::didSelectTableViewCellWithIndex(const NSIndexPath& indexPath) {
    AnalyticsClient::sharedInstance().event("click_improve_key_weak_knowledge");
    const auto& lists = viewModel_->knowledges();
    // The rows are counted from the subject names, not from these lists, so the index is checked:
    // with two lists, row 2 is logged but opens nothing.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= lists.size()) return;
    auto list = ZBScreenRegistry::make(
        "ZBWeakKnowledgeViewController",
        ZBScreenArguments().set("knowledges", lists[static_cast<std::size_t>(indexPath.row)]));
    if (list && navigationController()) navigationController()->pushViewController(list, true);
}

// Reads no model state, and unlike the other two actions it logs no event.
void ZBImproveImportantViewController::helpButtonDidPress() {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText(helpTitle);
    alert->contentLabel()->setText(helpContent);
    alert->show();
}

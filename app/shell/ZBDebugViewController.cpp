/*
 * Shows a table of shortcuts and turns a tap on a row into a pushed screen or a fetch of the
 * sample practice. The row number indexes two parallel lists, one of titles and one of screen
 * class names, and the tap handler picks its special rows by comparing titles. viewDidLoad builds
 * the table through the lazy tableView() accessor, and the table then calls back into this
 * controller as its data source and delegate. The two fetches hold the controller weakly, so an
 * answer that arrives after it has gone is dropped.
 */
#include "ZBDebugViewController.h"

#include "ConstraintMaker.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "ZBChartGalleryViewController.h"
#include "ZBEnvManager.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBScreenRegistry.h"
#include "ZBTestViewController.h"
#include "ZBToast.h"
#include "ZBWebViewController.h"

namespace {

// The screen each titled row opens, by class name ("" for the screens this file makes itself).
const std::vector<std::string>& rowScreens() {
    // Must stay in step with rowTitles(): the same nine entries in the same order.
    // didSelectRowAtIndexPath checks the row against this list's size and then indexes both lists
    // with it.
    static const std::vector<std::string> screens = {"ZBPublishViewController",
                                                     "ZBPracticeViewController",
                                                     "",
                                                     "ZBTeacherInfoViewController",
                                                     "",
                                                     "ZBPracticeReportViewController",
                                                     "",
                                                     "",
                                                     ""};
    return screens;
}

}  // namespace

const std::vector<std::string>& ZBDebugViewController::rowTitles() {
    // These strings are also the keys that didSelectRowAtIndexPath compares with. A title changed
    // only here would miss its branch there and fall through to the registry with an empty name.
    // The last one, at index 8, is matched by kChartGalleryRow instead.
    static const std::vector<std::string> titles = {"添加作业照片", "自主练习",    "习题解析demo",
                                                    "老师信息",     "知识点报表",  "练习报告",
                                                    "答案解析",     "web跳native", "图表demo"};
    return titles;
}

void ZBDebugViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("Only Debug Mode");
    contentView()->addSubview(tableView());
    // Comes after addSubview because the constraint ties the table to contentView(), which has to
    // be its ancestor by then.
    tableView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

const std::shared_ptr<UITableView>& ZBDebugViewController::tableView() {
    if (!tableView_) {
        // Built on the first call and kept, so both uses in viewDidLoad get the same table.
        tableView_ = UITableView::create(CGRectZero, UITableViewStyle::Grouped);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

std::shared_ptr<UITableViewCell> ZBDebugViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "cell");
    const auto& titles = rowTitles();
    // The text is set even when it is empty, because a reused cell still carries the title of its
    // former row. Row 8 gets the last title, rows 9 to 19 get "".
    cell->textLabel()->setText(indexPath.row < static_cast<long>(titles.size()) ? titles[indexPath.row] : "");
    return cell;
}

void ZBDebugViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Rows 9 to 19 end here, already deselected. Past this line the row is a valid index into both
    // lists.
    if (indexPath.row >= static_cast<long>(rowScreens().size())) return;
    const std::string& name = rowScreens()[indexPath.row];
    std::shared_ptr<UIViewController> screen;
    // The special rows are tested before the registry is asked. The two fetching rows return from
    // inside the chain, so they never reach the push below.
    if (rowTitles()[indexPath.row] == "习题解析demo")
        screen = std::make_shared<ZBTestViewController>();
    else if (indexPath.row == kChartGalleryRow)
        screen = std::make_shared<ZBChartGalleryViewController>();
    else if (rowTitles()[indexPath.row] == "知识点报表")
        return openSamplePreview();
    else if (rowTitles()[indexPath.row] == "答案解析")
        return fetchSampleAnalyses();
    else if (rowTitles()[indexPath.row] == "web跳native")
        screen = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/nativeJump");
    else
        screen = ZBScreenRegistry::make(name);
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

// Chains two requests: the problems are asked for only once the analyses have arrived. The loading
// view stays up across both and is taken down by the last success or by whichever request fails.
void ZBDebugViewController::openSamplePreview() {
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    // Shared by both requests. The first takes it as it is; the second wraps it, since its failure
    // callback has an extra leading argument.
    auto failed = [weakSelf](const ZBNetWorkError& error) {
        if (auto self = weakSelf.lock()) {
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        }
    };
    ZBPracticeService::getPracticeAnalysisWithPracticeId(
        kSamplePracticeId, true,
        [weakSelf, failed](const ZBPracticeProblemAnalysisModel::List&) {
            // Spares the second request when the screen has gone meanwhile.
            if (!weakSelf.lock()) return;
            ZBPracticeService::getPracticeProblemWithPracticeId(
                kSamplePracticeId,
                [weakSelf](const ZBPracticeProblemModel::List& problems) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    auto viewModel =
                        std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
                    viewModel->setProblemArr(
                        ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
                    auto preview = ZBPracticeScreenLinks::makePreview(viewModel, std::nullopt);
                    // The controller may have left its navigation stack while the requests ran, so
                    // the stack is looked up now and not at the start.
                    if (preview && self->navigationController())
                        self->navigationController()->pushViewController(preview, true);
                },
                [failed](const ValueArray&, const ZBNetWorkError& error) { failed(error); });
        },
        failed);
}

void ZBDebugViewController::fetchSampleAnalyses() {
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    // The same first request as in openSamplePreview, but nothing is chained to it: success only
    // takes the loading view down.
    ZBPracticeService::getPracticeAnalysisWithPracticeId(
        kSamplePracticeId, true,
        [weakSelf](const ZBPracticeProblemAnalysisModel::List&) {
            if (auto self = weakSelf.lock()) self->hideLoadingView();
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = weakSelf.lock()) {
                self->hideLoadingView();
                ZBToast::showInfo(error.localizedDescription());
            }
        });
}

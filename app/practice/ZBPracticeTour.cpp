/*
 * Walks the practice screens by script and calls shoot with a name at each stop. It opens the
 * list, takes the first new or started practice from it, and then drives that practice's screen
 * through its public methods, one problem per wanted type, with the navigator last. A stop whose
 * problem type is absent is skipped; without a practice screen the walk ends after the list.
 */
#include "ZBPracticeTour.h"

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIColor.h"
#include "UIImage+Ext.h"
#include "UINavigationController.h"
#include "ZBApplicationContext.h"
#include "ZBGuideView.h"
#include "ZBPalette.h"
#include "ZBPictureSelectView.h"
#include "ZBPracticeListViewController.h"
#include "ZBPracticeListViewModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBPublishView.h"
#include "ZBPublishViewController.h"

namespace {

// The first problem of a type, or -1.
int firstOfType(const ZBPracticeViewModel& viewModel, long long type) {
    // The result is a position in problemArr, the same numbering setItemIndex takes.
    const auto& problems = viewModel.problemArr();
    for (std::size_t i = 0; i < problems.size(); ++i)
        if (problems[i]->type() == type) return static_cast<int>(i);
    return -1;
}

}  // namespace

void ZBPracticeTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                           const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto list = std::make_shared<ZBPracticeListViewController>();
    navigation->pushViewController(list, false);
    // The view model may not exist right after the push. The outcome of the wait is not used; a
    // list still without one is caught by the null check further down.
    ScreenSettling::waitFor(
        driver, [&] { return list->viewModel() != nullptr; }, 5);
    if (const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator())
        shell->guideView()->close();
    driver.pass(0.6);
    shoot("practice-list");

    // The started practice, continued from its row.
    NSIndexPath started{-1, -1};
    // A section of -1 stands for nothing found. The inner break leaves just the row loop; the
    // outer loop stops because started.section is then 0 or more.
    if (auto model = list->viewModel()) {
        const auto& sections = model->practiceArr();
        for (std::size_t s = 0; s < sections.size() && started.section < 0; ++s)
            for (std::size_t r = 0; r < sections[s].size(); ++r)
                if (sections[s][r]->phase() == ZBPracticeModel::PhaseNew ||
                    sections[s][r]->phase() == ZBPracticeModel::PhaseStarted) {
                    started = NSIndexPath::indexPathForRow(static_cast<long>(r), static_cast<long>(s));
                    break;
                }
    }
    std::shared_ptr<ZBPracticeViewController> screen;
    if (started.section >= 0) {
        list->redButtonDidPressWithIndexPath(started);
        // The condition also assigns screen, so the wait ends with the practice screen found on
        // top, or with null when another one is still there.
        ScreenSettling::waitFor(
            driver,
            [&] {
                screen = std::dynamic_pointer_cast<ZBPracticeViewController>(navigation->topViewController());
                return screen != nullptr;
            },
            5);
    }
    if (!screen || !screen->viewModel()) {
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        return;
    }
    const auto& viewModel = *screen->viewModel();
    if (int choice = firstOfType(viewModel, ZBPracticeProblemViewModel::TypeSingleChoice); choice >= 0) {
        screen->setItemIndex(choice);
        driver.pass(1);
        shoot("practice-choice");
    }
    if (int free = firstOfType(viewModel, ZBPracticeProblemViewModel::TypeFreeAnswer); free >= 0) {
        screen->setItemIndex(free);
        driver.settle();
        screen->inputAnswerButtonAction();
        driver.pass(0.6);
        // The cast fails when the composer has not come on top; the picture is then taken of what
        // is shown, without an entry.
        if (auto composer =
                std::dynamic_pointer_cast<ZBPublishViewController>(navigation->topViewController())) {
            composer->publishView()->textView()->setText("设 x = 2，代入得 y = 5，所以结果为 5。");
            composer->publishView()->imagesView()->setPhotos(
                {imageWithColor(ZBPalette::separatorGrey(), CGSizeMake(600, 400))},
                {"assets-library://asset/asset.JPG?id=tour&ext=JPG"});
            composer->rightBarButtonPressed();
            driver.pass(0.6);
        }
        shoot("practice-free");
    }
    if (int composite = firstOfType(viewModel, ZBPracticeProblemViewModel::TypeComposite); composite >= 0) {
        screen->setItemIndex(composite);
        driver.pass(1);
        shoot("practice-composite");
    }
    // The navigator, through the navigation bar's button.
    driver.tap(screen->rightBarButton());
    driver.pass(0.6);
    shoot("practice-navigator");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

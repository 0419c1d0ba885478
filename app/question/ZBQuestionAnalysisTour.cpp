#include "ZBQuestionAnalysisTour.h"

#include <algorithm>

#include "Dispatch.h"
#include "KVDImagesAlbumView.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UINavigationController.h"
#include "ZBPublishViewController.h"
#include "ZBQuestionAnalysisController.h"
#include "ZBQuestionDetailViewController.h"
#include "ZBQuestionListViewController.h"

namespace {

// Waits (on the run loop) until the condition holds or a few seconds have passed.
void waitUntil(ScreenDriver& driver, const std::function<bool()>& condition) {
    ScreenSettling::waitFor(
        driver,
        [&] {
            driver.settle();
            return condition();
        },
        5);
    driver.pass(0.3);
}

}  // namespace

void ZBQuestionAnalysisTour::visit(const std::shared_ptr<UINavigationController>& navigation,
                                   ScreenDriver& driver,
                                   const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    navigation->popToRootViewControllerAnimated(false);
    auto analysis = std::make_shared<ZBQuestionAnalysisController>();
    navigation->pushViewController(analysis, false);
    waitUntil(driver, [&] { return analysis->questionTableView()->numberOfSections() > 0; });
    shoot("question-analysis");

    auto list = std::make_shared<ZBQuestionListViewController>("数学", "E3", "P-E3-数学");
    navigation->pushViewController(list, false);
    waitUntil(driver, [&] { return !list->headerView()->isHidden() && !list->rows().empty(); });
    driver.pass(1);
    shoot("question-list");
    // Read down to its end and back, as a person reads the list. Which of the list and its summary
    // arrives first sets how many rows the first layout showed, and so which pictures were asked for;
    // read through, every row's picture has been, and the picture cache holds the same in every run.
    auto table = list->tableView();
    for (int page = 0; page < 50; ++page) {
        const CGFloat bottom = table->contentSize().height - table->bounds().size.height;
        if (table->contentOffset().y >= bottom) break;
        table->setContentOffset(
            CGPointMake(0, std::min(bottom, table->contentOffset().y + table->bounds().size.height / 2)));
        ScreenSettling::waitUntilSettled(driver, 5);
    }
    table->setContentOffset(CGPointMake(0, 0));
    driver.settle();
    list->segControl()->setSelectedSegmentIndex(1);
    list->getLocalData(1);
    driver.pass(0.5);
    shoot("question-list-wrong");
    list->getLocalData(0);
    driver.settle();

    auto questions = list->rows();
    std::shared_ptr<ZBQAQuestionModel> written, choice;
    for (const auto& question : questions) {
        if (!choice && question->type() == 2) choice = question;
        // The written question that carries the demo student's note.
        if (question->questionId() == "P-E3-数学-Q15") written = question;
    }
    if (written) {
        auto pager = ZBQuestionDetailViewController::create(written, questions);
        navigation->pushViewController(pager, false);
        waitUntil(driver, [&] {
            return !pager->noteView()->isHidden() && pager->myAnswerView()->pictureHeight() > 90;
        });
        driver.pass(1);
        shoot("question-detail-marks");
        pager->showBigImagesWithIndex(1);
        driver.pass(1);
        shoot("question-album");
        pager->imagesAlbumView()->dismiss();
        driver.settle();

        pager->inputAnswerButtonAction();
        driver.settle();
        if (auto composer =
                std::dynamic_pointer_cast<ZBPublishViewController>(navigation->topViewController())) {
            composer->publishView()->textView()->setText("最后一步先检查符号，再代入条件。");
            driver.settle();
            shoot("note-composer");
            navigation->popViewControllerAnimated(false);
            driver.settle();
        }
        pager->rightBarButtonPressed();
        driver.pass(1);
        shoot("question-help");
        navigation->popToViewController(list, false);
        driver.settle();
    }
    if (choice) {
        auto pager = ZBQuestionDetailViewController::create(choice, questions);
        navigation->pushViewController(pager, false);
        waitUntil(driver, [&] { return !pager->noteView()->isHidden(); });
        shoot("question-detail-choice");
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

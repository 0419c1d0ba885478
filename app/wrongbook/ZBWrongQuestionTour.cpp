/*
 * Walks through the book's screens by pushing them on the given stack, driving them with taps and
 * passed time, and calling `shoot` with a name at each stop. Data flows from one screen to the
 * next: the book's first subject opens the list, and a choice question found there, with its
 * section, opens the pager. The same subject then opens the recycle bin, and the settings come
 * last, above the book. Each wait or pass must come before its picture, so that the screen has
 * caught up.
 */
#include "ZBWrongQuestionTour.h"

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIDatePicker.h"
#include "UINavigationController.h"
#include "ZBPullSelectionView.h"
#include "ZBWrongQuestionController.h"
#include "ZBWrongQuestionDetailViewController.h"
#include "ZBWrongQuestionListViewController.h"
#include "ZBWrongQuestionMasterListViewController.h"
#include "ZBWrongQuestionSettingViewController.h"

namespace {

// The first choice question of the list's sections, with its section.
bool findChoice(const ZBWrongQuestionListViewController& list,
                ZBWrongQuestionListViewController::Semester& section,
                std::shared_ptr<ZBWQQuestionModel>& question) {
    // Searches in display order and stops at the first match. When there is none it returns false
    // and leaves both outputs untouched.
    for (const auto& semester : list.dataSource())
        for (const auto& q : semester)
            if (q->type() == ZBWrongQuestionDetailViewController::choiceType) {
                section = semester;
                question = q;
                return true;
            }
    return false;
}

}  // namespace

void ZBWrongQuestionTour::visit(const std::shared_ptr<UINavigationController>& navigation,
                                ScreenDriver& driver,
                                const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto book = std::make_shared<ZBWrongQuestionController>();
    navigation->pushViewController(book, false);
    // The wait has a limit and its result is not used, so the emptiness check after the picture
    // handles a book that never filled.
    ScreenSettling::waitFor(
        driver, [&] { return !book->wqCollectionView()->subjectsArray().empty(); }, 5);
    driver.pass(0.4);
    shoot("wrongbook");
    const auto subjects = book->wqCollectionView()->subjectsArray();
    // An empty book yields just the "wrongbook" picture, and the stack still goes back to its
    // root.
    if (subjects.empty()) {
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        return;
    }
    auto subject = subjects.front();
    // Read before the practice branch overwrites it with 1, as it is the value put back
    // afterwards.
    const Value mode = subject->isPractice();
    auto list = std::make_shared<ZBWrongQuestionListViewController>(subject);
    navigation->pushViewController(list, false);
    ScreenSettling::waitFor(
        driver, [&] { return !list->dataSource().empty(); }, 5);
    driver.pass(0.6);
    shoot("wrongbook-list");

    ZBWrongQuestionListViewController::Semester section;
    std::shared_ptr<ZBWQQuestionModel> choice;
    // A list without a choice question skips the three pager pictures; the bin and the settings
    // are still visited.
    if (findChoice(*list, section, choice)) {
        subject->setIsPractice(Value(1));
        auto pager = std::make_shared<ZBWrongQuestionDetailViewController>(choice, subject, section);
        navigation->pushViewController(pager, false);
        driver.pass(0.6);
        // The pick is pictured before it is submitted, because submitting replaces the options
        // with the result.
        driver.tapText("A");
        driver.pass(0.2);
        shoot("wrongbook-practice");
        driver.tapText("提交答案");
        driver.pass(0.4);
        shoot("wrongbook-practice-result");
        driver.tap(pager->modelButton());
        driver.pass(0.4);
        driver.tap(
            pager->pullSelectView()->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
        driver.pass(0.3);
        shoot("wrongbook-review");
        driver.pass(1.5);
        // The subject's mode as it was before the tour.
        subject->setIsPractice(mode);
        subject->updateProperty("isPractice", mode);
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }

    auto bin = std::make_shared<ZBWrongQuestionMasterListViewController>(subject);
    navigation->pushViewController(bin, false);
    driver.pass(0.5);
    // The result is ignored, as on later openings there may be no help to dismiss.
    driver.tapText("我知道了");  // the help of a first opening
    driver.pass(0.5);
    shoot("wrongbook-recycle");
    // Opened from the bar, the help gets its picture even when it did not appear by itself.
    driver.tap(bin->rightBarButton());
    driver.pass(0.5);
    shoot("wrongbook-recycle-help");
    driver.tapText("我知道了");
    driver.pass(0.5);

    // Takes the bin and the list off together, leaving the book on top.
    navigation->popToViewController(book, false);
    driver.settle();
    auto settings = std::make_shared<ZBWrongQuestionSettingViewController>();
    navigation->pushViewController(settings, false);
    driver.pass(0.4);
    shoot("wrongbook-reminder");
    // The time row is absent under the quiet cycle; the sheet's picture is then skipped.
    if (driver.tapText("提醒时间")) {
        driver.pass(0.5);
        // The picker opens at the time of day; turned to the demo's saved 20:00 as a person would, its
        // picture is the same in every run.
        for (const auto& picker : driver.findViewsOfClass<UIDatePicker>()) driver.pickTime(picker, 20, 0);
        driver.pass(0.5);
        shoot("wrongbook-time-sheet");
        driver.tapText("取消");
        driver.pass(0.5);
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

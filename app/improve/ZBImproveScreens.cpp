/*
 * Registers how other features reach this one without naming its classes: two makers in the screen
 * registry and one function in ZBScoreScreenLinks. Registration itself builds no screen; a closure
 * makes a new object when it is called.
 */
#include "ZBImproveScreens.h"

#include "UIScreen.h"
#include "ZBExamModel.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"
#include "ZBTeacherCommentView.h"
#include "ZBTeacherInfoViewController.h"
#include "ZBTutorListViewController.h"

void ZBImproveScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBTeacherInfoViewController",
                                     [] { return std::make_shared<ZBTeacherInfoViewController>(); });
    // The web bridge's "teacherTutor"; among the makers with arguments, which the blind openings skip.
    ZBScreenRegistry::registerScreenWithArguments("ZBTutorListViewController", [](const ZBScreenArguments&) {
        return std::make_shared<ZBTutorListViewController>();
    });
    ZBScoreScreenLinks::teacherComments() = [](const std::shared_ptr<ZBExamModel>& exam,
                                               std::function<void(double)> heightChanged) {
        // Starts with no height; the height it takes later reaches the owner through
        // heightChanged.
        auto view =
            ZBTeacherCommentView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 0));
        // The view keeps this closure, so a strong pointer in it would be a cycle that keeps the
        // view alive.
        std::weak_ptr<ZBTeacherCommentView> weakView = view;
        view->setUpdateFrame([weakView, heightChanged] {
            if (auto shown = weakView.lock())
                if (heightChanged) heightChanged(shown->frame().size.height);
        });
        // Asked for after the update closure is set, so an answer given at once is still reported.
        // A null exam and an exam without an id both pass an empty id.
        view->getCommentWithExamId(exam ? exam->examId().value_or("") : "");
        return std::static_pointer_cast<UIView>(view);
    };
}

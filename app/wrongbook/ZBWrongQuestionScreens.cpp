/*
 * Makes the wrong-question book reachable through the screen registry and hands the account center
 * a callback that schedules the review reminder.
 */
#include "ZBWrongQuestionScreens.h"

#include "AuthorizationCenter.h"
#include "ZBClockCenter.h"
#include "ZBScreenRegistry.h"
#include "ZBWrongQuestionController.h"

void ZBWrongQuestionScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBWrongQuestionController", &ZBWrongQuestionScreens::wrongQuestionBook);
    // The clock center is looked up when the callback runs, not at registration.
    AuthorizationCenter::defaultCenter().setReviewReminderScheduler(
        [] { ZBClockCenter::defaultCenter().addLocalNotification(); });
}

std::shared_ptr<UIViewController> ZBWrongQuestionScreens::wrongQuestionBook() {
    return std::make_shared<ZBWrongQuestionController>();
}

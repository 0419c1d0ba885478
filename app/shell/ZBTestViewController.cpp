/*
 * Builds the alert and sets its empty confirm block before showing it, on load.
 */
#include "ZBTestViewController.h"

#include "ZBAlertView.h"
#include "ZBDaoliuAlertView.h"

void ZBTestViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    auto alert = ZBAlertView::createWithCustomView(ZBDaoliuAlertView::create());
    alert->setHideWithConfirmBlock([] {});
    alert->show();
}

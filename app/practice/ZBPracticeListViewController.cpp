#include "ZBPracticeListViewController.h"

void ZBPracticeListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("自主练习");
}

void ZBPracticeListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
}

void ZBPracticeListViewController::whiteButtonDidPressWithIndex(long) {}
void ZBPracticeListViewController::redButtonDidPressWithIndexPath(const NSIndexPath&) {}
void ZBPracticeListViewController::watchButtonDidPressWithIndexPath(const NSIndexPath&) {}
void ZBPracticeListViewController::bannerDidPress() {}
void ZBPracticeListViewController::guideViewTapAction() {}

const std::shared_ptr<ZBPracticeListView>& ZBPracticeListViewController::listView() {
    return listView_;
}
void ZBPracticeListViewController::loadList() {}
void ZBPracticeListViewController::showGuide() {}

#include "ZBCollegeListViewController.h"

void ZBCollegeListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("大学列表");
}

#pragma once
// ZBCollegeListViewController: the college list ("大学列表") from which the student picks target colleges.
//
// Threading: main thread only.
#include "ZBViewController.h"

class ZBCollegeListViewController : public ZBViewController {
public:
    void viewDidLoad() override;
};

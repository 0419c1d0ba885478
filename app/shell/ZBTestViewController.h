#pragma once
// ZBTestViewController: a demo screen of the debug menu; when its view loads it shows the promotional
// alert (ZBDaoliuAlertView in a ZBAlertView) and nothing else.
//
// Threading: main thread only.
#include "ZBViewController.h"

class ZBTestViewController : public ZBViewController {
public:
    void viewDidLoad() override;
};

#pragma once
// ZBLearnStageViewController: the account's learning stage ("初中", "中考", "高中", "高考"). Choosing a
// final-year stage also sets the exam year to the base year; any other keeps the account's exam year.
//
// Threading: main thread only; the service calls back on the main queue.
#include "ZBAccountChoiceViewController.h"

class ZBLearnStageViewController : public ZBAccountChoiceViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void didChooseRow(long row) override;
};

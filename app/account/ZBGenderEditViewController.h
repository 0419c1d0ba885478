#pragma once
// ZBGenderEditViewController: the account's gender, "男" (sent as 1) or "女" (2). A tap marks the row at
// once and sends it; success writes the text into the account and closes; failure keeps the mark and
// shows the service's text.
//
// Threading: main thread only; the service calls back on the main queue.
#include "ZBAccountChoiceViewController.h"

class ZBGenderEditViewController : public ZBAccountChoiceViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void didChooseRow(long row) override;
};

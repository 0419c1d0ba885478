#pragma once
// ZBMineAddRollNoViewController: adds a roll number (replacing the one bound before) to the student the
// account is bound to ("绑定学籍号").
//
// Threading: main thread only.
#include <memory>

#include "ZBMineAddIdentityViewController.h"

class ZBMineAddRollNoViewController : public ZBMineAddIdentityViewController {
public:
    ZBMineAddRollNoViewController();
    const std::shared_ptr<ZBTextField>& rollNoTextField() { return textField(); }
};

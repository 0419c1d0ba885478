#pragma once
// ZBMineAddStudentNumberViewController: adds a student number to the student the account is bound to
// ("新增学号").
//
// Threading: main thread only.
#include <memory>

#include "ZBMineAddIdentityViewController.h"

class ZBMineAddStudentNumberViewController : public ZBMineAddIdentityViewController {
public:
    ZBMineAddStudentNumberViewController();
    const std::shared_ptr<ZBTextField>& studentNumberTextField() { return textField(); }
};

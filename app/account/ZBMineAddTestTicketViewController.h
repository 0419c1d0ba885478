#pragma once
// ZBMineAddTestTicketViewController: adds a exam ticket number to the student the account is bound to
// ("新增准考证号").
//
// Threading: main thread only.
#include <memory>

#include "ZBMineAddIdentityViewController.h"

class ZBMineAddTestTicketViewController : public ZBMineAddIdentityViewController {
public:
    ZBMineAddTestTicketViewController();
    const std::shared_ptr<ZBTextField>& testTicketTextField() { return textField(); }
};

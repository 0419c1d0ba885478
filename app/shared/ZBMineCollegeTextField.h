#pragma once
// The number field of the college forecast's goal alert and of the input alert: the app's text field with
// its own look, one light 0.5 pt line along its bottom, 10 pt short of either side, and nothing else drawn.
//
// Threading: main thread only.
#include <memory>

#include "ZBTextField.h"

class ZBMineCollegeTextField : public ZBTextField {
public:
    using ZBTextField::ZBTextField;
    static std::shared_ptr<ZBMineCollegeTextField> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBMineCollegeTextField>(frame);
    }
    void drawRect(const CGRect& rect) override;
};

#pragma once
// ScreenStandIn: what a test pushes in place of another feature's screen. A feature opens screens of
// other features by their registered name; its tests register stand-ins under those names
// (ScreenStandIns) and check which name was opened and with which arguments, without linking the other
// feature.
//
// Threading: main thread only, like every screen.
#include <string>

#include "UIViewController.h"
#include "ZBScreenArguments.h"

class ScreenStandIn : public UIViewController {
public:
    ScreenStandIn(std::string name, ZBScreenArguments arguments)
        : name_(std::move(name)), arguments_(std::move(arguments)) {}

    // The registered name it was made for.
    const std::string& name() const { return name_; }
    // The arguments the opener gave.
    const ZBScreenArguments& arguments() const { return arguments_; }

private:
    std::string name_;
    ZBScreenArguments arguments_;
};

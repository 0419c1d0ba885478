/*
 * Registers the notice centre under its class name, with a factory making a new controller per
 * call.
 */
#include "ZBMessageScreens.h"

#include "ZBNoticeCenterViewController.h"
#include "ZBScreenRegistry.h"

void ZBMessageScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBNoticeCenterViewController",
                                     [] { return std::make_shared<ZBNoticeCenterViewController>(); });
}

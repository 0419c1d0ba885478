/*
 * Maps the name "ZBMineCollegeViewController" to a factory that makes a new screen per call.
 */
#include "ZBCollegeScreens.h"

#include "ZBMineCollegeViewController.h"
#include "ZBScreenRegistry.h"

void ZBCollegeScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBMineCollegeViewController",
                                     [] { return std::make_shared<ZBMineCollegeViewController>(); });
}

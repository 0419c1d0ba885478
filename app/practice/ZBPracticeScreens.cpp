#include "ZBPracticeScreens.h"

#include "ZBPracticeListViewController.h"
#include "ZBPracticeViewController.h"
#include "ZBScreenRegistry.h"

void ZBPracticeScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBPracticeViewController",
                                     [] { return std::make_shared<ZBPracticeViewController>(); });
    // The web bridge's "aimPractice"; among the makers with arguments, which the blind openings skip.
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBPracticeListViewController", [](const ZBScreenArguments& arguments) {
            return practiceList(arguments.get<bool>("forJump", false));
        });
}

std::shared_ptr<UIViewController> ZBPracticeScreens::practiceList(bool forJump) {
    if (forJump) return std::make_shared<ZBPracticeListViewController>(initForJump);
    return std::make_shared<ZBPracticeListViewController>();
}

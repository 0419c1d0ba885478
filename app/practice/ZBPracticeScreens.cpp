#include "ZBPracticeScreens.h"

#include "ZBPracticeListViewController.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

void ZBPracticeScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBPracticeViewController",
                                     [] { return std::make_shared<ZBPracticeViewController>(); });
    // Other features open a practice on its questions ("viewModel": std::shared_ptr<ZBPracticeViewModel>)
    // and the list ("forJump": bool, false when missing).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBPracticeViewController", [](const ZBScreenArguments& arguments) {
            auto screen = std::make_shared<ZBPracticeViewController>();
            screen->setViewModel(arguments.get<std::shared_ptr<ZBPracticeViewModel>>("viewModel"));
            return screen;
        });
    // The web bridge's "aimPractice"; among the makers with arguments, which the blind openings skip. The
    // improve tab hands over weak points the store refused ("weakKnowledgePoints":
    // ZBKnowledgePointModel::List).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBPracticeListViewController", [](const ZBScreenArguments& arguments) {
            auto list = practiceList(arguments.get<bool>("forJump", false));
            if (arguments.has("weakKnowledgePoints"))
                if (auto screen = std::dynamic_pointer_cast<ZBPracticeListViewController>(list))
                    screen->setUnstoredKnowledgePoints(
                        arguments.get<ZBKnowledgePointModel::List>("weakKnowledgePoints"));
            return list;
        });
}

std::shared_ptr<UIViewController> ZBPracticeScreens::practiceList(bool forJump) {
    if (forJump) return std::make_shared<ZBPracticeListViewController>(initForJump);
    return std::make_shared<ZBPracticeListViewController>();
}

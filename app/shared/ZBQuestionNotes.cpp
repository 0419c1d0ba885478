#include "ZBQuestionNotes.h"

#include "UINavigationController.h"

void ZBQuestionNotes::openComposer(const std::shared_ptr<UINavigationController>& navigation,
                                   std::function<void(ZBPublishViewController&)> send) {
    if (!navigation) return;
    auto composer = std::make_shared<ZBPublishViewController>();
    composer->setMaxImageNumber(2);
    composer->setMaxTextNumber(200);
    composer->setCompletAction(std::move(send));
    navigation->pushViewController(composer, true);
}

/*
 * Registers factories under screen names, so that a screen can be opened by name without its class
 * being known to the caller. Registration itself constructs no screen; each factory call makes a
 * new one.
 */
#include "ZBQuestionScreens.h"

#include "ZBPublishViewController.h"
#include "ZBQuestionAnalysisController.h"
#include "ZBQuestionListViewController.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

void ZBQuestionScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBQuestionAnalysisController",
                                     [] { return std::make_shared<ZBQuestionAnalysisController>(); });
    ZBScreenRegistry::registerScreen("ZBPublishViewController", [] {
        auto composer = std::make_shared<ZBPublishViewController>();
        composer->setMaxImageNumber(1);
        composer->setTitle("测试发文图");
        // The composer arrives as the parameter; capturing the shared pointer here would make it
        // own itself.
        composer->setCompletAction([](ZBPublishViewController& sent) { sent.backAction(); });
        return composer;
    });
    // The questions of one paper of an exam ("subjectName", "examId", "paperId": std::string).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBQuestionListViewController", [](const ZBScreenArguments& arguments) {
            // All three arguments are strings, so the compiler would not notice a swapped order.
            return std::make_shared<ZBQuestionListViewController>(arguments.get<std::string>("subjectName"),
                                                                  arguments.get<std::string>("examId"),
                                                                  arguments.get<std::string>("paperId"));
        });
}

#pragma once
// ZBQuestionAnalysisTour: the question analysis's part of the scripted headless tour, on the demo
// student's real papers: the exam list, a paper's question list (header chart, lost points, judgement,
// pictures) in both tabs, a written question's page with the marked sheet, a top-student answer and the
// note, a choice question's page, the album, the note composer with a typed note (not sent) and the help
// page. Each is handed to `shoot` for its picture; the stack is left at its root and nothing is stored
// on the service.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBQuestionAnalysisTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

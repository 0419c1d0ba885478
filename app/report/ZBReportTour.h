#pragma once
// ZBReportTour: the reports' part of the scripted headless tour, on the score tab's navigation stack: the
// sample single-subject report, the 数学 report of the student's newest stored exam (filled through the
// report data controller, at the top and scrolled down, on a plain screen until the report screen comes)
// and a weak-knowledge list of a few 数学 points made here; each handed to `shoot`, the stack left at its
// root.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBReportTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

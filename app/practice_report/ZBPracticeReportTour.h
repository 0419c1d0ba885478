#pragma once
// ZBPracticeReportTour: the practice reports' part of the scripted headless tour. On the improve tab: the
// report of the student's submitted practice, its analysis of all problems, the preview of his started
// practice, the sample report of the web bridge, and the self-evaluation reached through the navigator's
// commit (not graded); on the me tab: his records by month and one record. Nothing is posted, so the demo's
// data stays as it was. Each stack is left at its root.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UITabBarController;

class ZBPracticeReportTour {
public:
    static void visit(const std::shared_ptr<UITabBarController>& tabBar, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

#pragma once
// ZBReportTour: the reports' part of the scripted headless tour, on the score tab's navigation stack: the
// analysis report of the student's newest exam opened from the tab's "分析报告" (the whole exam, its charts,
// the 数学 segment), the two sample reports opened by the bridge actions of a web front-end page, and a
// weak-knowledge list of a few 数学 points made here; each handed to `shoot`, the stack left at its root.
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

#pragma once
// ZBCollegeTour: the college forecast's part of the scripted headless tour. From the me tab's "目标大学"
// row it shows the target colleges screen, the goal alert with a goal typed (closed again), the forecast
// page and its share sheet (the tour speaks for the page through the script bridge), the college list
// with its second page and its target segment, a college page and the exam subjects screen, hands each
// to `shoot` for its picture, and leaves the stack at its root. Nothing is followed, saved or shared.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBCollegeTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

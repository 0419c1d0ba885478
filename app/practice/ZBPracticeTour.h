#pragma once
// ZBPracticeTour: the practice's part of the scripted headless tour, on the improve tab's stack: the
// practice list (subjects, weak-point counts, practices by day); the started practice continued from its
// row: a single choice with its stem picture, a free answer entered with text and a photo, the composite
// pager and the navigator. Each is handed to `shoot`. Nothing is started, posted or submitted, and the
// first-use guide is closed without being marked done; the stack is left at its root.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBPracticeTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

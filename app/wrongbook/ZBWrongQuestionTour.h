#pragma once
// ZBWrongQuestionTour: the wrong-question book's part of the scripted headless tour, on the first tab's
// navigation stack: the book with its folders, counts and dots; a subject's list; the pager in practice
// mode with a letter picked and then judged; review mode with its switch overlay; the recycle bin and its
// help; the reminder settings and the time sheet (cancelled). Each is handed to `shoot`; nothing is marked
// or posted, the subject's mode is put back and the stack is left at its root.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBWrongQuestionTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

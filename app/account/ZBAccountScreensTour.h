#pragma once
// ZBAccountScreensTour: the account screens' part of the scripted headless tour. It pushes, one after the
// other on the given navigation stack, the profile with its name and gender editors, the study info with
// its learning-stage and exam-year choosers, the account bindings, phone binding, user name, change
// password, bound student, the three identity-number screens, student binding (and its chooser of schools
// for a search with several matches, closed without a choice), registration, forgot password and reset
// password, hands each to `shoot` for its picture, and leaves the stack as it found it.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBAccountScreensTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

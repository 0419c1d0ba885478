#pragma once
// ZBAccountScreensTour: the account screens' part of the scripted headless tour. It pushes, one after the
// other on the given navigation stack, the profile, study-info, account-bindings, change-password,
// bound-student, student-binding, registration and forgot-password screens, hands each to `shoot` for its
// picture, and leaves the stack as it found it.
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

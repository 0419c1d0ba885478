#pragma once
// ZBImproveTour: the improve feature's part of the scripted headless tour. On the improve tab: the
// guide's second step when it shows ("improve-guide", then the flag is stored so it ends), the plan
// ("improve-plan", "improve-plan-progress" scrolled to the chart), a weak subject's list
// ("weak-knowledge") and the tutor list ("tutor-list"; the badge is gone afterwards). On the score tab:
// the newest exam's detail with the teachers' comments ("score-detail-comments") and a teacher's page
// from a comment's avatar ("teacher-info"). Nothing is thanked.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UITabBarController;

class ZBImproveTour {
public:
    static void visit(const std::shared_ptr<UITabBarController>& tabBar, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

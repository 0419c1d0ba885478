#pragma once
// ZBScoreScreensTour: the score feature's part of the scripted headless tour. `visitTab` shows the score tab
// itself: the first-use guide when it is up (then tapped away), the tab with the newest exam after the
// graph's entrance and the banner's icon, and the previous exam chosen. `visit` works on the score tab's
// navigation stack: the score query list (with its comment dot and "已评论"), the detail of the newest
// exam, the rank tools with a simulated 620 and then the class crossing, the publish flow help and the
// medal wall; each handed to `shoot` for its picture, the stack left at its root.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBScoreScreensTour {
public:
    static void visitTab(ScreenDriver& driver, const std::function<void(const std::string& name)>& shoot);
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
};

#pragma once
// ZBMeTabTour: the me tab's part of the scripted headless tour: it opens, one after the other on the me
// tab's navigation stack, the settings screen, the cache screen, the about screen, the share sheet (over
// the about screen), the feedback screen (in text and in voice mode), the debug menu, its demo screen and its
// chart gallery (first screen and scrolled on), hands each to `shoot` for its picture, and leaves the stack
// at its root. Then the environment panel of development builds, on the login screen (shown for the picture
// and hidden again).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBMeTabTour {
public:
    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);

private:
    static void visitChartGallery(const std::shared_ptr<UINavigationController>& navigation,
                                  ScreenDriver& driver,
                                  const std::function<void(const std::string& name)>& shoot);
    static void visitEnvironmentPanel(ScreenDriver& driver,
                                      const std::function<void(const std::string& name)>& shoot);
};

#pragma once
// ZBAnonymousView: the environment panel at the bottom of the login screen of a development build: a
// switch between the production and the test environment (the session centre's development switch,
// stored at once, so it holds for later launches) and a label with the version and build. Changing the
// switch re-applies the environment values and the request configuration, so the next login goes to the
// chosen environment.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "UISwitch.h"
#include "UIView.h"

class ZBAnonymousView : public UIView {
public:
    ZBAnonymousView();
    // init: the panel's frame at the bottom of the screen, then initSubViews.
    static std::shared_ptr<ZBAnonymousView> create();

    void initSubViews();
    void envSwitchChanged();

    const std::shared_ptr<UISwitch>& isDevelopmentEnvSwitch() const { return isDevelopmentEnvSwitch_; }
    const std::shared_ptr<UILabel>& statusLabel() const { return statusLabel_; }
    // "<version>.<build>", with "(测试)" when `development`.
    static std::string versionText(bool development);

private:
    std::shared_ptr<UISwitch> isDevelopmentEnvSwitch_;
    std::shared_ptr<UILabel> statusLabel_;
};

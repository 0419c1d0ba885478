/*
 * Builds an 80-point strip holding a switch and a label, and keeps both in step with the session
 * centre's development flag. The strip starts from the stored flag; a later change is written back
 * first, and the label, environment values and request set-up are then refreshed.
 */
#include "ZBAnonymousView.h"

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"

ZBAnonymousView::ZBAnonymousView() {
    auto screen = UIScreen::mainScreen().bounds().size;
    // The strip ends 64 points above the screen's foot: at a height of 568, y is 568 - 20 - 44 -
    // 80 = 424.
    setFrame(CGRectMake(0, screen.height - 20 - 44 - 80, screen.width, 80));
}

std::shared_ptr<ZBAnonymousView> ZBAnonymousView::create() {
    auto panel = std::make_shared<ZBAnonymousView>();
    // Not done in the constructor: initSubViews takes a shared pointer to the panel itself, which
    // does not exist until make_shared returns.
    panel->initSubViews();
    return panel;
}

std::string ZBAnonymousView::versionText(bool development) {
    return AppConfig::version() + "." + AppConfig::build() + (development ? "(测试)" : "");
}

void ZBAnonymousView::initSubViews() {
    CGFloat width = bounds().size.width;
    bool development = AuthorizationCenter::defaultCenter().isDevelopment();
    isDevelopmentEnvSwitch_ = UISwitch::create();
    isDevelopmentEnvSwitch_->setOn(development);
    isDevelopmentEnvSwitch_->setCenter(CGPointMake(width / 2 - 120, 40));
    CGRect switchFrame = isDevelopmentEnvSwitch_->frame();
    // The switch keeps the handler and the panel keeps the switch, so a strong capture would be a
    // cycle.
    std::weak_ptr<ZBAnonymousView> weakSelf = std::static_pointer_cast<ZBAnonymousView>(shared());
    isDevelopmentEnvSwitch_->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->envSwitchChanged();
        },
        UIControlEventValueChanged, this);
    addSubview(isDevelopmentEnvSwitch_);
    statusLabel_ = UILabel::create(CGRectMake(CGRectGetMaxX(switchFrame) + 10, 0, 240, 80));
    statusLabel_->setText(versionText(development));
    addSubview(statusLabel_);
}

void ZBAnonymousView::envSwitchChanged() {
    bool development = isDevelopmentEnvSwitch_->isOn();
    AuthorizationCenter::defaultCenter().setIsDevelopment(development);
    statusLabel_->setText(versionText(development));
    // Neither call is given the new value, so it has to be in the session centre before they run.
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    ZBNetworkUtil::configNetWorkAdapater();
}

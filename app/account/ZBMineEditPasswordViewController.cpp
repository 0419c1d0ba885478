/*
 * Changes the account password from three hidden-text fields. redButtonAction() checks the input
 * locally in a fixed order, showing one alert for the first problem found, and calls the service
 * once every check has passed. On success the stored digest of the typed password is replaced and
 * the local account store updated before the screen goes back. On failure the screen stays open
 * with its fields unchanged.
 */
#include "ZBMineEditPasswordViewController.h"

#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "UINavigationController.h"
#include "ZBAccountCenterService.h"
#include "ZBAccountScreenSupport.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

namespace {
// Common builder for the three password fields, so all of them get the same style and hide their
// input.
std::shared_ptr<ZBTextField> secureField(const std::string& placeholder) {
    auto field = ZBTextField::create();
    styleField(*field, placeholder);
    field->setSecureTextEntry(true);
    return field;
}
}  // namespace

const std::shared_ptr<ZBTextField>& ZBMineEditPasswordViewController::originalTextField() {
    if (!originalTextField_) originalTextField_ = secureField("请输入原密码");
    return originalTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineEditPasswordViewController::newTextField() {
    if (!newTextField_) newTextField_ = secureField("请输入新密码");
    return newTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineEditPasswordViewController::confirmTextField() {
    if (!confirmTextField_) confirmTextField_ = secureField("请输入确认密码");
    return confirmTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineEditPasswordViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "确认", [this] { redButtonAction(); }, this);
    }
    return redButton_;
}

void ZBMineEditPasswordViewController::viewDidLoad() {
    setTitle("修改密码");
    ZBAccountFormViewController::viewDidLoad();
}

void ZBMineEditPasswordViewController::initSubViews() {
    setRows({{"原密码", originalTextField()}, {"新密码", newTextField()}, {"确认密码", confirmTextField()}},
            170);
    ZBAccountFormViewController::initSubViews();
    // Plain pointers are enough here: the getters create the fields and the members keep owning
    // them after the loop.
    for (auto* field : {originalTextField().get(), newTextField().get(), confirmTextField().get()}) {
        adoptField(*field);
    }
    contentView()->addSubview(redButton());
}

void ZBMineEditPasswordViewController::addConstraint() {
    ZBAccountFormViewController::addConstraint();
    placeRedButton(*redButton(), tableView(), contentView());
}

void ZBMineEditPasswordViewController::redButtonAction() {
    auto& center = AuthorizationCenter::defaultCenter();
    auto account = center.account();
    const std::string original = originalTextField()->text();
    const std::string fresh = newTextField()->text();
    const std::string confirmation = confirmTextField()->text();
    // The account keeps only the digest, so the typed password is compared by its digest; an empty
    // field never matches.
    if (!account || original.empty() || md5Hex(original) != account->password()) {
        showAlert("原密码输入错误");
        return;
    }
    // Length is tested before equality, so a short password gets this alert even if the
    // confirmation differs too. Five characters are refused, six pass.
    if (textLength(fresh) < 6) {
        showAlert("请设置6位以上密码");
        return;
    }
    if (fresh != confirmation) {
        showAlert("两次输入不一致");
        return;
    }
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBAccountCenterService::resetPasswordWithOriginalPassword(
        original, confirmation,
        [weakSelf, digest = md5Hex(confirmation)] {
            // The local data is updated before the screen is looked up, because the password has
            // changed on the service even if the user has already left. Moving this below the null
            // test would keep the old digest in that case.
            auto& center = AuthorizationCenter::defaultCenter();
            if (auto setting = center.accountPerferenceSetting()) setting->setUserInputPassword(digest);
            // Must follow the setter above, so that the store is updated with the new digest in
            // place.
            center.updateAccountLocalStore();
            auto self = std::dynamic_pointer_cast<ZBMineEditPasswordViewController>(weakSelf.lock());
            if (!self) return;
            self->hideLoadingView();
            if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = std::dynamic_pointer_cast<ZBMineEditPasswordViewController>(weakSelf.lock())) {
                self->hideLoadingView();
            }
            ZBToast::showInfo(error.localizedDescription());
        });
}

/*
 * Builds a form with two masked password fields and a confirm button, checks the input locally and
 * sends it with the phone token to the registration service. The token is read when the button is
 * tapped, so the opener must have set it by then. The views are made by their getters on first
 * use, and the answer reaches the screen through a weak reference, so a pending request does not
 * keep a closed screen alive.
 */
#include "ZBMineResetPasswordViewController.h"

#include "UINavigationController.h"
#include "ZBAccountScreenSupport.h"
#include "ZBRegisterService.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

namespace {
std::shared_ptr<ZBTextField> passwordField() {
    auto field = ZBTextField::create();
    styleField(*field, "请设置6位以上密码");
    field->setSecureTextEntry(true);
    return field;
}
}  // namespace

const std::shared_ptr<ZBTextField>& ZBMineResetPasswordViewController::inputTextField() {
    if (!inputTextField_) inputTextField_ = passwordField();
    return inputTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineResetPasswordViewController::confirmTextField() {
    if (!confirmTextField_) confirmTextField_ = passwordField();
    return confirmTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineResetPasswordViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "确认", [this] { redButtonAction(); }, this);
    }
    return redButton_;
}

void ZBMineResetPasswordViewController::viewDidLoad() {
    setTitle("重置密码");
    ZBAccountFormViewController::viewDidLoad();
}

void ZBMineResetPasswordViewController::initSubViews() {
    Row input{"输入密码", inputTextField()};
    input.left = 80;
    Row confirm{"重置密码", confirmTextField()};
    confirm.left = 80;
    setRows({input, confirm}, 120);
    ZBAccountFormViewController::initSubViews();
    adoptField(*inputTextField());
    adoptField(*confirmTextField());
    contentView()->addSubview(redButton());
}

void ZBMineResetPasswordViewController::addConstraint() {
    ZBAccountFormViewController::addConstraint();
    placeRedButton(*redButton(), tableView(), contentView());
}

void ZBMineResetPasswordViewController::redButtonAction() {
    // A length of 5 is refused and 6 goes on. Two empty fields are caught here too, before the
    // comparison below would find them equal.
    if (textLength(inputTextField()->text()) < 6) {
        showAlert("请设置6位以上密码");
        return;
    }
    if (inputTextField()->text() != confirmTextField()->text()) {
        showAlert("两次输入不一致");
        return;
    }
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    // Both callbacks look the screen up through this closure, which yields null once the screen is
    // gone.
    auto screen = [weakSelf] {
        return std::dynamic_pointer_cast<ZBMineResetPasswordViewController>(weakSelf.lock());
    };
    ZBRegisterService::reSetPasswordWithNewPassword(
        confirmTextField()->text(), phoneToken_,
        [screen] {
            auto self = screen();
            if (!self) return;
            self->hideLoadingView();
            self->view()->endEditing(true);
            auto navigation = self->navigationController();
            if (!navigation) return;
            // Back to the screen that opened the forgot-password screen; a shorter stack goes to its root.
            const auto& stack = navigation->viewControllers();
            // With three screens on the stack the index is 0, with four it is 1: two below the top
            // each time. The check also keeps the unsigned subtraction from wrapping.
            if (stack.size() >= 3)
                navigation->popToViewController(stack[stack.size() - 3], true);
            else
                navigation->popToRootViewControllerAnimated(true);
        },
        [screen](const ZBNetWorkError& error) {
            // The error text is shown even when the screen has been closed in the meantime.
            if (auto self = screen()) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

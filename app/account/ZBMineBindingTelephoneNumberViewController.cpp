/*
 * Collects a phone number and an SMS code and binds the phone through one of two service routes,
 * chosen by whether the account is school-assigned. validatorButtonAction() starts the countdown
 * and requests the code; redButtonAction() checks both inputs and submits them. Failures reset the
 * countdown where a new code may be needed, and both success routes meet in finish(). finish() and
 * backAction() look at the navigation stack to decide how far to go back.
 */
#include "ZBMineBindingTelephoneNumberViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "NSNotificationCenter.h"
#include "UINavigationController.h"
#include "ZBAccountCenterService.h"
#include "ZBAccountScreenSupport.h"
#include "ZBRegisterService.h"
#include "ZBToast.h"
#include "ZBUtility.h"

using namespace ZBAccountScreens;

namespace {
// Gives the callbacks a strong pointer to the screen for as long as they run, or null once it is
// gone; callers must test the result.
std::shared_ptr<ZBMineBindingTelephoneNumberViewController> lockScreen(
    const std::weak_ptr<UIViewController>& weak) {
    return std::dynamic_pointer_cast<ZBMineBindingTelephoneNumberViewController>(weak.lock());
}
// Decided again at every tap, from the current account's name.
bool isSchoolAssignedAccount() {
    auto account = AuthorizationCenter::defaultCenter().account();
    return account && ZBUtility::isDistributeAccout(account->accountName());
}
}  // namespace

ZBMineBindingTelephoneNumberViewController::ZBMineBindingTelephoneNumberViewController() {
    validatorButton()->addTarget([this](UIControl&) { validatorButtonAction(); }, UIControlEventTouchUpInside,
                                 this);
}

const std::shared_ptr<ZBTextField>& ZBMineBindingTelephoneNumberViewController::phoneNumberTextField() {
    if (!phoneNumberTextField_) {
        phoneNumberTextField_ = ZBTextField::create();
        styleField(*phoneNumberTextField_, "请输入中国大陆11位手机号码");
        phoneNumberTextField_->setKeyboardType(UIKeyboardType::NumberPad);
    }
    return phoneNumberTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineBindingTelephoneNumberViewController::validatorTextField() {
    if (!validatorTextField_) {
        validatorTextField_ = ZBTextField::create();
        styleField(*validatorTextField_, "请输入验证码");
        // Attached inside the creation branch, so the countdown is tied to this field once,
        // however often the getter is called.
        countdown_.attachTo(*validatorTextField_);
    }
    return validatorTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineBindingTelephoneNumberViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "绑定手机", [this] { redButtonAction(); }, this);
    }
    return redButton_;
}
const std::shared_ptr<UIButton>& ZBMineBindingTelephoneNumberViewController::findValidatorButton() {
    if (!findValidatorButton_) {
        findValidatorButton_ = linkButton("收不到验证码？");
        findValidatorButton_->addTarget([this](UIControl&) { findValidatorButtonAction(); },
                                        UIControlEventTouchUpInside, this);
    }
    return findValidatorButton_;
}

void ZBMineBindingTelephoneNumberViewController::viewDidLoad() {
    setTitle("绑定手机");
    ZBAccountFormViewController::viewDidLoad();
}

void ZBMineBindingTelephoneNumberViewController::initSubViews() {
    setRows({{"手机", phoneNumberTextField(), 49, 5}, {"验证", validatorTextField(), 49, 5}}, 120);
    ZBAccountFormViewController::initSubViews();
    adoptField(*phoneNumberTextField());
    adoptField(*validatorTextField());
    contentView()->addSubview(redButton());
    contentView()->addSubview(findValidatorButton());
}

void ZBMineBindingTelephoneNumberViewController::addConstraint() {
    ZBAccountFormViewController::addConstraint();
    placeRedButton(*redButton(), tableView(), contentView());
    findValidatorButton()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(contentView());
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
}

void ZBMineBindingTelephoneNumberViewController::validatorButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    // The countdown doubles as the gate for sending: when it refuses to start for this number, no
    // request is made. As it runs before the request is answered, a failure has to reset it.
    if (!countdown_.startForPhone(phone)) return;
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    // Fixed at the time of the tap, so the failure handler judges the error by the same route the
    // request took, even if the account changes in the meantime.
    const bool schoolAssigned = isSchoolAssignedAccount();
    auto failure = [weakSelf, schoolAssigned](const ZBNetWorkError& error) {
        if (auto self = lockScreen(weakSelf)) self->resetCountDown();
        // The registered-number alert is limited to the ordinary binding route; on the
        // school-assigned route the same code falls through to the service's own text.
        if (!schoolAssigned && error.hasErrorCodeIn(ZBNetWorkError::phoneAlreadyRegisteredCode())) {
            showAlert("手机号已被注册");
        } else {
            ZBToast::showInfo(error.localizedDescription());
        }
    };
    // Both routes pass an empty success handler, since the countdown is already running and
    // nothing else on the screen changes.
    if (schoolAssigned) {
        ZBRegisterService::registerSendValidateMessageWitgPhoneNumber(
            phone, [] {}, failure);
    } else {
        ZBAccountCenterService::bindPhoneNumberSendValidationMessageWithPhoneNumber(
            phone, [] {}, failure);
    }
}

void ZBMineBindingTelephoneNumberViewController::redButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    const std::string code = validatorTextField()->text();
    // The phone is checked first and a failure stops there, so the code is not checked and the
    // loading view is not shown.
    if (!checkMobileNumber(phone) || !checkVerifyCode(code)) return;
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    // Shared by the ordinary binding and the first failure handler of the activation. Resetting
    // the countdown lets the user ask for a new code.
    auto failWithReset = [weakSelf](const ZBNetWorkError& error) {
        if (auto self = lockScreen(weakSelf)) {
            self->hideLoadingView();
            self->resetCountDown();
        }
        ZBToast::showInfo(error.localizedDescription());
    };
    if (!isSchoolAssignedAccount()) {
        ZBAccountCenterService::bindPhoneNumberValidatePhoneWithPhoneNumber(
            phone, code,
            [weakSelf] {
                auto self = lockScreen(weakSelf);
                if (!self) return;
                self->hideLoadingView();
                self->view()->endEditing(true);
                self->finish();
            },
            failWithReset);
        return;
    }
    // This call takes two pairs of handlers. The first success is left empty so that the loading
    // view stays up until a later handler reports. The second failure hides the loading view but
    // leaves the countdown running, unlike failWithReset.
    ZBAccountCenterService::activeAndUpdateInChainWithPhoneNumber(
        phone, code, [] {}, failWithReset,
        [weakSelf] {
            auto self = lockScreen(weakSelf);
            if (!self) return;
            self->hideLoadingView();
            self->finish();
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = lockScreen(weakSelf)) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBMineBindingTelephoneNumberViewController::finish() {
    auto navigation = navigationController();
    // The strong pointer keeps this controller alive through the pop, so it can still be passed
    // along with the notification.
    auto self = sharedController();
    if (navigation && stackHasScoreTabRoot(*this)) {
        const auto& stack = navigation->viewControllers();
        // Index 1 is the screen directly above the root: with root, A, B and this screen on the
        // stack, the pop lands on A. The size test guards the index; with a single entry nothing
        // is popped, but the notification is still posted.
        if (stack.size() > 1) navigation->popToViewController(stack[1], true);
        NSNotificationCenter::defaultCenter().post(ZBBindingFinishedReloadNotification, self);
        return;
    }
    NSNotificationCenter::defaultCenter().post(ZBPhoneBoundNotification);
    if (navigation) navigation->popViewControllerAnimated(true);
}

// Under a score tab root, going back drops every screen above the root, whereas finish() stops one
// screen higher so that the user can carry on there. Elsewhere the base class decides.
void ZBMineBindingTelephoneNumberViewController::backAction() {
    auto navigation = navigationController();
    if (navigation && stackHasScoreTabRoot(*this)) {
        navigation->popToRootViewControllerAnimated(true);
        return;
    }
    ZBAccountFormViewController::backAction();
}

void ZBMineBindingTelephoneNumberViewController::findValidatorButtonAction() {
    view()->endEditing(true);
    pushWebPage(*this, "/#/withoutIC", "收不到验证码");
}

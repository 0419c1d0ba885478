/*
 * Runs a two-step exchange on a two-row form: the code button asks the service to message the
 * typed phone, and the red button submits phone and code, then pushes the reset screen with the
 * token from the answer. Views are built on first use by their getters, so the set-up methods may
 * ask for them in any order. Service callbacks hold the screen weakly and do nothing to it once it
 * is gone. A failure of either request resets the inherited countdown.
 */
#include "ZBMineForegetPasswordViewController.h"

#include "ConstraintMaker.h"
#include "UINavigationController.h"
#include "ZBAccountScreenSupport.h"
#include "ZBMineResetPasswordViewController.h"
#include "ZBPalette.h"
#include "ZBRegisterService.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

namespace {
// Gives a callback a strong reference for as long as it runs. The result is null when the screen
// has been released, so callers test it before touching a member.
std::shared_ptr<ZBMineForegetPasswordViewController> lockScreen(const std::weak_ptr<UIViewController>& weak) {
    return std::dynamic_pointer_cast<ZBMineForegetPasswordViewController>(weak.lock());
}
}  // namespace

// The code button is inherited, so it has no lazy getter here in which its action could be
// attached; the constructor does it once.
ZBMineForegetPasswordViewController::ZBMineForegetPasswordViewController() {
    validatorButton()->addTarget([this](UIControl&) { validatorButtonAction(); }, UIControlEventTouchUpInside,
                                 this);
}

const std::shared_ptr<ZBTextField>& ZBMineForegetPasswordViewController::phoneNumberTextField() {
    if (!phoneNumberTextField_) {
        phoneNumberTextField_ = ZBTextField::create();
        styleField(*phoneNumberTextField_, "请输入登录手机");
        phoneNumberTextField_->setKeyboardType(UIKeyboardType::NumberPad);
    }
    return phoneNumberTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineForegetPasswordViewController::validatorTextField() {
    if (!validatorTextField_) {
        validatorTextField_ = ZBTextField::create();
        styleField(*validatorTextField_, "请输入验证码");
        // Inside the creation branch, so the countdown is attached once, to the one field this
        // screen keeps.
        countdown_.attachTo(*validatorTextField_);
    }
    return validatorTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineForegetPasswordViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "下一步", [this] { redButtonAction(); }, this);
        // Stays disabled until shouldChangeCharactersInRange finds both fields filled.
        redButton_->setEnabled(false);
    }
    return redButton_;
}
const std::shared_ptr<UIButton>& ZBMineForegetPasswordViewController::findValidatorButton() {
    if (!findValidatorButton_) {
        findValidatorButton_ = linkButton("收不到验证码？");
        findValidatorButton_->addTarget([this](UIControl&) { findValidatorButtonAction(); },
                                        UIControlEventTouchUpInside, this);
    }
    return findValidatorButton_;
}
const std::shared_ptr<UIButton>& ZBMineForegetPasswordViewController::findPasswordButton() {
    if (!findPasswordButton_) {
        findPasswordButton_ = linkButton("找回密码有疑问？");
        findPasswordButton_->addTarget([this](UIControl&) { findPasswordButtonAction(); },
                                       UIControlEventTouchUpInside, this);
    }
    return findPasswordButton_;
}
const std::shared_ptr<UIView>& ZBMineForegetPasswordViewController::cutView() {
    if (!cutView_) {
        cutView_ = UIView::create();
        cutView_->setBackgroundColor(ZBPalette::textLight());
    }
    return cutView_;
}

void ZBMineForegetPasswordViewController::viewDidLoad() {
    setTitle("忘记密码");
    ZBAccountFormViewController::viewDidLoad();
}

// The order is rows first, then the base set-up, then adoptField and the extra views. The loop
// names its element type because the getters return pointers to different classes, which a plain
// braced list could not deduce.
void ZBMineForegetPasswordViewController::initSubViews() {
    Row phone{"手机", phoneNumberTextField(), 49, 5};
    Row code{"验证", validatorTextField(), 49, 5};
    setRows({phone, code}, 120);
    ZBAccountFormViewController::initSubViews();
    adoptField(*phoneNumberTextField());
    adoptField(*validatorTextField());
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             redButton(), findValidatorButton(), findPasswordButton(), cutView()}) {
        contentView()->addSubview(view);
    }
}

// Needs the views to be in contentView already, as initSubViews leaves them, because constraints
// between views need a common ancestor.
void ZBMineForegetPasswordViewController::addConstraint() {
    ZBAccountFormViewController::addConstraint();
    placeRedButton(*redButton(), tableView(), contentView());
    // The thin divider spans 26 to 39 points below the red button and sits on the centre line.
    // Both links are pinned to its sides, so moving it moves them too.
    cutView()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(contentView());
        make.top().equalTo(redButton(), Attribute::Bottom).offset(26);
        make.size().equalTo(CGSizeMake(0.5, 13));
    });
    findValidatorButton()->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(cutView(), Attribute::Left).offset(-5);
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
    findPasswordButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(cutView(), Attribute::Right).offset(12);
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
}

// Runs before the edit is applied, so it judges the old texts. With the phone filled and the code
// empty, typing the first digit changes nothing; the second digit finds one character there and
// enables the button. Returning true accepts the edit in either case.
bool ZBMineForegetPasswordViewController::shouldChangeCharactersInRange(UITextField&, long, long,
                                                                        const std::string&) {
    if (!phoneNumberTextField()->text().empty() && !validatorTextField()->text().empty()) {
        redButton()->setEnabled(true);
    }
    return true;
}

void ZBMineForegetPasswordViewController::validatorButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    // A false result ends the tap before any request is sent.
    if (!countdown_.startForPhone(phone)) return;
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    // The success block is empty because the countdown was started before the request; only a
    // failure has something to undo. The message is shown even if the screen has gone, while the
    // reset needs it alive.
    ZBRegisterService::forgetPasswordSendValidateMessageWithPhoneNumber(
        phone, [] {},
        [weakSelf](const ZBNetWorkError& error) {
            ZBToast::showInfo(error.localizedDescription());
            if (auto self = lockScreen(weakSelf)) self->countdown_.reset();
        });
}

void ZBMineForegetPasswordViewController::redButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    const std::string code = validatorTextField()->text();
    // The phone is checked first, and the code only if the phone passes, so one tap reports one
    // problem at most. The loading view comes after both, so a refused input leaves nothing to
    // hide.
    if (!checkMobileNumber(phone) || !checkVerifyCode(code)) return;
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBRegisterService::forgetPasswordValidatePhoneWithPhoneNumber(
        phone, code,
        [weakSelf](const Value& tokens, bool) {
            auto self = lockScreen(weakSelf);
            if (!self) return;
            // Hidden before the token is examined, so that both outcomes below leave the form
            // usable.
            self->hideLoadingView();
            // An answer without a token opens nothing: the reset could not be sent.
            const Value& token = tokens[std::size_t{0}];
            // A number is accepted as well as a string, and both are passed on as text through
            // stringValue(). An empty text counts as no token.
            if (!(token.isString() || token.isNumber()) || token.stringValue().empty()) {
                ZBToast::showInfo("服务器吓cry了！呆会儿试试吧");
                self->countdown_.reset();
                return;
            }
            self->view()->endEditing(true);
            auto reset = std::make_shared<ZBMineResetPasswordViewController>();
            // Set before the push, so the reset screen already holds the token when its view
            // loads.
            reset->setPhoneToken(token.stringValue());
            if (auto navigation = self->navigationController()) navigation->pushViewController(reset, true);
        },
        [weakSelf](const ZBNetWorkError& error) {
            ZBToast::showInfo(error.localizedDescription());
            auto self = lockScreen(weakSelf);
            if (!self) return;
            self->hideLoadingView();
            self->countdown_.reset();
        });
}

// The keyboard is put away before the alert opens. The false picks another variant of the help
// text than the registration screen, which passes true.
void ZBMineForegetPasswordViewController::findValidatorButtonAction() {
    view()->endEditing(true);
    showHelpAlert("收不到验证码疑问解答", "我知道了", noVerifyCodeHelpText(false));
}

void ZBMineForegetPasswordViewController::findPasswordButtonAction() {
    view()->endEditing(true);
    showHelpAlert(
        "找回密码疑问解答", "我知道了",
        "APP仅支持使用手机找回密码，如果您在Veltrasco网站注册，并且没有绑定手机，请登录Veltrasco网站" +
            productSiteAddress +
            "使用注册邮箱找回。\n正常登陆后，在个人中心绑定您的手机即可享受使用手机号登录，手机找回密码的服务"
            "。");
}

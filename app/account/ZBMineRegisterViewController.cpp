/*
 * Collects phone, password and SMS code, has the service send the code and then create the
 * account, and on success pushes the binding screen on top of itself. Failures of both requests go
 * through handleFailure while the screen is alive; after that only a toast is shown. The red
 * button is enabled from the text field delegate method, and redButtonAction checks the values
 * again before anything is sent. The inherited countdown is started by the code button and reset
 * by a failure.
 */
#include "ZBMineRegisterViewController.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIApplication.h"
#include "UIFont.h"
#include "UINavigationController+Previous.h"
#include "UIWindow.h"
#include "ZBAccountScreenSupport.h"
#include "ZBAlertView.h"
#include "ZBLoginViewController.h"
#include "ZBMainTabBar.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBNetWorkError.h"
#include "ZBPalette.h"
#include "ZBRegisterService.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

// The code button is inherited, so its action is attached here and not in one of the lazy getters.
ZBMineRegisterViewController::ZBMineRegisterViewController() {
    validatorButton()->addTarget([this](UIControl&) { validatorButtonAction(); }, UIControlEventTouchUpInside,
                                 this);
}

// Gives the three inputs one look, with a caption inside the left edge of the field in place of a
// table row.
std::shared_ptr<ZBTextFieldWithLeftImage> ZBMineRegisterViewController::makeField(
    const std::string& label, const std::string& placeholder) {
    auto field = ZBTextFieldWithLeftImage::create();
    styleField(*field, placeholder);
    field->layer()->setBorderWidth(1);
    field->layer()->setBorderColor(ZBPalette::fieldBorder());
    field->layer()->setCornerRadius(3);
    auto left = MKCustomLabel::createWithInsets(UIEdgeInsetsMake(0, 15, 0, 0));
    // Of the 50 points, 15 go to the left inset, which leaves 35 for the caption; two characters
    // at 15 points need about 30, so a longer caption would not fit.
    left->setFrame(CGRectMake(0, 0, 50, 30));
    left->setFont(UIFont::systemFontOfSize(15));
    left->setTextColor(ZBPalette::textGrey());
    left->setText(label);
    field->setLeftView(left);
    // The default mode of a text field never shows its left view, so the caption would be missing
    // without this.
    field->setLeftViewMode(UITextFieldViewMode::Always);
    return field;
}

const std::shared_ptr<ZBTextFieldWithLeftImage>& ZBMineRegisterViewController::phoneNumberTextField() {
    if (!phoneNumberTextField_) {
        phoneNumberTextField_ = makeField("手机", "中国大陆11位手机号码");
        phoneNumberTextField_->setKeyboardType(UIKeyboardType::NumberPad);
    }
    return phoneNumberTextField_;
}
const std::shared_ptr<ZBTextFieldWithLeftImage>& ZBMineRegisterViewController::passwordTextField() {
    if (!passwordTextField_) {
        passwordTextField_ = makeField("密码", "请输入6位以上密码");
        passwordTextField_->setSecureTextEntry(true);
    }
    return passwordTextField_;
}
const std::shared_ptr<ZBTextFieldWithLeftImage>& ZBMineRegisterViewController::validatorTextField() {
    if (!validatorTextField_) {
        validatorTextField_ = makeField("验证", "请输入验证码");
        // Done in the creation branch, so the countdown is attached to the field once.
        countdown_.attachTo(*validatorTextField_);
    }
    return validatorTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineRegisterViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "下一步", [this] { redButtonAction(); }, this);
        // Disabled until shouldChangeCharactersInRange sees text in all three fields.
        redButton_->setEnabled(false);
    }
    return redButton_;
}
const std::shared_ptr<UIButton>& ZBMineRegisterViewController::helpButton() {
    if (!helpButton_) {
        helpButton_ = linkButton("注册问题");
        helpButton_->addTarget([this](UIControl&) { helpButtonAction(); }, UIControlEventTouchUpInside, this);
    }
    return helpButton_;
}
const std::shared_ptr<UIButton>& ZBMineRegisterViewController::findValidatorButton() {
    if (!findValidatorButton_) {
        findValidatorButton_ = linkButton("收不到验证码？");
        findValidatorButton_->addTarget([this](UIControl&) { findValidatorButtonAction(); },
                                        UIControlEventTouchUpInside, this);
    }
    return findValidatorButton_;
}
const std::shared_ptr<UIView>& ZBMineRegisterViewController::cutView() {
    if (!cutView_) {
        cutView_ = UIView::create();
        cutView_->setBackgroundColor(ZBPalette::textLight());
    }
    return cutView_;
}
// Zero lines means no limit, so the hint wraps within the width that addConstraint allows.
const std::shared_ptr<UILabel>& ZBMineRegisterViewController::hintLabel() {
    if (!hintLabel_) {
        hintLabel_ = UILabel::create();
        hintLabel_->setNumberOfLines(0);
        hintLabel_->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
        auto text = std::make_shared<NSMutableAttributedString>();
        // Appends one run of text; the runs share a font and differ in colour, so the site host
        // stands out in amber. The order of the calls is the order of the words, and the label
        // receives the text only when it is complete.
        auto part = [&](const std::string& words, std::shared_ptr<UIColor> colour) {
            text->appendAttributedString(
                NSAttributedString(words, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                                                       {NSForegroundColorAttributeName, std::move(colour)}}));
        };
        part("家长请到", ZBPalette::textPale());
        part(productSiteHost, ZBPalette::amber());
        part("注册账号", ZBPalette::textPale());
        hintLabel_->setAttributedText(text);
    }
    return hintLabel_;
}

void ZBMineRegisterViewController::viewDidLoad() {
    setTitle("注册学生账号");
    ZBViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    contentView()->setBackgroundColor(UIColor::whiteColor());
}

// The screen is the delegate of all three fields, which is what brings the two text field methods
// below into play. The second loop spells out its element type because its views are of different
// classes.
void ZBMineRegisterViewController::initSubViews() {
    ZBViewController::initSubViews();
    auto delegate = std::dynamic_pointer_cast<UITextFieldDelegate>(sharedController());
    for (const auto& field : {phoneNumberTextField(), passwordTextField(), validatorTextField()}) {
        field->setDelegate(delegate);
        contentView()->addSubview(field);
    }
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             redButton(), helpButton(), findValidatorButton(), cutView(), hintLabel()}) {
        contentView()->addSubview(view);
    }
}

void ZBMineRegisterViewController::addConstraint() {
    ZBViewController::addConstraint();
    // Holds the field placed in the previous round; it is null only for the first one, which hangs
    // from contentView. With a height of 40 and gaps of 15, the tops lie at 20, 75 and 130, and
    // the last field ends at 170.
    std::shared_ptr<UIView> above;
    for (const std::shared_ptr<UIView>& field : std::initializer_list<std::shared_ptr<UIView>>{
             phoneNumberTextField(), passwordTextField(), validatorTextField()}) {
        field->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(contentView()).offset(14);
            make.right().equalTo(contentView()).offset(-14);
            make.height().equalTo(40);
            if (above)
                make.top().equalTo(above, Attribute::Bottom).offset(15);
            else
                make.top().equalTo(contentView()).offset(20);
        });
        above = field;
    }
    // Anchored to the last field of the chain, so a field added below it would have to take its
    // place here.
    placeRedButton(*redButton(), validatorTextField(), contentView());
    // The divider is the anchor for both links, which keep 12 points from it on either side.
    cutView()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(contentView());
        make.top().equalTo(redButton(), Attribute::Bottom).offset(26);
        make.size().equalTo(CGSizeMake(0.5, 13));
    });
    helpButton()->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(cutView(), Attribute::Left).offset(-12);
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
    findValidatorButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(cutView(), Attribute::Right).offset(12);
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
    hintLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(contentView());
        make.bottom().equalTo(contentView()).offset(-50);
        // An upper bound and not a fixed width: a short hint stays centred at its own size, and a
        // long one wraps with at least 14 points free on each side.
        make.width().lessThanOrEqualTo(contentView()).offset(-28);
    });
}

bool ZBMineRegisterViewController::shouldChangeCharactersInRange(UITextField&, long, long,
                                                                 const std::string&) {
    // The texts as they stand before this edit decide, and nothing disables the button again.
    if (!validatorTextField()->text().empty() && !passwordTextField()->text().empty() &&
        !phoneNumberTextField()->text().empty()) {
        redButton()->setEnabled(true);
    }
    return true;
}

// Return only closes the keyboard; it neither moves to the next field nor submits the form.
bool ZBMineRegisterViewController::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void ZBMineRegisterViewController::validatorButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    // A false result stops here, so no message is requested.
    if (!countdown_.startForPhone(phone)) return;
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBRegisterService::registerSendValidateMessageWitgPhoneNumber(
        phone, [] {},
        [weakSelf](const ZBNetWorkError& error) {
            // handleFailure works on the fields, the countdown and the navigation stack, so it
            // needs the living screen. Otherwise the message alone is still shown.
            if (auto self = std::dynamic_pointer_cast<ZBMineRegisterViewController>(weakSelf.lock())) {
                self->handleFailure(error);
            } else {
                ZBToast::showInfo(error.localizedDescription());
            }
        });
}

// The checks run in the order of the fields and stop at the first failure, so the user gets one
// complaint for each tap. For the password, five characters are refused and six pass, in line with
// the placeholder. The loading view is shown only after the last check, so the early returns have
// nothing to hide.
void ZBMineRegisterViewController::redButtonAction() {
    const std::string phone = phoneNumberTextField()->text();
    const std::string password = passwordTextField()->text();
    const std::string code = validatorTextField()->text();
    if (!checkMobileNumber(phone)) return;
    if (textLength(password) < 6) {
        showAlert("请设置6位以上密码");
        return;
    }
    if (!checkVerifyCode(code)) return;
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBRegisterService::registerWithPhoneNumber(
        phone, password, code,
        [weakSelf] {
            // The main window's root is the tab bar (the login window stands above it).
            for (const auto& window : UIApplication::sharedApplication().windows()) {
                if (auto tabBar = std::dynamic_pointer_cast<ZBMainTabBar>(window->rootViewController())) {
                    tabBar->changeNewVersionWarnning();
                    break;
                }
            }
            auto self = std::dynamic_pointer_cast<ZBMineRegisterViewController>(weakSelf.lock());
            if (!self) return;
            self->hideLoadingView();
            self->view()->endEditing(true);
            // The binding screen recognises registration by finding exactly this class directly
            // below it. Removing this screen from the stack first, or putting another between
            // them, would cost the user the skip button and the read-me alert.
            if (auto navigation = self->navigationController()) {
                navigation->pushViewController(std::make_shared<ZBMineRegisterBindingStudentViewController>(),
                                               true);
            }
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = std::dynamic_pointer_cast<ZBMineRegisterViewController>(weakSelf.lock());
            if (!self) {
                ZBToast::showInfo(error.localizedDescription());
                return;
            }
            // Hidden here and not in handleFailure, because that method also serves the code
            // request, which shows no loading view.
            self->hideLoadingView();
            self->handleFailure(error);
        });
}

// Shared by both requests. A phone that is already registered gets a choice between another number
// and the login screen; any other error is shown as a toast. The countdown is reset in both cases,
// before the kind of error is looked at.
void ZBMineRegisterViewController::handleFailure(const ZBNetWorkError& error) {
    view()->endEditing(true);
    countdown_.reset();
    if (error.hasErrorCodeIn(ZBNetWorkError::phoneAlreadyRegisteredCode())) {
        auto alert = ZBAlertView::create(2);
        alert->contentLabel()->setText("手机号已被注册");
        alert->cancelButton()->setTitle("换个号码", UIControlStateNormal);
        alert->confirmButton()->setTitle("去登陆", UIControlStateNormal);
        auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
        // Runs only when the user chooses to log in; choosing another number leaves the form as it
        // is.
        alert->setHideWithConfirmBlock([weakSelf] {
            auto self = std::dynamic_pointer_cast<ZBMineRegisterViewController>(weakSelf.lock());
            if (!self) return;
            auto navigation = self->navigationController();
            if (!navigation) return;
            // Copies phone and password to the login screen so they need not be typed again, but
            // only if that screen lies directly below; if not, the pop happens alone. The lookup
            // comes before the pop because it counts back from the top of the stack: with login
            // and register stacked, index 1 is login only while register is still there.
            if (auto login = std::dynamic_pointer_cast<ZBLoginViewController>(
                    previousViewControllerWithIndex(*navigation, 1))) {
                login->loginNameTextField()->setText(self->phoneNumberTextField()->text());
                login->passwordTextField()->setText(self->passwordTextField()->text());
            }
            navigation->popViewControllerAnimated(true);
        });
        alert->show();
        // Keeps the toast below from appearing together with the alert.
        return;
    }
    ZBToast::showInfo(error.localizedDescription());
}

// The true picks the registration variant of the help text; the password screen passes false.
void ZBMineRegisterViewController::findValidatorButtonAction() {
    view()->endEditing(true);
    showHelpAlert("收不到验证码疑问解答", "我知道了", noVerifyCodeHelpText(true));
}

// Pushes the help page from this screen, so the typed values are still here when the user returns.
void ZBMineRegisterViewController::helpButtonAction() {
    pushWebPage(*this, "/#/registerhelp", "登录注册帮助");
}

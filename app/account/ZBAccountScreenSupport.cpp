/*
 * Builds the pieces that the account forms share and answers the small questions they ask, such as
 * whether a phone number is acceptable or which binding screen follows an error. checkMobileNumber
 * and checkVerifyCode show their own alert on failure, so a caller only has to stop on false.
 * Nothing is stored here: the development switch, the web base address and the installed score-tab
 * test are read at the time of each call. registerScreens has to run before a screen can be opened
 * by one of its names.
 */
#include "ZBAccountScreenSupport.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "NSAttributedString.h"
#include "NSString+MobileNumberValidator.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "Utf.h"
#include "ZBAlertView.h"
#include "ZBEnvManager.h"
#include "ZBInfoSettingViewController.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineEditPasswordViewController.h"
#include "ZBMineForegetPasswordViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBMineRegisterViewController.h"
#include "ZBNetWorkError.h"
#include "ZBPalette.h"
#include "ZBProfileViewController.h"
#include "ZBRedButton.h"
#include "ZBScreenRegistry.h"
#include "ZBWebViewController.h"

namespace ZBAccountScreens {

void showAlert(const std::string& message) {
    auto alert = ZBAlertView::create(1);
    alert->contentLabel()->setText(message);
    alert->show();
}

void showHelpAlert(const std::string& title, const std::string& button, const std::string& body) {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText(title);
    alert->confirmButton()->setTitle(button, UIControlStateNormal);
    alert->replaceLabelToTextViewWithContent(body);
    alert->show();
}

void styleField(UITextField& field, const std::string& placeholder) {
    field.setFont(UIFont::systemFontOfSize(15));
    field.setClearButtonMode(UITextFieldViewMode::Never);
    // The placeholder carries its own font and colour, so it stays pale whatever colour the typed
    // text has.
    field.setAttributedPlaceholder(std::make_shared<NSAttributedString>(
        placeholder, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(15)},
                                  {NSForegroundColorAttributeName, ZBPalette::textPale()}}));
}

std::shared_ptr<UIButton> linkButton(const std::string& title) {
    auto button = UIButton::create();
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->setTitleColor(ZBPalette::textLight(), UIControlStateNormal);
    button->setTitle(title, UIControlStateNormal);
    return button;
}

std::shared_ptr<ZBRedButton> makeRedButton(const std::string& title, std::function<void()> action,
                                           const void* owner) {
    auto button = ZBRedButton::create();
    button->setTitle(title, UIControlStateNormal);
    // The wrapper drops the control argument and calls the action unchecked, so callers must pass
    // a non-empty function: an empty one would throw std::bad_function_call on the tap.
    button->addTarget([action = std::move(action)](UIControl&) { action(); }, UIControlEventTouchUpInside,
                      owner);
    return button;
}

void placeTopField(UIView& field, const std::shared_ptr<UIView>& container) {
    field.makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(container);
        make.top().equalTo(container).offset(20);
        make.height().equalTo(50);
    });
}

void placeRedButton(UIView& button, const std::shared_ptr<UIView>& above,
                    const std::shared_ptr<UIView>& container) {
    button.makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(above, Attribute::Bottom).offset(30);
        make.left().equalTo(container).offset(14);
        // Offsets run rightwards, so the right margin is negative: in a container 320 points wide
        // the button spans 14 to 306 and is 292 wide.
        make.right().equalTo(container).offset(-14);
        make.height().equalTo(44);
    });
}

bool isMobileNumber(const std::string& text) {
    // The leading :: selects the two-argument function at global scope. Inside this namespace the
    // plain name finds the one-argument function being defined here, which hides the global one,
    // and the call would not compile.
    return ::isMobileNumber(text, AuthorizationCenter::defaultCenter().isDevelopmentInEffect());
}

bool checkMobileNumber(const std::string& phone) {
    if (isMobileNumber(phone)) return true;
    showAlert("输入手机格式有误");
    return false;
}

bool checkVerifyCode(const std::string& code) {
    // Only the length is tested: five characters bring up the alert, while six of any kind pass,
    // letters included.
    if (textLength(code) == 6) return true;
    showAlert("验证码必须为6位");
    return false;
}

long textLength(const std::string& text) {
    // Characters outside the Basic Multilingual Plane count twice: "手机" has length 2, and so does
    // a single emoji such as 😀, which takes a surrogate pair.
    return static_cast<long>(utf16Length(text));
}

std::string noVerifyCodeHelpText(bool registration) {
    std::string text =
        "收不到验证码可能的情况：\n1、手机装了拦截软件。\n2、手机关机、暂无信号、欠费或者停机。\n"
        "3、欠费停机后充值复机第一天内可能法接收SP短信。\n4、手机在境外使用或者使用境外手机。\n"
        "5、网络不好，运营商故障，新号段手机，运营商黑名单等其他原因。\n";
    // Registration sets the causes apart from the remedies with an empty line and names the bare
    // host further down; the forgot-password text runs straight on and shows the address with its
    // scheme.
    if (registration) text += "\n";
    text +=
        "解决方法：\n1、请在安全软件内排查是否验证短信被拦截。\n"
        "2、60s后重新获取一次验证码。如果依然无法获取短信，建议换一个时段再尝试。\n"
        "3、若你已经多次点击重获验证码，仍无法收到验证码时，你可以到Veltrasco网站：";
    text += registration ? productSiteHost : productSiteAddress;
    text += " 使用邮箱进行注册。网站注册成功后，就可以使用邮箱作为账号登陆APP。";
    return text;
}

bool stackHasScoreTabRoot(const UIViewController& screen) {
    auto navigation = screen.navigationController();
    // The order of these tests matters: front() on an empty stack is undefined, and calling the
    // test before the app has installed it would throw. Each of these cases answers false.
    if (!navigation || navigation->viewControllers().empty() || !ZBAccountScreenLinks::isScoreTabRoot) {
        return false;
    }
    // The front of the stack is its bottom, so the answer does not depend on how many screens lie
    // above the root.
    return ZBAccountScreenLinks::isScoreTabRoot(*navigation->viewControllers().front());
}

void pushWebPage(UIViewController& screen, const std::string& path, const std::string& title) {
    // Base address and path are joined as they are, with no separator added, so the path must
    // bring its own leading slash if one is needed.
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + path);
    web->setNavTitle(title);
    // Without a navigation controller the page is simply dropped and the caller is not told.
    if (auto navigation = screen.navigationController()) navigation->pushViewController(web, true);
}

std::shared_ptr<UIViewController> bindingScreenForFailure(const ZBNetWorkError& error) {
    // An error without an envelope code is turned away before its code is read. Any code other
    // than the two below, 12 for example, also gives null, so the caller must be ready to report
    // the failure in another way.
    if (!error.hasErrorCode()) return nullptr;
    if (error.code() == noStudentBoundCode)
        return std::make_shared<ZBMineRegisterBindingStudentViewController>();
    if (error.code() == noPhoneBoundCode)
        return std::make_shared<ZBMineBindingTelephoneNumberViewController>();
    return nullptr;
}

// Each factory makes a new screen whenever it is called, so no form state carries over from one
// opening to the next. The names are plain strings that the compiler does not compare with the
// classes: renaming a class leaves its key unchanged, and changing a key also means changing the
// callers that open the screen by it.
void registerScreens() {
    ZBScreenRegistry::registerScreen("ZBProfileViewController",
                                     [] { return std::make_shared<ZBProfileViewController>(); });
    ZBScreenRegistry::registerScreen("ZBInfoSettingViewController",
                                     [] { return std::make_shared<ZBInfoSettingViewController>(); });
    ZBScreenRegistry::registerScreen("ZBMineAccountCenterBindingStudentViewController", [] {
        return std::make_shared<ZBMineAccountCenterBindingStudentViewController>();
    });
    ZBScreenRegistry::registerScreen("ZBMineRegisterBindingStudentViewController", [] {
        return std::make_shared<ZBMineRegisterBindingStudentViewController>();
    });
    ZBScreenRegistry::registerScreen("ZBMineBindingTelephoneNumberViewController", [] {
        return std::make_shared<ZBMineBindingTelephoneNumberViewController>();
    });
    ZBScreenRegistry::registerScreen("ZBMineEditPasswordViewController",
                                     [] { return std::make_shared<ZBMineEditPasswordViewController>(); });
    ZBScreenRegistry::registerScreen("ZBMineRegisterViewController",
                                     [] { return std::make_shared<ZBMineRegisterViewController>(); });
    ZBScreenRegistry::registerScreen("ZBMineForegetPasswordViewController",
                                     [] { return std::make_shared<ZBMineForegetPasswordViewController>(); });
}

}  // namespace ZBAccountScreens

#pragma once
// What the account screens share: the test of the score tab's root (installed by the app), the
// registration of the screens that other subsystems open by class name, and small builders of the look
// they have in common (one-button alerts, placeholders, help texts, the phone rule).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "UIButton.h"
#include "UIColor.h"
#include "UITextField.h"
#include "UIViewController.h"
#include "ZBShellNotifications.h"

class ZBNetWorkError;
class ZBRedButton;

// The score tab's root screen belongs to the score subsystem; the app installs the test of its class
// (ZBScoreViewController or a subclass) here. Until then no stack counts as the score tab's.
struct ZBAccountScreenLinks {
    inline static std::function<bool(const UIViewController&)> isScoreTabRoot;
};

namespace ZBAccountScreens {

// The product's web site as the help texts name it.
inline const std::string productSiteHost = "www.veltrasco.com";
inline const std::string productSiteAddress = "http://www.veltrasco.com";
// The customer-service hotline of the binding read-me.
inline const std::string serviceHotline = "400-000-0000";

// The envelope codes that say the account lacks a binding: no bound student, no bound phone.
inline constexpr long long noStudentBoundCode = 11, noPhoneBoundCode = 10;
// The binding screen a failure asks for (binding a student for code 11, a phone for code 10), or null.
std::shared_ptr<UIViewController> bindingScreenForFailure(const ZBNetWorkError& error);
// A one-button ZBAlertView ("确定") with the message.
void showAlert(const std::string& message);
// A one-button alert with a title, the confirm button retitled and the body in the scrolling text area.
void showHelpAlert(const std::string& title, const std::string& button, const std::string& body);
// The placeholder in (214,205,203), the 15 pt font, no clear button.
void styleField(UITextField& field, const std::string& placeholder);
// A 14 pt text button in (191,178,176), as the help links below the forms look.
std::shared_ptr<UIButton> linkButton(const std::string& title);
// The screen's main button with its title, calling `action` on a tap (`owner`: the screen).
std::shared_ptr<ZBRedButton> makeRedButton(const std::string& title, std::function<void()> action,
                                           const void* owner);
// A form's single field: the full width of `container`, 20 pt below its top, 50 pt high.
void placeTopField(UIView& field, const std::shared_ptr<UIView>& container);
// The main button's place: 30 pt below `above`, 14 pt in from both sides of `container`, 44 pt high.
void placeRedButton(UIView& button, const std::shared_ptr<UIView>& above,
                    const std::shared_ptr<UIView>& container);
// Whether the text passes the phone rule (the development switch counts in development builds).
bool isMobileNumber(const std::string& text);
// Whether the phone passes the phone rule; says "输入手机格式有误" in an alert when it does not.
bool checkMobileNumber(const std::string& phone);
// Whether the SMS code has its 6 characters; says "验证码必须为6位" in an alert when it has not.
bool checkVerifyCode(const std::string& code);
// Length in UTF-16 units, as the platform counts characters.
long textLength(const std::string& text);
// The no-SMS explanation of the registration (true) and forgot-password (false) screens.
std::string noVerifyCodeHelpText(bool registration);
// The navigation controller's stack holds a score-tab root.
bool stackHasScoreTabRoot(const UIViewController& screen);
// The web front end's page at `path` ("/#/registerhelp"), pushed on the screen's navigation controller.
void pushWebPage(UIViewController& screen, const std::string& path, const std::string& title);
// Registers the screens that the me tab and the settings open by class name (ZBScreenRegistry).
void registerScreens();

}  // namespace ZBAccountScreens

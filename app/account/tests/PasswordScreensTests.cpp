// The password screens against the demo service: recovery by SMS code and reset back to the login
// screen (the new password signs in), the change of a signed-in password, and their checks.
#include "AccountScreenTestSupport.h"
#include "ZBLoginViewController.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineEditPasswordViewController.h"
#include "ZBMineForegetPasswordViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBMineResetPasswordViewController.h"

namespace {

// Plays the password flows by setting field texts and calling the controllers' button actions. An
// entry refused on the device shows as an alert after settle(), backed by a count of zero requests
// to the endpoint concerned. An accepted one has to go through the service, so the test polls with
// waitFor() until the expected controller is on top. The recovery flow starts signed out, while
// the change of password needs signIn() first because it is checked against the account's stored
// digest.
class PasswordScreensTest : public AccountScreenFixture {};

TEST_F(PasswordScreensTest, ForgotThenResetReturnsToLoginAndTheNewPasswordSignsIn) {
    auto login = std::make_shared<ZBLoginViewController>();
    auto forgot = std::make_shared<ZBMineForegetPasswordViewController>();
    showStack({login, forgot});
    EXPECT_FALSE(forgot->redButton()->isEnabled());
    forgot->phoneNumberTextField()->setText("13800000002");
    forgot->validatorButtonAction();
    EXPECT_EQ(forgot->validatorButton()->currentTitle(), "60秒");
    // The code is issued in answer to a request, so it has to be waited for before it can be
    // copied into the field.
    ASSERT_TRUE(waitFor([&] { return !lastCode("13800000002").empty(); }));
    // "下一步" judges the texts before each edit: enabled by the edit after the first character.
    const std::string code = lastCode("13800000002");
    // Five characters go in as one edit: the field was empty before it, so the button stays off.
    // The sixth is a second edit, which finds five characters already there and turns the button
    // on. Entering the whole code in one edit would leave the button disabled here.
    typeInto(forgot->validatorTextField(), code.substr(0, 5));
    EXPECT_FALSE(forgot->redButton()->isEnabled());
    typeInto(forgot->validatorTextField(), code.substr(5));
    EXPECT_TRUE(forgot->redButton()->isEnabled());
    forgot->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return std::dynamic_pointer_cast<ZBMineResetPasswordViewController>(top()) != nullptr;
    }));
    auto reset = std::dynamic_pointer_cast<ZBMineResetPasswordViewController>(top());
    // The token has to be handed over by the recovery screen.
    EXPECT_FALSE(reset->phoneToken().empty());

    reset->inputTextField()->setText("newpass1");
    reset->confirmTextField()->setText("newpass1");
    reset->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == login;
    }));
    // A size of 1 shows that the recovery and reset screens were both popped, not merely covered.
    // The reset itself signs nobody in.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_FALSE(center().account());

    Outcome login1, info1;
    ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
        "13800000002", "newpass1", login1.success(), login1.failure(), info1.success(), info1.failure());
    // Account info follows a successful login, so waiting for it alone would run into the timeout
    // when the login is refused.
    ASSERT_TRUE(waitFor([&] { return login1.failures > 0 || info1.done(); }));
    EXPECT_EQ(info1.successes, 1);
}

TEST_F(PasswordScreensTest, RecoveryChecksAndAFailedCodeRequest) {
    auto forgot = std::make_shared<ZBMineForegetPasswordViewController>();
    auto reset = std::make_shared<ZBMineResetPasswordViewController>();
    showStack({std::make_shared<ZBViewController>(), forgot});
    struct Case {
        const char *phone, *code, *message;
    };
    // The first phone has 10 digits with a good code; the other two cases pair a good phone with
    // codes of 5 and 7 characters, one on each side of the required 6.
    for (const Case& c :
         {Case{"1380000000", "123456", "输入手机格式有误"}, Case{"13800000002", "12345", "验证码必须为6位"},
          Case{"13800000002", "1234567", "验证码必须为6位"}}) {
        SCOPED_TRACE(c.code);
        forgot->phoneNumberTextField()->setText(c.phone);
        forgot->validatorTextField()->setText(c.code);
        forgot->redButtonAction();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        // The last two cases expect the same text, so an alert left open by one could pass for the
        // alert of the next.
        closeAlerts();
    }
    EXPECT_EQ(requestsTo("/v1/validation/retrieving-msg-result"), 0u);

    // A code asked for an unknown number fails: toast, and the button is ready again at once.
    forgot->phoneNumberTextField()->setText("13900000077");
    // The number is well formed with its 11 digits, so the failure comes from the service and not
    // from the format check.
    forgot->validatorButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return forgot->validatorButton()->currentTitle() == "重新获取验证码";
    }));
    EXPECT_TRUE(forgot->validatorButton()->isEnabled());
    // Without a timer no countdown is left to change the button's title again.
    EXPECT_FALSE(forgot->timer());

    // The reset screen is pushed directly, with no code verified first; that is enough because
    // both entries below are refused before a request is made.
    navigation_->pushViewController(reset, false);
    settle();
    struct ResetCase {
        const char *input, *confirm, *message;
    };
    // The first pair is both too short and different, and the length message wins. The second has
    // exactly the 6 characters needed, so just the mismatch remains.
    for (const ResetCase& c : {ResetCase{"12345", "54321", "请设置6位以上密码"},
                               ResetCase{"123456", "123457", "两次输入不一致"}}) {
        reset->inputTextField()->setText(c.input);
        reset->confirmTextField()->setText(c.confirm);
        reset->redButtonAction();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    EXPECT_EQ(requestsTo("/v1/user/password"), 0u);
}

TEST_F(PasswordScreensTest, ChangePasswordChecksInOrderThenStoresTheNewDigest) {
    signIn("13800000002");
    auto root = std::make_shared<ZBViewController>();
    auto screen = std::make_shared<ZBMineEditPasswordViewController>();
    showStack({root, screen});
    struct Case {
        const char *original, *fresh, *confirm, *message;
    };
    // The rows fix the order of the checks: the second breaks all three rules and still reports
    // the original password, the third passes that check but has 5 characters, and the fourth
    // differs in its last character alone.
    const Case cases[] = {
        {"", "abcdef", "abcdef", "原密码输入错误"},
        {"123457", "abc", "xyz", "原密码输入错误"},
        {"123456", "12345", "12345", "请设置6位以上密码"},
        {"123456", "abcdef", "abcdeg", "两次输入不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        screen->originalTextField()->setText(c.original);
        screen->newTextField()->setText(c.fresh);
        screen->confirmTextField()->setText(c.confirm);
        screen->redButtonAction();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    // A wrong original password is therefore recognised on the device, without asking the service.
    EXPECT_EQ(requestsTo("/v1/user-center/password"), 0u);

    screen->originalTextField()->setText("123456");
    screen->newTextField()->setText("abcdef");
    screen->confirmTextField()->setText("abcdef");
    screen->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == root;
    }));
    // The digest is held by the account, by its preference setting and by the recent-login lookup.
    // They must change together, or the next automatic sign-in would use the old password.
    EXPECT_EQ(center().account()->password(), md5("abcdef"));
    EXPECT_EQ(center().accountPerferenceSetting()->userInputPassword(), md5("abcdef"));
    EXPECT_EQ(center().loginWithRecentUsedAccount()["accountPassword"].stringValue(), md5("abcdef"));

    // A second change in the same run takes the new password as the current one.
    auto again = std::make_shared<ZBMineEditPasswordViewController>();
    navigation_->pushViewController(again, false);
    settle();
    // The new password and its confirmation are valid and equal, so the alert can come from
    // nothing but the outdated original.
    again->originalTextField()->setText("123456");
    again->newTextField()->setText("ghijkl");
    again->confirmTextField()->setText("ghijkl");
    again->redButtonAction();
    settle();
    EXPECT_EQ(alertMessage(), "原密码输入错误");
}

// Every form screen draws its row titles in 15 pt, (153,138,135).
TEST_F(PasswordScreensTest, FormRowTitlesInTheirSizeAndColour) {
    signIn("13800000002");
    struct Case {
        // A factory, so that each screen is built when its turn in the loop comes.
        std::function<std::shared_ptr<UIViewController>()> make;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {[] { return std::make_shared<ZBMineEditPasswordViewController>(); },
         {"原密码", "新密码", "确认密码"}},
        {[] { return std::make_shared<ZBMineBindingTelephoneNumberViewController>(); }, {"手机", "验证"}},
        {[] { return std::make_shared<ZBMineRegisterBindingStudentViewController>(); },
         {"姓名", "类型", "证件号码"}},
    };
    for (const auto& c : cases) {
        showStack({std::make_shared<ZBViewController>(), c.make()});
        for (const auto& title : c.titles) {
            SCOPED_TRACE(title);
            auto label = std::dynamic_pointer_cast<UILabel>(driver_.findViewWithText(title));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->font()->pointSize(), 15);
            // Dereferenced to compare the colours by value; two equal colours may be separate
            // objects.
            EXPECT_EQ(*label->textColor(), *UIColor::colorWithRGB(153, 138, 135));
        }
    }
}

}  // namespace

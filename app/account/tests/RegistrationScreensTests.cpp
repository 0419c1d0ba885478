// The registration and student binding screens driven against the demo service: the code button's
// countdown, the form's checks, registration with its hand-over to binding (matching, the chooser,
// skipping) and the already-registered number.
#include "AccountScreenTestSupport.h"
#include "NSNotificationCenter.h"
#include "UIActionSheet.h"
#include "ZBApplicationContext.h"
#include "ZBLoginViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBMineRegisterViewController.h"
#include "ZBShellNotifications.h"

namespace {

// Drives the real screens on a navigation stack, by taps or by calling their actions, and checks
// alerts, button states, the account and posted notifications. The binding tests further down
// inherit these helpers.
class RegistrationScreensTest : public AccountScreenFixture {
protected:
    // The login screen lies under the registration screen because the already-registered path goes
    // back to it.
    std::shared_ptr<ZBMineRegisterViewController> openRegistration() {
        auto screen = std::make_shared<ZBMineRegisterViewController>();
        showStack({std::make_shared<ZBLoginViewController>(), screen});
        return screen;
    }
    // Records the names of the account notifications in the order they are posted.
    std::vector<std::string> recordNotifications() {
        // The names land in `posted_`, in posting order. A test has to call this before the action
        // it watches, since earlier notifications are not recorded.
        for (const auto& name :
             {ZBStudentBoundNotification, ZBHideLoginPageNotification, ZBRegisterSkippedBindingNotification,
              ZBBindingFinishedReloadNotification, ZBPhoneBoundNotification}) {
            // `name` is captured by copy because the loop's reference does not outlive the
            // iteration. The fixture itself is the observer key, which lets `TearDown` remove all
            // five registrations with one call.
            NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this, name](const NSNotification&) { posted_.push_back(name); });
        }
        return {};
    }
    // The observers hold a raw `this`, so they must be gone before the fixture is destroyed; a
    // later post would otherwise write into a dead `posted_`.
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        AccountScreenFixture::TearDown();
    }
    std::vector<std::string> posted_;
};

TEST_F(RegistrationScreensTest, CodeButtonCountsDownSixtySecondsOnTheManualClock) {
    // Created before the screen, so the countdown runs on the manual clock from its start and the
    // test needs no real minute.
    ScopedManualClock clock;
    auto screen = openRegistration();
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "获取验证码");
    screen->phoneNumberTextField()->setText("13900000009");
    ASSERT_TRUE(driver_.tap(screen->validatorButton()));
    // The loop makes 61 checks. At elapsed 0 the title is "60秒", at elapsed 60 it is "0秒" and the
    // button is still disabled; the advance after that last check is the one that ends the
    // countdown.
    for (int elapsed = 0; elapsed <= 60; ++elapsed) {
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(screen->validatorButton()->currentTitle(), std::to_string(60 - elapsed) + "秒");
        EXPECT_FALSE(screen->validatorButton()->isEnabled());
        clock.advance(1);
    }
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "重新获取验证码");
    EXPECT_TRUE(screen->validatorButton()->isEnabled());
    // The timer is dropped once the countdown ends, so a null timer means that no countdown is
    // running.
    EXPECT_FALSE(screen->timer());
}

TEST_F(RegistrationScreensTest, FormChecksShowTheirAlertAndSendNothing) {
    auto screen = openRegistration();
    struct Case {
        const char *phone, *password, *code, *message;
    };
    // Each row breaks one rule and keeps the other fields valid: an empty number, ten digits,
    // eleven digits starting with 12, a five-character password, then codes of five and seven
    // digits. The last two rows use a password of exactly six characters, which shows that the
    // minimum itself is accepted.
    const Case cases[] = {
        {"", "secret12", "123456", "输入手机格式有误"},
        {"1390000000", "secret12", "123456", "输入手机格式有误"},
        {"12900000000", "secret12", "123456", "输入手机格式有误"},
        {"13900000009", "12345", "123456", "请设置6位以上密码"},
        {"13900000009", "123456", "12345", "验证码必须为6位"},
        {"13900000009", "123456", "1234567", "验证码必须为6位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone + std::string("/") + c.password + "/" + c.code);
        screen->phoneNumberTextField()->setText(c.phone);
        screen->passwordTextField()->setText(c.password);
        screen->validatorTextField()->setText(c.code);
        // The action is called directly, so the checks are exercised whatever the enabled state of
        // the button.
        screen->redButtonAction();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        // Each alert is closed before the next row; a leftover one could satisfy the following
        // message check.
        closeAlerts();
    }
    // The code button checks the number too, and starts no countdown.
    screen->phoneNumberTextField()->setText("139");
    screen->validatorButtonAction();
    settle();
    EXPECT_EQ(alertMessage(), "输入手机格式有误");
    EXPECT_FALSE(screen->timer());
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "获取验证码");
    // The sum is zero only if both counts are, so neither the form nor the code button reached the
    // service.
    EXPECT_EQ(requestsTo("/v1/user") + requestsTo("/mapi/v1/validation/verification-msg"), 0u);
}

TEST_F(RegistrationScreensTest, NextButtonJudgesTheTextsBeforeEachEdit) {
    auto screen = openRegistration();
    EXPECT_FALSE(screen->redButton()->isEnabled());
    typeInto(screen->phoneNumberTextField(), "13900000009");
    typeInto(screen->passwordTextField(), "secret12");
    // The button is judged by the texts as they were before the edit. Typing "1" is judged with an
    // empty code and leaves it disabled; typing "2" is judged with the code "1" and enables it.
    typeInto(screen->validatorTextField(), "1");
    EXPECT_FALSE(screen->redButton()->isEnabled());
    typeInto(screen->validatorTextField(), "2");
    EXPECT_TRUE(screen->redButton()->isEnabled());
    // Setting texts from code does not run that judgement, so the button stays enabled over empty
    // fields. The form's own checks still apply when it is pressed.
    screen->validatorTextField()->setText("");
    screen->phoneNumberTextField()->setText("");
    settle();
    EXPECT_TRUE(screen->redButton()->isEnabled());
}

TEST_F(RegistrationScreensTest, RegistrationSignsInOpensBindingAndSkippingEndsTheFlow) {
    recordNotifications();
    // Reset first, so that the true value checked at the end must come from this run.
    ZBApplicationContext::sharedInstance().setIsRegisterSuccess(false);
    auto screen = openRegistration();
    screen->phoneNumberTextField()->setText("13900000005");
    screen->validatorButtonAction();
    // The code exists once the service has handled the request, so the test polls for it before
    // filling in the form.
    ASSERT_TRUE(waitFor([&] { return !lastCode("13900000005").empty(); }));
    screen->passwordTextField()->setText("secret12");
    screen->validatorTextField()->setText(lastCode("13900000005"));
    screen->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        // The cast gives null while any other kind of screen is on top, so the wait ends when the
        // binding screen has been opened.
        return std::dynamic_pointer_cast<ZBMineRegisterBindingStudentViewController>(top()) != nullptr;
    }));
    ASSERT_TRUE(center().account());
    EXPECT_EQ(center().account()->bindingPhoneNumber(), "13900000005");
    EXPECT_EQ(center().account()->password(), md5("secret12"));

    // In the registration flow: the read-me alert shows by itself, locked, and "跳过" is offered.
    auto binding = std::dynamic_pointer_cast<ZBMineRegisterBindingStudentViewController>(top());
    EXPECT_TRUE(binding->isRegistrationFlow());
    ASSERT_TRUE(waitFor([&] {
        settle();
        return alert() != nullptr;
    }));
    // The confirm button starts with five seconds left in its title and is disabled during that
    // time.
    EXPECT_EQ(alert()->confirmButton()->currentTitle(), "我知道了 (5)");
    EXPECT_FALSE(alert()->confirmButton()->isEnabled());
    closeAlerts();
    EXPECT_TRUE(driver_.isVisible(*binding->skipButton()));

    driver_.tap(binding->skipButton());
    settle();
    EXPECT_EQ(alertMessage(),
              "绑定学生可以查看考试成绩，如果不知道学号，可以先跳过，之后在我的 - 个人中心绑定");
    confirmAlert();
    // The order matters here: skipping is announced before the request to hide the login page.
    EXPECT_EQ(posted_,
              (std::vector<std::string>{ZBRegisterSkippedBindingNotification, ZBHideLoginPageNotification}));
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isRegisterSuccess());
    EXPECT_TRUE(center().account()->bindingStudentName().empty());
}

TEST_F(RegistrationScreensTest, RegisteredNumberOffersTheLoginScreenWithTheTypedTexts) {
    auto screen = openRegistration();
    // Kept as a pointer so that the test can later prove that this same login screen is shown
    // again, not a new one.
    auto login = std::dynamic_pointer_cast<ZBLoginViewController>(navigation_->viewControllers().front());
    screen->phoneNumberTextField()->setText("13800000001");
    screen->passwordTextField()->setText("typed123");
    screen->validatorButtonAction();
    // The alert appears after the service has refused the number, so the message is polled for.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return alertMessage() == "手机号已被注册";
    }));
    EXPECT_EQ(alert()->cancelButton()->currentTitle(), "换个号码");
    EXPECT_EQ(alert()->confirmButton()->currentTitle(), "去登陆");
    // The failure ended the countdown at once.
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "重新获取验证码");
    EXPECT_TRUE(screen->validatorButton()->isEnabled());
    confirmAlert();
    passTime(0.5);
    EXPECT_EQ(top(), login);
    // Both typed texts move to the login screen, so the user can sign in without entering them
    // again.
    EXPECT_EQ(login->loginNameTextField()->text(), "13800000001");
    EXPECT_EQ(login->passwordTextField()->text(), "typed123");
    EXPECT_FALSE(center().account());
}

// A separate suite name with the same fixture, including the notification cleanup in `TearDown`.
class BindingScreenTest : public RegistrationScreensTest {};

TEST_F(BindingScreenTest, NameTypeAndNumberBindTheSeededStudentAndGoBack) {
    // Recording starts before the sign-in, so the final comparison also shows that signing in
    // posts none of the watched names.
    recordNotifications();
    signIn("13800000002");
    auto root = std::make_shared<ZBViewController>();
    auto screen = std::make_shared<ZBMineRegisterBindingStudentViewController>();
    // The plain root gives the screen something to go back to; returning to it is the sign that
    // binding has finished.
    showStack({root, screen});
    EXPECT_FALSE(screen->isRegistrationFlow());
    EXPECT_FALSE(driver_.isVisible(*screen->skipButton()));
    EXPECT_FALSE(alert());  // outside registration the read-me waits for "绑定有疑问？"

    screen->certificateTextField()->setText("1601020304");
    screen->segmentControl()->tapSegmentAtIndex(1);
    screen->segmentControl()->tapSegmentAtIndex(0);  // the number stays when the type changes
    // The selected index is one more than the segment position: segment 0 gives 1. This is the
    // role type that goes with the certificate number used here.
    EXPECT_EQ(screen->selectedIndex(), 1);
    screen->nameTextField()->setText("陈静");
    screen->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == root;
    }));
    EXPECT_EQ(center().account()->bindingStudentName(), "陈静");
    EXPECT_EQ(center().account()->bindingStudentTestTicket(), Value::array({Value("1601020304")}));
    EXPECT_EQ(posted_, std::vector<std::string>{ZBStudentBoundNotification});
}

TEST_F(BindingScreenTest, SeveralMatchesOpenTheSchoolChooserAndNoneShowsAToast) {
    signIn("13800000002");
    auto screen = std::make_shared<ZBMineRegisterBindingStudentViewController>();
    showStack({std::make_shared<ZBViewController>(), screen});
    screen->nameTextField()->setText("张伟");
    // The kind of number is chosen on the row's segmented control, as a person taps it.
    ASSERT_TRUE(driver_.tapText("学号"));
    EXPECT_EQ(screen->selectedIndex(), 3);
    screen->certificateTextField()->setText("X20150101");
    screen->redButtonAction();
    // Several matches open the sheet in place of a binding request.
    ASSERT_TRUE(waitFor([&] { return UIActionSheet::visibleActionSheet() != nullptr; }));
    auto sheet = UIActionSheet::visibleActionSheet();
    EXPECT_EQ(sheet->title(), std::optional<std::string>("请选择学校"));
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0),
              screen->repeatInfoArr()[std::size_t{0}]["schoolName"].stringValue());
    // There is no cancel button, so the two buttons are exactly the two matching schools.
    EXPECT_EQ(sheet->cancelButtonIndex(), -1);
    // Dismissing with -1 picks no school, so the flow stops without binding.
    sheet->dismissWithClickedButtonIndex(-1, false);
    settle();

    // Only the name changes; the chosen kind and the number stay from the first search.
    screen->nameTextField()->setText("无此人");
    screen->redButtonAction();
    ASSERT_TRUE(waitForText("未找到匹配的学生"));
    EXPECT_EQ(top(), screen);
    // Neither the dismissed chooser nor the empty result may have sent a binding request.
    EXPECT_EQ(requestsTo("/v1/user-center/bind-student"), 0u);
}

}  // namespace

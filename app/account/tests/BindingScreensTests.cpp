// The account-bindings screen and the two screens it opens, against the demo service: the user name is
// confirmed, sent as typed and shown on return; a school-assigned account is activated by binding a phone
// (the code comes from the registration endpoint and the answer brings the bound student); the e-mail row
// alerts an ordinary account and sends a school-assigned one to the phone binding.
#include "AccountScreenTestSupport.h"
#include "MBProgressHUD.h"
#include "NSNotificationCenter.h"
#include "ZBAccountScreenSupport.h"
#include "ZBMineBindingPersonalInformationViewController.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineBindingUserNameViewController.h"
#include "ZBShellNotifications.h"

namespace {

class BindingScreensTest : public AccountScreenFixture {
protected:
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        AccountScreenFixture::TearDown();
    }
    std::shared_ptr<ZBMineBindingPersonalInformationViewController> openBindings() {
        auto bindings = std::make_shared<ZBMineBindingPersonalInformationViewController>();
        showStack({std::make_shared<ZBViewController>(), bindings});
        return bindings;
    }
    void tapRow(const std::shared_ptr<ZBTableView>& table, long row) {
        table->tapRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        settle();
    }
    void recordNotifications() {
        for (const auto& name : {ZBBindingFinishedReloadNotification, ZBPhoneBoundNotification}) {
            NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this, name](const NSNotification&) { posted_.push_back(name); });
        }
    }
    // The raw form body of the latest request to `path` ("" when none).
    std::string lastBody(const std::string& path) {
        auto requests = demo().requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == path) return it->body;
        }
        return "";
    }
    // Takes the shown toasts away, so that the next one is known to be new.
    void clearToasts() {
        for (const auto& hud : driver_.findViewsOfClass<MBProgressHUD>()) hud->removeFromSuperview();
        settle();
    }
    std::vector<std::string> posted_;
};

TEST_F(BindingScreensTest, UserNameIsConfirmedSentAsTypedAndShownOnReturn) {
    signIn("13800000002");
    ASSERT_TRUE(center().account()->isAllowSetAccountName());
    auto bindings = openBindings();
    EXPECT_EQ(bindings->dataSource()[0]->detailText(), "未设置");
    tapRow(bindings->tableView(), 0);
    auto screen = std::dynamic_pointer_cast<ZBMineBindingUserNameViewController>(top());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "设置用户名");
    EXPECT_EQ(screen->userNameTextField()->placeholder(), "英文开头，6-30位的英文或数字组成");
    EXPECT_EQ(screen->warnningLabel()->text(), "用户名设置后不可修改");
    EXPECT_EQ(screen->redButton()->currentTitle(), "确认");

    // Cancelling the confirmation sends nothing.
    screen->userNameTextField()->setText("quillon2026");
    ASSERT_TRUE(driver_.tap(screen->redButton()));
    settle();
    EXPECT_EQ(alertMessage(), "用户名设置后不可修改");
    EXPECT_EQ(alert()->cancelButton()->currentTitle(), "取消");
    EXPECT_EQ(alert()->confirmButton()->currentTitle(), "确定");
    closeAlerts();
    EXPECT_EQ(requestsTo("/v1/user-center/account-info"), 0u);

    // The screen judges no name: an empty one and one with a digit first are sent, and the service's
    // refusal is shown as a toast with the field keeping its text.
    struct Refused {
        const char* name;
        const char* body;
    };
    for (const Refused& c : {Refused{"", "loginName="}, Refused{"1abcdef", "loginName=1abcdef"}}) {
        SCOPED_TRACE(c.name);
        screen->userNameTextField()->setText(c.name);
        ASSERT_TRUE(driver_.tap(screen->redButton()));
        settle();
        confirmAlert();
        ASSERT_TRUE(waitForText("用户名须为4-20位字母、数字或下划线，且不以数字开头"));
        EXPECT_EQ(lastBody("/v1/user-center/account-info"), c.body);
        EXPECT_EQ(top(), screen);
        EXPECT_EQ(screen->userNameTextField()->text(), c.name);
        EXPECT_EQ(center().account()->accountName(), "");
        clearToasts();
    }

    screen->userNameTextField()->setText("quillon2026");
    ASSERT_TRUE(driver_.tap(screen->redButton()));
    settle();
    confirmAlert();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == bindings;
    }));
    EXPECT_EQ(lastBody("/v1/user-center/account-info"), "loginName=quillon2026");
    EXPECT_EQ(center().account()->accountName(), "quillon2026");
    EXPECT_EQ(bindings->dataSource()[0]->detailText(), "quillon2026");
    EXPECT_TRUE(showsText("quillon2026"));
}

TEST_F(BindingScreensTest, RowsThatCannotBeSetOpenNothing) {
    signIn("13800000001");  // name set once, phone and e-mail bound
    ASSERT_FALSE(center().account()->isAllowSetAccountName());
    auto bindings = openBindings();
    const auto& rows = bindings->dataSource();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->detailText(), "wangxiaoming");
    EXPECT_EQ(rows[2]->detailText(), "wangxiaoming@example.com");
    for (long row : {0L, 1L, 2L}) {
        SCOPED_TRACE(row);
        tapRow(bindings->tableView(), row);
        EXPECT_EQ(top(), bindings);
        EXPECT_EQ(alertMessage(), "");
    }
}

TEST_F(BindingScreensTest, EmailRowOfAnOrdinaryAccountAlertsWithTheSite) {
    signIn("13800000002");
    auto bindings = openBindings();
    EXPECT_EQ(bindings->dataSource()[2]->detailText(), "未绑定");
    tapRow(bindings->tableView(), 2);
    EXPECT_EQ(alertMessage(), "请到Veltrasco官网" + ZBAccountScreens::productSiteAddress + "绑定");
    EXPECT_EQ(alert()->buttonCount(), 1);
    EXPECT_EQ(top(), bindings);
    EXPECT_FALSE(showsText("学校分配账号，请先绑定手机激活！"));
}

TEST_F(BindingScreensTest, SchoolAssignedAccountIsActivatedByBindingAPhone) {
    signIn("qm-2014020303");
    recordNotifications();
    auto bindings = openBindings();
    EXPECT_EQ(bindings->dataSource()[1]->detailText(), "未绑定");

    // The e-mail row sends a school-assigned account to the phone binding first.
    tapRow(bindings->tableView(), 2);
    EXPECT_TRUE(showsText("学校分配账号，请先绑定手机激活！"));
    EXPECT_EQ(alertMessage(), "");
    auto screen = std::dynamic_pointer_cast<ZBMineBindingTelephoneNumberViewController>(top());
    ASSERT_TRUE(screen);

    struct Case {
        const char *phone, *code, *message;
    };
    for (const Case& c :
         {Case{"1390000012", "123456", "输入手机格式有误"}, Case{"13900000123", "12345", "验证码必须为6位"},
          Case{"13900000123", "1234567", "验证码必须为6位"}}) {
        SCOPED_TRACE(c.code);
        screen->phoneNumberTextField()->setText(c.phone);
        screen->validatorTextField()->setText(c.code);
        screen->redButtonAction();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    EXPECT_EQ(requestsTo("/v1/user/phone"), 0u);

    // A taken number fails the code request with 9908: a toast here, not the "registered" alert.
    screen->phoneNumberTextField()->setText("13800000001");
    screen->validatorButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return screen->validatorButton()->currentTitle() == "重新获取验证码";
    }));
    EXPECT_TRUE(showsText("手机号已被注册"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(screen->validatorButton()->isEnabled());
    clearToasts();

    screen->phoneNumberTextField()->setText("13900000123");
    screen->validatorButtonAction();
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "60秒");
    ASSERT_TRUE(waitFor([&] { return !lastCode("13900000123").empty(); }));
    EXPECT_EQ(requestsTo("/v1/user-center/bind-phone"), 0u);
    screen->validatorTextField()->setText(lastCode("13900000123"));
    ASSERT_TRUE(driver_.tap(screen->redButton()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == bindings;
    }));
    EXPECT_EQ(requestsTo("/v1/user/user-info"), 1u);
    EXPECT_EQ(posted_, std::vector<std::string>{ZBPhoneBoundNotification});
    auto account = center().account();
    EXPECT_EQ(account->bindingPhoneNumber(), "13900000123");
    EXPECT_EQ(account->bindingStudentName(), "张思远");
    EXPECT_EQ(bindings->dataSource()[1]->detailText(), "13900000123");

    // Bound phone or not, the e-mail row of a school-assigned account still opens the phone binding.
    tapRow(bindings->tableView(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBMineBindingTelephoneNumberViewController>(top()));
}

TEST_F(BindingScreensTest, FailedActivationResetsTheCountdownAndKeepsTheAccount) {
    signIn("qm-2014020303");
    auto screen = std::make_shared<ZBMineBindingTelephoneNumberViewController>();
    showStack({std::make_shared<ZBViewController>(), screen});
    screen->phoneNumberTextField()->setText("13900000124");
    screen->validatorButtonAction();
    ASSERT_TRUE(waitFor([&] { return !lastCode("13900000124").empty(); }));
    const std::string code = lastCode("13900000124");
    screen->validatorTextField()->setText(code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(driver_.tap(screen->redButton()));
    ASSERT_TRUE(waitForText("验证码错误或已过期"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->validatorButton()->currentTitle(), "重新获取验证码");
    EXPECT_TRUE(screen->validatorButton()->isEnabled());
    EXPECT_FALSE(screen->timer());
    EXPECT_EQ(center().account()->bindingPhoneNumber(), "");
    EXPECT_EQ(requestsTo("/v1/user/user-info"), 0u);
}

}  // namespace

// Registration, password recovery and change, student search and binding, phone activation.
#include "AccountTestSupport.h"
#include "ZBAccountCenterService.h"
#include "ZBLogInAndOutService.h"
#include "ZBRegisterService.h"

namespace {

// Each test calls a static service method, waits until its outcome has been answered, and then
// checks the account in memory through `center()`. Some also read the stored record with
// `fetchAccountProperty`, because memory and storage can differ until the next store.
class RegisterAndCentreTest : public AccountFixture {
protected:
    // Runs login and account info as one chain and requires the second step to succeed, so a test
    // that goes on after it has an account to work with.
    void signIn(const std::string& name, const std::string& password = "123456") {
        Outcome login, info;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            name, password, login.success(), login.failure(), info.success(), info.failure());
        // After a failed login the info outcome may never be answered, so the wait also ends on a
        // login failure. The check on `info.successes` then fails at once instead of after a
        // timeout.
        ASSERT_TRUE(waitFor([&] { return login.failures > 0 || info.done(); }));
        ASSERT_EQ(info.successes, 1);
    }
    // The ASSERT macros need a function returning void, and a failure leaves this helper without
    // ending the calling test. That is why tests assert the success or failure count again after
    // waiting.
    static void wait(Outcome& outcome) {
        ASSERT_TRUE(waitFor([&] { return outcome.done(); }));
    }
};

TEST_F(RegisterAndCentreTest, RegistrationByPhoneAndCodeSignsIn) {
    Outcome sent;
    ZBRegisterService::registerSendValidateMessageWitgPhoneNumber("13900000001", sent.success(),
                                                                  sent.failure());
    wait(sent);
    ASSERT_EQ(sent.successes, 1);

    Outcome registered;
    std::vector<std::string> heardBeforeSuccess;
    // Registration needs the code that the previous request caused to be sent; `lastCode` reads it
    // for the same phone number.
    ZBRegisterService::registerWithPhoneNumber(
        "13900000001", "secret12", lastCode("13900000001"),
        [&] {
            // The delegate's list is copied at the moment of success. Comparing the copy later
            // proves that the delegate had heard of user 20001 before the caller's callback ran,
            // which a check after the wait could not show.
            heardBeforeSuccess = delegate_->signedIn;
            ++registered.successes;
        },
        registered.failure());
    wait(registered);
    ASSERT_EQ(registered.successes, 1);
    EXPECT_EQ(heardBeforeSuccess, std::vector<std::string>{"20001"});
    auto account = center().account();
    EXPECT_EQ(account->userId(), "20001");
    EXPECT_EQ(account->bindingPhoneNumber(), "13900000001");
    // The account holds the MD5 digest, not the typed text.
    EXPECT_EQ(account->password(), md5("secret12"));
    EXPECT_TRUE(account->isAllowSetAccountName());
    EXPECT_EQ(account->regionCode(), "001011");
    EXPECT_EQ(account->regionName(), "北京");
    // Registration also fills in the preference settings: the phone number becomes the remembered
    // login name, while no notification row is selected yet.
    EXPECT_EQ(center().accountPerferenceSetting()->userInputLoginName(), "13900000001");
    EXPECT_FALSE(center().accountPerferenceSetting()->hasLocalNotifiactionSelectedRow());
    EXPECT_EQ(center().listAllAccountId().back(), "20001");

    // An already registered number gets the service's code for the alert.
    Outcome taken;
    ZBRegisterService::registerSendValidateMessageWitgPhoneNumber("13800000001", taken.success(),
                                                                  taken.failure());
    wait(taken);
    // Asserted rather than expected, because the next lines dereference `error`.
    ASSERT_EQ(taken.failures, 1);
    EXPECT_EQ(taken.error->code(), 9908);
    EXPECT_EQ(taken.error->localizedDescription(), "手机号已被注册");
}

TEST_F(RegisterAndCentreTest, FailedRegistrationLeavesTheUserSignedOut) {
    Outcome registered;
    // No code was requested for this number, so "000000" cannot match one and the service refuses
    // the registration.
    ZBRegisterService::registerWithPhoneNumber("13900000002", "secret12", "000000", registered.success(),
                                               registered.failure());
    wait(registered);
    EXPECT_EQ(registered.failures, 1);
    EXPECT_EQ(registered.error->localizedDescription(), "验证码错误或已过期");
    // Neither a current account nor an entry in the list of known ids may remain from the failed
    // attempt.
    EXPECT_FALSE(center().account());
    EXPECT_TRUE(center().listAllAccountId().empty());
}

// The reset takes three requests, each fed by the one before: the sent code is exchanged for a
// token, and the token, not the phone number, authorises the new password.
TEST_F(RegisterAndCentreTest, PasswordResetWithACode) {
    Outcome sent;
    ZBRegisterService::forgetPasswordSendValidateMessageWithPhoneNumber("13800000002", sent.success(),
                                                                        sent.failure());
    wait(sent);
    ASSERT_EQ(sent.successes, 1);

    Value tokens;
    Outcome checked;
    // This success callback receives a value and a flag, so a lambda keeps the array and counts
    // the success by hand in place of `checked.success()`.
    ZBRegisterService::forgetPasswordValidatePhoneWithPhoneNumber(
        "13800000002", lastCode("13800000002"),
        [&](const Value& array, bool flag) {
            tokens = array;
            EXPECT_FALSE(flag);
            ++checked.successes;
        },
        checked.failure());
    wait(checked);
    // Guards `tokens[0]` below: if the code check failed, the test stops here.
    ASSERT_EQ(tokens.size(), 1u);

    Outcome reset;
    ZBRegisterService::reSetPasswordWithNewPassword("fresh99", tokens[0].stringValue(), reset.success(),
                                                    reset.failure());
    wait(reset);
    ASSERT_EQ(reset.successes, 1);
    EXPECT_FALSE(center().account());  // the reset changes only the server's password
    // Signing in with the new password is the proof that the server took it; the user id shows
    // that it is still the same account.
    signIn("13800000002", "fresh99");
    EXPECT_EQ(center().account()->userId(), "10002");
}

TEST_F(RegisterAndCentreTest, PasswordChangeChecksTheOldPassword) {
    signIn("13800000002");
    Outcome wrong;
    ZBAccountCenterService::resetPasswordWithOriginalPassword("nope", "n3wpass", wrong.success(),
                                                              wrong.failure());
    wait(wrong);
    EXPECT_EQ(wrong.failures, 1);
    EXPECT_EQ(wrong.error->localizedDescription(), "原密码错误");
    // A refused change must leave the digest in memory as it was at sign-in.
    EXPECT_EQ(center().account()->password(), md5("123456"));

    Outcome changed;
    ZBAccountCenterService::resetPasswordWithOriginalPassword("123456", "n3wpass", changed.success(),
                                                              changed.failure());
    wait(changed);
    ASSERT_EQ(changed.successes, 1);
    // After success the digest in memory is replaced at once, without another sign-in.
    EXPECT_EQ(center().account()->password(), md5("n3wpass"));
    // Not stored by the service: the record keeps the old digest until the next store.
    EXPECT_EQ(center().fetchAccountProperty("password", "10002"), Value(md5("123456")));
}

TEST_F(RegisterAndCentreTest, StudentSearchAndBinding) {
    signIn("13800000002");
    // Turns the asynchronous search into a blocking call that returns the matches. Both callbacks
    // set `answered`, so a failure also ends the wait and returns the untouched default value.
    auto search = [](const std::string& name, long type, const std::string& identity) {
        Value found;
        bool answered = false;
        ZBRegisterService::matchStudentWithRoleType(
            1, name, type, identity,
            [&](const Value& matches, bool) {
                found = matches;
                answered = true;
            },
            [&](const ZBNetWorkError&) { answered = true; });
        // EXPECT is used because ASSERT cannot appear in a lambda that returns a value.
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return found;
    };
    // Several matches give a choice; none gives an empty list, not a failure.
    Value several = search("张伟", 3, "X20150101");
    ASSERT_EQ(several.size(), 2u);
    EXPECT_EQ(several[1]["schoolName"], Value("北京市育才实验中学"));
    EXPECT_EQ(search("赵无名", 3, "X20150101"), Value::emptyArray());

    Value one = search("陈静", 1, "1601020304");
    ASSERT_EQ(one.size(), 1u);
    Outcome bound;
    // The binding repeats the name, type and number of the search and adds the student id taken
    // from its single match.
    ZBRegisterService::bindStudentWithStudentId(one[0]["studentId"].stringValue(), "陈静", 1, "1601020304",
                                                bound.success(), bound.failure());
    wait(bound);
    ASSERT_EQ(bound.successes, 1);
    auto account = center().account();
    EXPECT_EQ(account->bindingStudentName(), "陈静");
    EXPECT_EQ(account->bindingStudentTestTicket(), Value::array({"1601020304"}));
    // Binding a student also selects notification row "2" and schedules one reminder.
    EXPECT_EQ(center().accountPerferenceSetting()->localNotifiactionSelectedRow(), "2");
    EXPECT_EQ(remindersScheduled_, 1);
    // Unlike the password change, a binding reaches the stored record without waiting for a later
    // store.
    EXPECT_EQ(center().fetchAccountProperty("bindingStudentName", "10002"), Value("陈静"));

    // A refused binding changes nothing.
    Outcome refused;
    ZBRegisterService::bindStudentWithStudentId("2014020301", "王小明", 2, "2014020301", refused.success(),
                                                refused.failure());
    wait(refused);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(center().account()->bindingStudentName(), "陈静");
}

TEST_F(RegisterAndCentreTest, AccountCentreChangesTheAccountInMemory) {
    signIn("13800000002");
    Outcome avatar;
    ZBAccountCenterService::updatePersionalProfileWithDictionary(
        Value::dictionary({{"avatar", "http://img/a.png?v=2"}}), avatar.success(), avatar.failure());
    wait(avatar);
    EXPECT_EQ(center().account()->avatar(), "http://img/a.png@base@tag=imgScale&w=100?v=2");
    Outcome nick;
    ZBAccountCenterService::updatePersionalProfileWithDictionary(Value::dictionary({{"nick", "阿明"}}),
                                                                 nick.success(), nick.failure());
    wait(nick);
    EXPECT_EQ(nick.successes, 1);
    // An update carrying just the nick must leave the avatar alone, and must not add the scaling
    // suffix a second time.
    EXPECT_EQ(center().account()->avatar(), "http://img/a.png@base@tag=imgScale&w=100?v=2");

    Outcome name;
    ZBAccountCenterService::setAccountName("xinstudent", name.success(), name.failure());
    wait(name);
    EXPECT_EQ(center().account()->accountName(), "xinstudent");

    // Binding a phone takes two requests; the second needs the code sent by the first, so `sent`
    // is awaited before `lastCode` is read.
    Outcome sent, bound;
    ZBAccountCenterService::bindPhoneNumberSendValidationMessageWithPhoneNumber("13900000007", sent.success(),
                                                                                sent.failure());
    wait(sent);
    ZBAccountCenterService::bindPhoneNumberValidatePhoneWithPhoneNumber(
        "13900000007", lastCode("13900000007"), bound.success(), bound.failure());
    wait(bound);
    EXPECT_EQ(center().account()->bindingPhoneNumber(), "13900000007");
    // Stored only at the next store.
    EXPECT_EQ(center().fetchAccountProperty("bindingPhoneNumber", "10002"), Value("13800000002"));
}

TEST_F(RegisterAndCentreTest, SchoolAccountActivationReplacesTheIdentities) {
    signIn("qm-2014020303");
    auto account = center().account();
    // Two old tickets are planted so that the later comparison can tell replacing the list from
    // appending to it.
    account->setBindingStudentTestTicket(Value::array({"old1", "old2"}));
    Outcome sent;
    ZBRegisterService::registerSendValidateMessageWitgPhoneNumber("13900000008", sent.success(),
                                                                  sent.failure());
    wait(sent);
    Outcome active, update;
    // The first pair of callbacks belongs to the activation, the second to the user-info update
    // that follows when the activation succeeds.
    ZBAccountCenterService::activeAndUpdateInChainWithPhoneNumber("13900000008", lastCode("13900000008"),
                                                                  active.success(), active.failure(),
                                                                  update.success(), update.failure());
    // Same pattern as in `signIn`: a failed first step leaves `update` unanswered, so either
    // result ends the wait.
    ASSERT_TRUE(waitFor([&] { return active.failures > 0 || update.done(); }));
    EXPECT_EQ(active.successes, 1);
    EXPECT_EQ(update.successes, 1);
    // `account` was fetched before the chain ran, so these checks also show that the update
    // changes the existing object and does not swap in a new one.
    EXPECT_EQ(account->bindingPhoneNumber(), "13900000008");
    EXPECT_EQ(account->bindingStudentName(), "张思远");
    EXPECT_EQ(account->bindingStudentTestTicket(), Value::array({"1601020303"}));
    EXPECT_TRUE(account->isAllowRank());

    // A failed activation sends no user-info request.
    demo().clearRequests();
    // The request log was cleared just before, so the count at the end covers this second attempt
    // alone.
    Outcome again, never;
    ZBAccountCenterService::activeAndUpdateInChainWithPhoneNumber(
        "13900000009", "000000", again.success(), again.failure(), never.success(), never.failure());
    wait(again);
    EXPECT_EQ(again.failures, 1);
    // The failure callback could arrive while a follow-up request is still running. Waiting until
    // nothing is in flight makes the two negative checks below meaningful.
    ASSERT_TRUE(waitUntilNothingInFlight());
    EXPECT_FALSE(never.done());
    EXPECT_EQ(requestsTo("/v1/user/user-info"), 0u);
}

}  // namespace

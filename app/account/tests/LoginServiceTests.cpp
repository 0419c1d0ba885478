// The login chain against the demo service, and what it leaves on the device.
#include <sys/stat.h>

#include "AccountTestSupport.h"
#include "DemoSeed.h"
#include "PLXFirework.h"
#include "PLXFireworkHost.h"
#include "ZBAccountCredentialStore.h"
#include "ZBLogInAndOutService.h"

namespace {

class LoginServiceTest : public AccountFixture {
protected:
    struct LoginOutcome {
        Outcome login, info;
    };
    void login(const std::string& name, const std::string& password, LoginOutcome& outcome) {
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            name, password, outcome.login.success(), outcome.login.failure(), outcome.info.success(),
            outcome.info.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.login.failures > 0 || outcome.info.done(); }));
        RunLoop::main().runUntilIdle();
    }
};

TEST_F(LoginServiceTest, StudentSignInFillsTheRecords) {
    LoginOutcome outcome;
    login("13800000001", "123456", outcome);
    ASSERT_EQ(outcome.login.successes, 1);
    ASSERT_EQ(outcome.info.successes, 1);

    auto account = center().account();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userId(), "10001");
    EXPECT_EQ(account->password(), md5("123456"));
    EXPECT_EQ(account->roleType(), 1);
    EXPECT_TRUE(account->isAllowRank());
    EXPECT_FALSE(account->lastLoginTimestamp().empty());
    EXPECT_EQ(account->bindingStudentName(), "王小明");
    EXPECT_EQ(account->bindingStudentRollNo(), "2014020301");
    EXPECT_EQ(account->bindingStudentTestTicket(), Value::array({"1601020301", "1605020301"}));
    EXPECT_EQ(account->bindingStudentNumber(), Value::array({"S20140203"}));
    EXPECT_EQ(account->accountName(), "wangxiaoming");
    EXPECT_FALSE(account->isAllowSetAccountName());
    EXPECT_EQ(account->bindingPhoneNumber(), "13800000001");
    EXPECT_EQ(account->bindingEmail(), "wangxiaoming@example.com");
    EXPECT_EQ(account->nickname(), "小明");
    EXPECT_EQ(account->gender(), "男");
    EXPECT_EQ(account->schoolId(), "1101001");
    EXPECT_EQ(account->schoolName(), "北京市启明中学");
    EXPECT_EQ(account->schoolRegionCode(), "001011");
    EXPECT_EQ(account->learnningStage(), "高考");
    EXPECT_EQ(account->examYear(), DemoSeed::studentEntranceExamYear);
    EXPECT_EQ(account->scienceType(), "理科");
    EXPECT_EQ(account->regionCode(), "001011");
    EXPECT_EQ(account->regionName(), "北京");
    // The session cookie of the login answer reaches the account with the account-info answer.
    EXPECT_TRUE(account->cookieProperty().isDictionary());

    auto setting = center().accountPerferenceSetting();
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->userId(), "10001");
    EXPECT_EQ(setting->userInputLoginName(), "13800000001");
    EXPECT_EQ(setting->userInputPassword(), md5("123456"));
    // A bound student without reminder settings gets the weekly reminder at 20:00 with sound.
    EXPECT_EQ(setting->localNotifiactionSelectedRow(), "2");
    EXPECT_EQ(setting->localNotificationHour(), "20");
    EXPECT_EQ(setting->localNotificationMinute(), "0");
    EXPECT_EQ(setting->localNotificationIsRing(), "1");
    EXPECT_EQ(remindersScheduled_, 1);

    EXPECT_EQ(center().listAllAccountId(), std::vector<std::string>{"10001"});
    EXPECT_EQ(delegate_->signedIn, std::vector<std::string>{"10001"});
    // That the login carried only the digest shows in the sign-in itself: the service accepts nothing
    // else (and its log redacts the field).
}

TEST_F(LoginServiceTest, RankFlagAndSubjectsFollowTheAnswer) {
    // 13800000004 has showRank 2 and scienceType 3 with its exam subjects.
    LoginOutcome outcome;
    login("13800000004", "123456", outcome);
    ASSERT_EQ(outcome.info.successes, 1);
    auto account = center().account();
    EXPECT_FALSE(account->isAllowRank());
    EXPECT_EQ(account->scienceType(), "其他");
    EXPECT_EQ(account->examSubject(), Value::array({"物理", "化学", "生物"}));
    EXPECT_EQ(account->gender(), "女");

    // And showRank 1 gives the flag back at the next login of another account.
    LoginOutcome again;
    login("13800000001", "123456", again);
    EXPECT_TRUE(center().account()->isAllowRank());
    EXPECT_EQ(center().listAllAccountId(), (std::vector<std::string>{"10004", "10001"}));
}

TEST_F(LoginServiceTest, ParentAccountIsRefusedAndNothingIsKept) {
    LoginOutcome outcome;
    login("13800000003", "123456", outcome);
    EXPECT_EQ(outcome.login.failures, 1);
    EXPECT_EQ(outcome.login.successes, 0);
    ASSERT_TRUE(outcome.login.error);
    EXPECT_EQ(outcome.login.error->msg(), ZBLogInAndOutService::selfDefinedErrorMessage);
    EXPECT_TRUE(ZBLogInAndOutService::isParentAccountRefusal(*outcome.login.error));
    ASSERT_TRUE(waitUntilNothingInFlight());
    EXPECT_EQ(outcome.info.successes + outcome.info.failures, 0);
    EXPECT_EQ(requestsTo("/mapi/v1/user-center/account-info"), 0u);
    EXPECT_FALSE(center().account());
    EXPECT_FALSE(center().accountPerferenceSetting());
    EXPECT_TRUE(center().listAllAccountId().empty());
    EXPECT_TRUE(delegate_->signedIn.empty());
}

TEST_F(LoginServiceTest, WrongPasswordShowsTheServiceText) {
    LoginOutcome outcome;
    login("13800000001", "654321", outcome);
    ASSERT_EQ(outcome.login.failures, 1);
    EXPECT_EQ(outcome.login.error->code(), 9901);
    EXPECT_FALSE(ZBLogInAndOutService::isParentAccountRefusal(*outcome.login.error));
    EXPECT_EQ(outcome.login.error->localizedDescription(), "用户名或密码错误");
    EXPECT_FALSE(center().account());
    EXPECT_TRUE(center().listAllAccountId().empty());
}

TEST_F(LoginServiceTest, StoredRecordsSurviveARestartWithSecretsKeptApart) {
    LoginOutcome outcome;
    login("wangxiaoming", "123456", outcome);
    ASSERT_EQ(outcome.info.successes, 1);
    const ValueDictionary accountBefore = center().account()->toJson();
    const ValueDictionary settingBefore = center().accountPerferenceSetting()->toJson();

    // The account database is named by the user id.
    EXPECT_TRUE(
        NSFileManager::defaultManager().fileExistsAtPath(AppContainer::documentsPath() + "/10001.sqlite"));

    // The digest and the cookie are in the owner-only credential file, not in the user defaults file.
    const std::string credentials = ZBAccountCredentialStore::path();
    struct stat fileStatus {};
    ASSERT_EQ(stat(credentials.c_str(), &fileStatus), 0);
    EXPECT_EQ(fileStatus.st_mode & 0777, 0600u);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.synchronize();
    const std::string defaultsFile = readFile(defaults.path());
    ASSERT_FALSE(defaultsFile.empty());
    EXPECT_EQ(defaultsFile.find(md5("123456")), std::string::npos);
    EXPECT_EQ(readFile(credentials).find("123456\""), std::string::npos);
    EXPECT_TRUE(center().fetchAccountProperty("password", "10001").isString());
    EXPECT_TRUE(center().fetchAccountProperty("cookieProperty", "10001").isDictionary());

    // A restart: the session centre starts signed out and reads the device's state again.
    center().setAccount(nullptr);
    center().setAccountPerferenceSetting(nullptr);
    defaults.reload();
    Value recent = center().loginWithRecentUsedAccount();
    EXPECT_EQ(recent["accountId"], Value("10001"));
    EXPECT_EQ(recent["accountLoginName"], Value("wangxiaoming"));
    EXPECT_EQ(recent["accountPassword"], Value(md5("123456")));
    center().loginWithAccountId("10001");
    ASSERT_TRUE(center().account());
    EXPECT_EQ(center().account()->toJson(), accountBefore);
    EXPECT_EQ(center().accountPerferenceSetting()->toJson(), settingBefore);
    EXPECT_EQ(delegate_->signedIn.back(), "10001");

    // Logout stores, puts "Device" on top and keeps the remembered login for the drop-down.
    center().logout();
    EXPECT_EQ(delegate_->signedOut, std::vector<std::string>{"10001"});
    EXPECT_FALSE(center().account());
    EXPECT_EQ(center().listAllAccountId(), (std::vector<std::string>{"10001", "Device"}));
    EXPECT_TRUE(center().loginWithRecentUsedAccount().empty());
    Value dropDown = center().fetchUserInputLoginNameAndInputPassword();
    EXPECT_EQ(dropDown["userInputLoginName"], Value::array({"wangxiaoming"}));
    EXPECT_EQ(dropDown["userInputPassword"], Value::array({Value(md5("123456"))}));

    // Signing in again with the remembered digest works like the typed password.
    Outcome again, info;
    ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
        "wangxiaoming", ZBPasswordDigest{md5("123456")}, again.success(), again.failure(), info.success(),
        info.failure());
    ASSERT_TRUE(waitFor([&] { return again.failures > 0 || info.done(); }));
    EXPECT_EQ(info.successes, 1);
    EXPECT_EQ(center().listAllAccountId(), (std::vector<std::string>{"Device", "10001"}));
    // Reminder settings carried over: not scheduled a second time.
    EXPECT_EQ(remindersScheduled_, 1);
}

TEST_F(LoginServiceTest, SignOutDropsTheFreshnessCacheOfTheLeavingAccount) {
    // The account's own answer, cached for a minute (the freshness pattern).
    auto accountInfo = [&] {
        auto firework = PLXFirework::create("/mapi/v1/user-center/account-info");
        firework->setCachePattern(PLXCachePatternFreshness);
        firework->setCacheFreshnessInSecond(60);
        Outcome outcome;
        firework->resumeWithSuccessBlock([&](const std::shared_ptr<PLXFirework>&) { ++outcome.successes; },
                                         [&](const std::shared_ptr<PLXFirework>&) { ++outcome.failures; });
        EXPECT_TRUE(waitFor([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1);
        return firework;
    };
    LoginOutcome first;
    login("13800000001", "123456", first);
    ASSERT_EQ(first.info.successes, 1);
    ZBNetworkUtil::configNetWorkAdapater();  // the sign-in hook names the account's cache folder
    PLXFireworkAdapter::sharedInstance().setBaseUrl(demo().baseURL());
    EXPECT_EQ(accountInfo()->dataSource(), 1);
    PLXFireworkHost::sharedInstance().purgeInMemoryCache();  // the entry reaches the disk now
    const std::size_t sent = requestsTo("/mapi/v1/user-center/account-info");
    EXPECT_EQ(accountInfo()->dataSource(), 2);  // answered from the cache
    EXPECT_EQ(requestsTo("/mapi/v1/user-center/account-info"), sent);

    center().logout();
    EXPECT_EQ(PLXFireworkAdapter::sharedInstance().freshnessCacheDirectory(), "");
    // The next account, before its sign-in hook has named its own folder: its request goes out and gets
    // its own answer, not the cached one of the account that left.
    LoginOutcome second;
    login("13800000002", "123456", second);
    ASSERT_EQ(second.info.successes, 1);
    auto answer = accountInfo();
    EXPECT_EQ(answer->dataSource(), 1);
    EXPECT_EQ(answer->responseJSONObject()["data"]["phoneNumber"], Value("13800000002"));
    EXPECT_EQ(requestsTo("/mapi/v1/user-center/account-info"), sent + 2);  // the login chain's and this one
}

}  // namespace

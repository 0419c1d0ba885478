// The session centre's account stack and stored records on a temporary container.
#include "AccountTestSupport.h"

namespace {

class AuthorizationCenterTest : public AccountFixture {
protected:
    // Signs `userId` in with a minimal account and stores it, as the login step does.
    void signIn(const std::string& userId, const std::string& loginName = "name", bool withSetting = true) {
        auto account = std::make_shared<ZBAccount>();
        account->setUserId(userId);
        account->setPassword(md5("pw-" + userId));
        center().setAccount(account);
        std::shared_ptr<ZBAccountPerferenceSetting> setting;
        if (withSetting) {
            setting = std::make_shared<ZBAccountPerferenceSetting>();
            setting->setUserId(userId);
            setting->setUserInputLoginName(loginName);
            setting->setUserInputPassword(md5("pw-" + userId));
        }
        center().setAccountPerferenceSetting(setting);
        center().updateAccountLocalStore();
    }
    using Stack = std::vector<std::string>;
};

TEST_F(AuthorizationCenterTest, EmptyStack) {
    EXPECT_TRUE(center().listAllAccountId().empty());
    EXPECT_TRUE(center().loginWithRecentUsedAccount().empty());
    EXPECT_TRUE(center().fetchUserInputLoginNameAndInputPassword().isNull());
    // Storing while signed out writes nothing, under no key.
    center().updateAccountLocalStore();
    center().setNoticeLatestVersion("7");
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().dictionaryRepresentation().empty());
}

TEST_F(AuthorizationCenterTest, StackOrderAcrossLoginsAndLogouts) {
    signIn("A", "a");
    center().logout();
    signIn("B", "b");
    EXPECT_EQ(center().listAllAccountId(), (Stack{"A", "Device", "B"}));
    center().logout();
    signIn("A", "a");
    EXPECT_EQ(center().listAllAccountId(), (Stack{"B", "Device", "A"}));
    EXPECT_EQ(center().loginWithRecentUsedAccount()["accountId"], Value("A"));

    // The drop-down lists every account but the marker, most recent last, with an id per row.
    Value dropDown = center().fetchUserInputLoginNameAndInputPassword();
    EXPECT_EQ(dropDown["userInputLoginName"], Value::array({"b", "a"}));
    EXPECT_EQ(dropDown["accountId"], Value::array({"B", "A"}));
    EXPECT_EQ(dropDown["userInputPassword"], Value::array({Value(md5("pw-B")), Value(md5("pw-A"))}));
}

TEST_F(AuthorizationCenterTest, SameTopWritesNothing) {
    signIn("A");
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    const auto before = defaults.dataForKey("AccountStack");
    center().updateAccountInStackWithAccountId("A");
    EXPECT_EQ(defaults.dataForKey("AccountStack"), before);
}

TEST_F(AuthorizationCenterTest, LocalSignInNeedsARecordWithAnAccount) {
    signIn("A");
    center().logout();
    const Stack before = center().listAllAccountId();
    center().loginWithAccountId("nobody");
    EXPECT_EQ(center().listAllAccountId(), before);
    EXPECT_FALSE(center().account());

    // A record without the preference entry signs in with no preference record.
    signIn("B", "b", false);
    center().logout();
    delegate_->signedIn.clear();
    center().loginWithAccountId("B");
    ASSERT_TRUE(center().account());
    EXPECT_EQ(center().account()->password(), md5("pw-B"));
    EXPECT_FALSE(center().accountPerferenceSetting());
    EXPECT_EQ(delegate_->signedIn, Stack{"B"});
    // The drop-down keeps its lists parallel with "" for what B lacks.
    Value dropDown = center().fetchUserInputLoginNameAndInputPassword();
    EXPECT_EQ(dropDown["userInputLoginName"], Value::array({"name", ""}));
    EXPECT_EQ(dropDown["userInputPassword"].size(), 2u);
}

TEST_F(AuthorizationCenterTest, RemovingAnAccount) {
    signIn("A");
    signIn("B");
    center().removeAccountWithAccountId("A");
    EXPECT_EQ(center().listAllAccountId(), Stack{"B"});
    EXPECT_TRUE(center().fetchAccountProperty("userId", "A").isNull());
    EXPECT_TRUE(center().fetchAccountProperty("password", "A").isNull());
    // An id that is not stacked changes nothing and keeps its record.
    center().removeAccountInStackWithAccountId("B");
    center().removeAccountWithAccountId("B");
    EXPECT_EQ(center().fetchAccountProperty("userId", "B"), Value("B"));
}

TEST_F(AuthorizationCenterTest, DevelopmentSwitchAndNoticeVersion) {
    center().setIsDevelopment(true);
    center().setIsDevelopment(false);
    center().loadAnonymousConfig();
    EXPECT_FALSE(center().isDevelopment());
    center().setIsDevelopment(true);
    center().loadAnonymousConfig();
    EXPECT_TRUE(center().isDevelopment());
    // Outside a development build the switch does not count.
    EXPECT_FALSE(center().isDevelopmentInEffect());
    center().setIsDevelopment(false);

    signIn("A");
    EXPECT_EQ(center().noticeLatestVersion(), std::nullopt);
    center().setNoticeLatestVersion("42");
    EXPECT_EQ(center().noticeLatestVersion(), std::optional<std::string>("42"));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("RemoteNoticeLastVersion_AccountId:A"),
              "42");
}

// The request policy reads the signed-in account and its login record through the centre; signed out, or
// without a login name, it sees none and what it stores goes nowhere.
TEST_F(AuthorizationCenterTest, IsTheRequestPolicysSession) {
    ASSERT_EQ(ZBNetworkUtil::session().get(), static_cast<ZBSession*>(&center()));
    ZBSession& session = center();

    session.setSessionCookie(Value::dictionary({{"Name", "vlt-session-id"}}));
    session.setSignedInAllowRank(true);
    EXPECT_EQ(session.signedInUserId(), "");
    EXPECT_TRUE(session.sessionCookie().isNull());
    EXPECT_FALSE(session.loginCredentials());

    signIn("A", "a");
    center().account()->setRegionCode("110101");
    EXPECT_EQ(session.signedInUserId(), "A");
    EXPECT_EQ(session.signedInRegionCode(), "110101");
    ASSERT_TRUE(session.loginCredentials());
    EXPECT_EQ(session.loginCredentials()->loginName, "a");
    EXPECT_EQ(session.loginCredentials()->passwordDigest, md5("pw-A"));
    session.setSessionCookie(Value::dictionary({{"Name", "vlt-session-id"}}));
    EXPECT_EQ(center().account()->cookieProperty()["Name"], Value("vlt-session-id"));
    session.setSignedInAllowRank(true);
    EXPECT_TRUE(center().account()->isAllowRank());
    session.setSignedInAllowRank(false);
    EXPECT_FALSE(center().account()->isAllowRank());

    signIn("B", "");
    EXPECT_FALSE(session.loginCredentials());
}

}  // namespace

// A flag or reminder the person changes during a run is in the settings file a second later, without a
// sign-out or a clean end (a run that is killed keeps it); a record the centre no longer holds stores
// nothing, even one that was the signed-in account's.
TEST_F(AuthorizationCenterTest, APreferenceChangedDuringTheRunReachesTheFileWithoutACleanEnd) {
    ScopedManualClock clock;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    signIn("A", "a");
    const auto setting = center().accountPerferenceSetting();
    ASSERT_TRUE(setting);
    setting->setUserKeyValue(Value::dictionary({{"new_version_2.4_guide", "YES"}}));
    setting->setLocalNotificationHour("7");
    clock.advance(1);
    defaults.reload();  // what a start after a kill -9 reads
    EXPECT_EQ(center().fetchAccountPerferenceSettingProperty("userKeyValue", "A"),
              Value::dictionary({{"new_version_2.4_guide", "YES"}}));
    EXPECT_EQ(center().fetchAccountPerferenceSettingProperty("localNotificationHour", "A"), Value("7"));

    // Signed out, then B signed in: A's old record changing afterwards goes into nobody's stored record.
    center().logout();
    signIn("B", "b");
    setting->setLocalNotificationHour("9");
    const auto copy = std::make_shared<ZBAccountPerferenceSetting>(*center().accountPerferenceSetting());
    copy->setLocalNotificationHour("11");
    clock.advance(1);
    defaults.reload();
    EXPECT_EQ(center().fetchAccountPerferenceSettingProperty("localNotificationHour", "A"), Value("7"));
    EXPECT_TRUE(center().fetchAccountPerferenceSettingProperty("localNotificationHour", "B").isNull());
}

// A sign-in to the account already on top of the stack (the stack is left as it is, so nothing else writes
// the file) puts the record into the file at once: a start after a kill a moment later reads it.
TEST_F(AuthorizationCenterTest, ASignInToTheAccountOnTopIsInTheFileAtOnce) {
    ScopedManualClock clock;  // never moves: the store's own write a second later never comes
    signIn("A", "a");
    signIn("A", "typed again");
    ASSERT_EQ(center().listAllAccountId(), (Stack{"A"}));
    NSUserDefaults::standardUserDefaults().reload();
    EXPECT_EQ(center().fetchAccountPerferenceSettingProperty("userInputLoginName", "A"),
              Value("typed again"));
    EXPECT_EQ(center().fetchAccountProperty("userId", "A"), Value("A"));
}

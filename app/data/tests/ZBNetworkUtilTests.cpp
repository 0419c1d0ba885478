// The app's request policy on the request framework, against the demo service: the envelope rules, the
// relogin rules, the failure mapping and the cookies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PLXFirework.h"
#include "RequestPolicyTestSupport.h"

namespace {

// Counts instead of flags, so that a block called twice for one request shows up as 2.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::shared_ptr<PLXFirework> answered;  // the request given to the last block
    bool done() const { return successes + failures > 0; }
};

class ZBNetworkUtilTest : public RequestPolicyFixture {
protected:
    // Sends the request and returns without waiting, so a test can have several under way. Both
    // blocks share ownership of the outcome, which stays valid however late the answer comes.
    std::shared_ptr<Outcome> start(const std::string& path, PLXRequestMethod method = PLXRequestMethodGET,
                                   Value parameters = Value()) {
        auto outcome = std::make_shared<Outcome>();
        auto firework = PLXFirework::create(path, std::move(parameters), method);
        firework->resumeWithSuccessBlock(
            [outcome](const std::shared_ptr<PLXFirework>& f) {
                outcome->successes++;
                outcome->answered = f;
            },
            [outcome](const std::shared_ptr<PLXFirework>& f) {
                outcome->failures++;
                outcome->answered = f;
            });
        return outcome;
    }

    std::shared_ptr<Outcome> run(const std::string& path, PLXRequestMethod method = PLXRequestMethodGET,
                                 Value parameters = Value()) {
        auto outcome = start(path, method, std::move(parameters));
        EXPECT_TRUE(waitFor([&] { return outcome->done(); })) << path;
        // The wait ends at the first answer. Draining the loop lets a wrongly repeated block still
        // be counted before the caller checks for exactly 1.
        RunLoop::main().runUntilIdle();
        return outcome;
    }

    void signIn() {
        // The password travels as the MD5 hex of its text, the same form the tests put into the
        // login record.
        auto outcome = run(
            ZBNetworkUtil::loginPath, PLXRequestMethodPOST,
            Value::dictionary(
                {{"account", "13800000001"}, {"pass", DemoPasswords::md5Hex("123456")}, {"deviceType", 2}}));
        // A fatal assertion in a helper ends the helper and marks the test as failed, but the test
        // body goes on.
        ASSERT_EQ(outcome->successes, 1);
    }
};

TEST_F(ZBNetworkUtilTest, EnvelopeCodesDecideSuccessFailureOrOneRelogin) {
    struct Case {
        // Text and not a number, so that a case can also send the code as a JSON string.
        std::string code;  // JSON text of the code
        enum { Success, Failure, Relogin } expected;
    };
    // The last case is the string "0": unlike the number 0 it is no success, so the type of the
    // code counts as well as its value.
    const std::vector<Case> cases = {
        {"0", Case::Success},    {"9999", Case::Success},  {"10", Case::Success},    {"11", Case::Success},
        {"9928", Case::Success}, {"9936", Case::Success},  {"3001", Case::Relogin},  {"3004", Case::Relogin},
        {"1", Case::Failure},    {"10000", Case::Failure}, {"\"0\"", Case::Failure},
    };
    // The rules must not depend on the method, so the 11 codes run once with GET and once with
    // POST, 22 requests before any resends.
    for (PLXRequestMethod method : {PLXRequestMethodGET, PLXRequestMethodPOST}) {
        for (const auto& c : cases) {
            // Cleared for each case, since the login count and the total of 3 below must cover
            // this case alone.
            demo().clearRequests();
            auto outcome = run(respondPath("{\"code\":" + c.code + ",\"msg\":\"m\",\"data\":null}"), method);
            SCOPED_TRACE(c.code);
            std::size_t logins = countRequests("POST", ZBNetworkUtil::loginPath);
            if (c.expected == Case::Success) {
                EXPECT_EQ(outcome->successes, 1);
                EXPECT_EQ(outcome->failures, 0);
                EXPECT_EQ(logins, 0u);
            } else if (c.expected == Case::Failure) {
                EXPECT_EQ(outcome->successes, 0);
                EXPECT_EQ(outcome->failures, 1);
                EXPECT_EQ(logins, 0u);
            } else {
                // The server keeps answering the relogin code: one login, one resend, then the failure.
                EXPECT_EQ(outcome->successes, 0);
                EXPECT_EQ(outcome->failures, 1);
                EXPECT_EQ(logins, 1u);
                EXPECT_EQ(demo().requests().size(), 3u);
                auto error = ZBNetworkUtil::filtedErrorWithOriginalResponse(outcome->answered);
                // The failure carries the relogin code itself. Converting the text works here
                // because both relogin cases are plain numbers; the quoted case takes the branch
                // above.
                EXPECT_EQ(error.code(), std::stol(c.code));
            }
        }
    }
}

TEST_F(ZBNetworkUtilTest, ExpiredSessionLogsInOnceAndResendsTheHeldRequest) {
    signIn();
    demo().expireSessions(3001);
    // Cleared after signIn, whose own login would otherwise make the count below 2.
    demo().clearRequests();
    auto outcome = run("/mapi/v1/user-center/account-info");
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    // The refused request and its resend.
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 2u);
    EXPECT_EQ(outcome->answered->responseJSONObject()["code"].intValue(), 0);
    // The new session went into the account.
    EXPECT_EQ(account->sessionCookie()["Name"].stringValue(), "vlt-test-session-id");
    // Gives a late second answer time to arrive before the count is checked again.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome->successes, 1);  // exactly once
}

TEST_F(ZBNetworkUtilTest, RequestsHeldDuringOneReloginShareIt) {
    signIn();
    demo().expireSessions(3004);
    demo().clearRequests();
    std::vector<std::shared_ptr<Outcome>> outcomes;
    // All three are sent without waiting for one another, so each is refused for the same expired
    // session.
    for (int i = 0; i < 3; ++i) outcomes.push_back(start("/mapi/v1/user-center/account-info"));
    ASSERT_TRUE(waitFor([&] {
        for (auto& o : outcomes) {
            if (!o->done()) return false;
        }
        return true;
    }));
    RunLoop::main().runUntilIdle();
    for (auto& o : outcomes) {
        EXPECT_EQ(o->successes, 1);
        EXPECT_EQ(o->failures, 0);
    }
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    // Three refused requests and three resends make 6, with a single login between them.
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 6u);
}

TEST_F(ZBNetworkUtilTest, ARequestSentBeforeTheReloginFinishedIsResentWithoutAnotherLogin) {
    signIn();
    demo().expireSessions(3001);
    // The slow request's relogin code arrives after the fast one's login has finished.
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    // Only the first request to this path is held. A resend goes straight through, otherwise the
    // slow request would be stuck again after the release.
    held.times = 1;
    demo().setFault("/v1/student", held);
    demo().clearRequests();
    // Sent before the fast request, so it goes out with the session that has expired.
    auto slowOutcome =
        start("/v1/student", PLXRequestMethodGET,
              Value::dictionary(
                  {{"roleType", 1}, {"studentName", "王小明"}, {"identityType", 1}, {"identity", "x"}}));
    auto fastOutcome = start("/mapi/v1/user-center/account-info");
    // Both conditions matter: the fast request must be through its login, and the slow one must
    // have reached the server, or there would be nothing to release.
    ASSERT_TRUE(waitFor([&] { return fastOutcome->done() && countRequests("GET", "/v1/student") == 1; }));
    demo().releaseHeld();
    ASSERT_TRUE(waitFor([&] { return slowOutcome->done(); }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fastOutcome->successes, 1);
    // Whether the student lookup succeeds is left open. The test asks for one answer that is not
    // 3001, which shows that the request was sent again.
    EXPECT_EQ(slowOutcome->failures + slowOutcome->successes, 1);
    EXPECT_NE(slowOutcome->answered->responseJSONObject()["code"].intValue(), 3001);
    // The one login is that of the fast request. The late 3001 is recognised as belonging to the
    // old session and leads to a resend alone.
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    demo().clearFaults();
}

TEST_F(ZBNetworkUtilTest, FailedLoginFailsEveryHeldRequestWithItsError) {
    signIn();
    demo().expireSessions(3001);
    // Set after signIn has succeeded, so the relogin, which uses the stored record, is the one
    // that fails.
    setLoginRecord("13800000001", DemoPasswords::md5Hex("wrong"));
    demo().clearRequests();
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 3; ++i) outcomes.push_back(start("/mapi/v1/user-center/account-info"));
    ASSERT_TRUE(waitFor([&] {
        for (auto& o : outcomes) {
            if (!o->done()) return false;
        }
        return true;
    }));
    RunLoop::main().runUntilIdle();
    for (auto& o : outcomes) {
        EXPECT_EQ(o->successes, 0);
        EXPECT_EQ(o->failures, 1);
        auto error = ZBNetworkUtil::filtedErrorWithOriginalResponse(o->answered);
        // Callers see the login's error 9901 and not the 3001 with which their own requests were
        // refused.
        EXPECT_EQ(error.code(), 9901);
        EXPECT_EQ(error.msg(), "用户名或密码错误");
    }
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    // Three requests and no resends, since a failed login gives no new session to send them with.
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 3u);
}

TEST_F(ZBNetworkUtilTest, WithoutALoginRecordTheRequestFailsAtOnce) {
    // The relogin takes account and password from this record, so without it no login can be
    // tried.
    account->clearLoginRecord();
    demo().clearRequests();
    auto outcome = run("/mapi/v1/user-center/account-info");
    EXPECT_EQ(outcome->failures, 1);
    // With no login attempt there is no login error either, so the request keeps its own code
    // 3001.
    EXPECT_EQ(ZBNetworkUtil::filtedErrorWithOriginalResponse(outcome->answered).code(), 3001);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 0u);
}

TEST_F(ZBNetworkUtilTest, LoginAnsweredWithAReloginCodeIsAFailure) {
    demo().clearRequests();
    DemoServer::Fault fault;
    // The login path itself now answers with a relogin code.
    fault.envelopeCode = 3001;
    demo().setFault(ZBNetworkUtil::loginPath, fault);
    auto outcome = run(ZBNetworkUtil::loginPath, PLXRequestMethodPOST,
                       Value::dictionary({{"account", "13800000001"}, {"pass", "x"}, {"deviceType", 2}}));
    EXPECT_EQ(outcome->failures, 1);
    // The count of 1 shows that a login is not answered with another login, which could go on
    // without end.
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
}

TEST_F(ZBNetworkUtilTest, RankRuleReadsShowRankOfTheRelogin) {
    // Account 13800000004 hides ranks (showRank 2).
    setLoginRecord("13800000004", DemoPasswords::md5Hex("123456"));
    // Starts as allowed, so that the false checked below has to come from the relogin's answer.
    account->setSignedInAllowRank(true);
    auto outcome = run(respondPath("{\"code\":3001,\"msg\":\"\",\"data\":null}"));
    // The path answers 3001 to the resend too, so the request fails although the login went
    // through. The rank setting is taken over all the same.
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_FALSE(account->allowRank());
}

TEST_F(ZBNetworkUtilTest, FailureMappingCoversEnvelopeOtherBodiesAndTransport) {
    auto envelope = run(respondPath("{\"code\":10001,\"msg\":\"自定义\",\"data\":{\"a\":1}}"));
    auto error = ZBNetworkUtil::filtedErrorWithOriginalResponse(envelope->answered);
    EXPECT_EQ(error.code(), 10001);
    EXPECT_EQ(error.domain(), "ZBRequestErrorDomian");
    EXPECT_EQ(error.localizedDescription(), "自定义");
    EXPECT_EQ(error.data()["a"].intValue(), 1);

    // A JSON array has no place for a code, so the request fails without one and the text has to
    // come from somewhere else.
    auto array = run(respondPath("[1,2]"));
    ASSERT_EQ(array->failures, 1);
    auto arrayError = ZBNetworkUtil::filtedErrorWithOriginalResponse(array->answered);
    EXPECT_FALSE(arrayError.hasErrorCode());
    // Set before the text is read, because the wording expected for an answer without a code goes
    // with this network state.
    account->setNetworkState(0);
    EXPECT_EQ(arrayError.localizedDescription(), ZBNetWorkError::serverBusyText);
    // An answer that could not be stored is the device's failure, whatever the network state says.
    const auto storage = ZBNetWorkError::storageFailure("database or disk is full");
    EXPECT_TRUE(storage.isStorageFailure());
    // The counterpart of the check above: an unreadable answer must not pass for a storage
    // failure.
    EXPECT_FALSE(arrayError.isStorageFailure());
    EXPECT_EQ(storage.localizedDescription(), ZBNetWorkError::storageFailureText);
    EXPECT_EQ(storage.error().localizedFailureReason(), "database or disk is full");

    DemoServer::Fault fault;
    // An HTTP error instead of an envelope. The mapped error has no code and takes its domain from
    // the response error.
    fault.httpStatus = 502;
    demo().setFault("/test/echo", fault);
    auto transport = run("/test/echo");
    ASSERT_EQ(transport->failures, 1);
    auto transportError = ZBNetworkUtil::filtedErrorWithOriginalResponse(transport->answered);
    EXPECT_FALSE(transportError.hasErrorCode());
    EXPECT_EQ(transportError.domain(), transport->answered->responseError()->domain);
    // The network state is still 0 from above, yet the text differs from that of the array answer,
    // so the kind of failure has a say in the wording.
    EXPECT_EQ(transportError.localizedDescription(), ZBNetWorkError::networkHintText);
}

TEST_F(ZBNetworkUtilTest, SessionAndRegionCookies) {
    signIn();
    ASSERT_EQ(account->sessionCookie()["Name"].stringValue(), "vlt-test-session-id");
    const std::string session = account->sessionCookie()["Value"].stringValue();
    // An empty session would make the search below match any value after the equals sign, so it is
    // ruled out first.
    ASSERT_FALSE(session.empty());

    // With no region in the account the cookie is still sent, with 001011 as its value.
    account->setRegionCode("");
    ZBNetworkUtil::manuallySetCookie();
    auto echo = run("/test/echo");
    // The echo path returns the headers the server received, so this checks what was really sent
    // and not what the cookie store holds.
    std::string cookies = echo->answered->responseJSONObject()["data"]["headers"]["Cookie"].stringValue();
    EXPECT_NE(cookies.find("vlt-test-session-id=" + session), std::string::npos) << cookies;
    EXPECT_NE(cookies.find("region=001011"), std::string::npos) << cookies;

    // Automatic sign-in puts the stored session back into an empty cookie store.
    NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
    account->setRegionCode("110101");
    // Puts the session from the account into the store, while the call after it brings in the new
    // region.
    ZBNetworkUtil::setCookieForLocallyLogin();
    ZBNetworkUtil::manuallySetCookie();
    auto restored = run("/mapi/v1/user-center/account-info");
    // The path needs a session, as the tests above show, so a success without a further login
    // means that the restored cookie was accepted.
    EXPECT_EQ(restored->successes, 1);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);  // only the first sign-in
    echo = run("/test/echo");
    cookies = echo->answered->responseJSONObject()["data"]["headers"]["Cookie"].stringValue();
    EXPECT_NE(cookies.find("region=110101"), std::string::npos) << cookies;
}

TEST(ZBNetworkUtilCookieDomain, FollowsTheApiHost) {
    EXPECT_EQ(ZBNetworkUtil::cookieDomainForBaseURL("http://127.0.0.1:8080"), "127.0.0.1");
    // The first label gives way to a leading dot, so api.school.example becomes .school.example
    // and the cookie is valid for its sister hosts. Scheme and path are dropped.
    EXPECT_EQ(ZBNetworkUtil::cookieDomainForBaseURL("https://api.school.example/v"), ".school.example");
    // A host without dots stays as it is, like the numeric address above, and the port is dropped.
    EXPECT_EQ(ZBNetworkUtil::cookieDomainForBaseURL("http://localhost:1"), "localhost");
}

TEST(ZBParametersFilterTest, MarksTypeTwo) {
    ZBParametersFilter filter;
    // Null parameters are accepted and become a dictionary that holds just the type.
    EXPECT_EQ(filter.adaptedParametersWithOriginalParameters(Value()), Value::dictionary({{"type", 2}}));
    // Entries that are already there are kept beside the added type.
    EXPECT_EQ(filter.adaptedParametersWithOriginalParameters(Value::dictionary({{"a", 1}})),
              Value::dictionary({{"a", 1}, {"type", 2}}));
}

}  // namespace

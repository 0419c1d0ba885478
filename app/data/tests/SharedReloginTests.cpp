// The session's one relogin serving both roads to the API: requests of the request framework and of the
// second HTTP utility that meet a relogin code at the same time wait for one login, and its outcome
// answers all of them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Dispatch.h"
#include "PLXFirework.h"
#include "RequestPolicyTestSupport.h"
#include "ZBHttpUtility.h"
#include "ZBReloginCoordinator.h"

namespace {

struct Answer {
    int successes = 0;
    int failures = 0;
    std::optional<ZBNetWorkError> error;  // the utility's, or the framework's failure mapped
    bool done() const { return successes + failures > 0; }
};

class SharedReloginTest : public RequestPolicyFixture {
protected:
    std::shared_ptr<Answer> throughUtility(int i) {
        auto answer = std::make_shared<Answer>();
        ZBHttpUtility::GET(
            "/mapi/v1/user-center/account-info", Value::dictionary({{"utility", i}}),
            [answer](const Value&) { answer->successes++; },
            [answer](const ZBNetWorkError& error) {
                answer->failures++;
                answer->error = error;
            });
        return answer;
    }
    std::shared_ptr<Answer> throughFramework(int i) {
        auto answer = std::make_shared<Answer>();
        auto firework = PLXFirework::create("/mapi/v1/user-center/account-info",
                                            Value::dictionary({{"framework", i}}), PLXRequestMethodGET);
        firework->resumeWithSuccessBlock(
            [answer](const std::shared_ptr<PLXFirework>&) { answer->successes++; },
            [answer](const std::shared_ptr<PLXFirework>& f) {
                answer->failures++;
                answer->error = ZBNetworkUtil::filtedErrorWithOriginalResponse(f);
            });
        return answer;
    }
    // Two requests of each road, sent together, every one answered.
    std::vector<std::shared_ptr<Answer>> sendFromBothRoads() {
        std::vector<std::shared_ptr<Answer>> answers;
        for (int i = 0; i < 2; ++i) {
            answers.push_back(throughUtility(i));
            answers.push_back(throughFramework(i));
        }
        EXPECT_TRUE(waitFor([&] {
            for (auto& a : answers)
                if (!a->done()) return false;
            return true;
        }));
        RunLoop::main().runUntilIdle();
        return answers;
    }
    void signIn() {
        bool done = false;
        ZBHttpUtility::POST(
            ZBNetworkUtil::loginPath,
            Value::dictionary(
                {{"account", "13800000001"}, {"pass", DemoPasswords::md5Hex("123456")}, {"deviceType", 2}}),
            [&](const Value&) { done = true; }, [&](const ZBNetWorkError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
};

TEST_F(SharedReloginTest, OneLoginAnswersTheWaitingRequestsOfBothRoads) {
    signIn();
    demo().expireSessions(3001);
    demo().clearRequests();
    for (const auto& answer : sendFromBothRoads()) {
        EXPECT_EQ(answer->successes, 1);
        EXPECT_EQ(answer->failures, 0);
    }
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    // Each request twice: refused with the relogin code, then sent again with the new session.
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 8u);
}

TEST_F(SharedReloginTest, OneFailedLoginFailsTheWaitingRequestsOfBothRoads) {
    signIn();
    demo().expireSessions(3004);
    setLoginRecord("13800000001", DemoPasswords::md5Hex("wrong"));
    demo().clearRequests();
    const auto answers = sendFromBothRoads();
    for (const auto& answer : answers) {
        EXPECT_EQ(answer->successes, 0);
        EXPECT_EQ(answer->failures, 1);
    }
    // The utility reports the login's error whichever road sent the login.
    for (std::size_t i = 0; i < answers.size(); i += 2) {
        ASSERT_TRUE(answers[i]->error);
        EXPECT_EQ(answers[i]->error->code(), 9901);
    }
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 4u);
}

TEST(ReloginCoordinator, ARequestSentWhileTheLoginRanIsAnsweredByIt) {
    // A request sent while the login ran carried the session that login replaced: its relogin code may come
    // only after the login ended, and it is sent again with no second login. One sent after the end meets a
    // relogin code of its own and asks for a login.
    struct Case {
        const char* name;
        bool sentBeforeTheEnd;
        int logins;
    } cases[] = {
        {"sent while the login ran, the last sending before its end", true, 1},
        {"sent after the login ended", false, 2},
    };
    ZBReloginCoordinator::Outcome succeeded;
    succeeded.succeeded = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZBReloginCoordinator coordinator;
        int logins = 0, resent = 0, failed = 0;
        auto login = [&] { ++logins; };
        auto waiter = [&] {
            return ZBReloginCoordinator::Waiter{
                [&] { ++resent; }, [&](const ZBReloginCoordinator::Outcome&) { ++failed; }, nullptr};
        };
        coordinator.holdBack(PLXFirework::takeSendMark(), waiter(), login);
        ASSERT_EQ(logins, 1);
        PLXFirework::takeSendMark();  // the login's own request
        unsigned long sent = c.sentBeforeTheEnd ? PLXFirework::takeSendMark() : 0;
        coordinator.finish(succeeded);
        if (!c.sentBeforeTheEnd) sent = PLXFirework::takeSendMark();
        coordinator.holdBack(sent, waiter(), login);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(logins, c.logins);
        if (logins == 2) coordinator.finish(succeeded);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(resent, 2);
        EXPECT_EQ(failed, 0);
    }
}

}  // namespace

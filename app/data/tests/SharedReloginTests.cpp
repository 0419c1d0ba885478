// The session's one relogin serving both roads to the API: requests of the request framework and of the
// second HTTP utility that meet a relogin code at the same time wait for one login, and its outcome
// answers all of them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PLXFirework.h"
#include "RequestPolicyTestSupport.h"
#include "ZBHttpUtility.h"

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

}  // namespace

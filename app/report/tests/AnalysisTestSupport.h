#pragma once
// Shared fixture of the report, question-analysis and wrong-book service tests: the account fixture (a
// fresh demo service, a temporary container, the request policy pointed at the demo, the account
// database opened at sign-in) with a signed-in demo student, and helpers for the demo's fault switch.
#include "../../account/tests/AccountTestSupport.h"
#include "ZBLogInAndOutService.h"

class AnalysisFixture : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        signIn("13800000001");
    }

    // Signs in with the demo password; the account database is open afterwards.
    void signIn(const std::string& login) {
        Outcome loginOutcome, info;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            login, "123456", loginOutcome.success(), loginOutcome.failure(), info.success(), info.failure());
        ASSERT_TRUE(waitFor([&] { return loginOutcome.failures > 0 || info.done(); }));
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(loginOutcome.successes, 1) << login;
    }

    void failHTTP(const std::string& path, int status = 500) {
        DemoServer::Fault fault;
        fault.httpStatus = status;
        demo().setFault(path, fault);
    }
    void failMalformed(const std::string& path) {
        DemoServer::Fault fault;
        fault.malformedJSON = true;
        demo().setFault(path, fault);
    }
    void failEnvelope(const std::string& path, int code) {
        DemoServer::Fault fault;
        fault.envelopeCode = code;
        demo().setFault(path, fault);
    }

    // Runs a call that ends in one of the outcome's blocks and waits for it.
    void run(Outcome& outcome, const std::function<void(Outcome&)>& call) {
        call(outcome);
        ASSERT_TRUE(waitFor([&] { return outcome.done(); }));
        RunLoop::main().runUntilIdle();
    }
};

// The report service's requests against the demo service: the statistics answer and the order of the
// deep-report chain's blocks for each outcome.
#include <gtest/gtest.h>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "ZBAnalysisReportService.h"

namespace {

using Service = ZBAnalysisReportService;

// Runs the statistics call and the deep-report chain against the demo and checks which blocks are
// called and what they carry. The chain helper notes a name for each block that runs, so one list
// compared as a whole shows the order, a missing block and a repeated one. Faults on single paths
// pick the outcome, and the demo's request log shows how far the chain got.
class AnalysisReportServiceTest : public AnalysisFixture {
protected:
    // Runs the chain and answers the blocks in the order they ran.
    std::vector<std::string> chain(const std::string& examId, Value* deep = nullptr, Value* config = nullptr,
                                   std::optional<ZBNetWorkError>* error = nullptr) {
        // The blocks write to these locals by reference, which is why the helper waits for the
        // final block before it returns.
        std::vector<std::string> calls;
        bool finished = false;
        Service::getDeepAnalysisReportChainWithConfigirationWithExamId(
            examId,
            [&](const Value* data) {
                calls.push_back("deepSuccess");
                if (deep && data) *deep = *data;
            },
            [&](const ZBNetWorkError& e) {
                calls.push_back("deepFailure");
                if (error) *error = e;
            },
            [&](const Value* data) {
                calls.push_back("configSuccess");
                if (config && data) *config = *data;
            },
            [&] {
                calls.push_back("final");
                finished = true;
            });
        EXPECT_TRUE(waitFor([&] { return finished; }));
        // Work still queued after the final block runs here, so a block called late or twice is in
        // the answer too.
        RunLoop::main().runUntilIdle();
        return calls;
    }
};

TEST_F(AnalysisReportServiceTest, StatisticsHandOnTheDataUnchanged) {
    Value data;
    Outcome outcome;
    run(outcome, [&](Outcome& o) {
        Service::getAnalysisReportWithPaperId(
            "P-E3-数学",
            [&](const Value* d) {
                if (d) data = *d;
                o.success()();
            },
            o.failure());
    });
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(data["questionStats"].size(), 15u);
    EXPECT_EQ(data["questionDetails"][0]["questionType"], Value("选择题"));

    failHTTP(Service::questionStatPath);
    // A second Outcome, so its counts start at zero and the success above is not mixed in.
    Outcome failed;
    run(failed, [](Outcome& o) {
        Service::getAnalysisReportWithPaperId(
            "P-E3-数学", [&o](const Value*) { o.success()(); }, o.failure());
    });
    EXPECT_EQ(failed.failures, 1);
}

TEST_F(AnalysisReportServiceTest, ChainBlocksRunInTheirOrderAndTheFinalOneOnce) {
    Value deep, config;
    EXPECT_EQ(chain("E3", &deep, &config),
              (std::vector<std::string>{"deepSuccess", "configSuccess", "final"}));
    EXPECT_TRUE(deep["grade"].isArray());
    EXPECT_EQ(config["classAvg"], Value(true));

    // A failed configuration has no block of its own: it shows as a missing configSuccess, and the
    // final block still runs.
    failHTTP(Service::schoolConfigPath);
    EXPECT_EQ(chain("E3"), (std::vector<std::string>{"deepSuccess", "final"}));

    demo().clearRequests();
    failHTTP(Service::deepReportPath);
    EXPECT_EQ(chain("E3"), (std::vector<std::string>{"deepFailure", "final"}));
    EXPECT_EQ(requestsTo(Service::schoolConfigPath), 0u);  // the configuration is not asked for

    // Without the faults, this failure comes from the exam id itself.
    demo().clearFaults();
    EXPECT_EQ(chain("not-mine"), (std::vector<std::string>{"deepFailure", "final"}));
}

TEST_F(AnalysisReportServiceTest, BindingCodesEndTheChainAsAFailure) {
    signIn("13800000002");
    // Cleared after the sign-in, so the count below covers the chain alone.
    demo().clearRequests();
    std::optional<ZBNetWorkError> error;
    EXPECT_EQ(chain("E3", nullptr, nullptr, &error), (std::vector<std::string>{"deepFailure", "final"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 11);
    EXPECT_EQ(requestsTo(Service::schoolConfigPath), 0u);
}

}  // namespace

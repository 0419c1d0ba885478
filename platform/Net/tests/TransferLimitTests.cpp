// What bounds a transfer: the body size limit by kind of answer (API, image, download), the overall time
// beside the idle timeout, and requests started from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "FixtureServer.h"
#include "KeepAliveServer.h"
#include "NSURLCache.h"

namespace {

struct Result {
    bool done = false;
    std::optional<NSError> error;
};

bool wait(const bool& flag, double seconds = 10) {
    return RunLoop::main().runUntil([&] { return flag; }, seconds);
}

Result get(AFHTTPSessionManager& manager, const std::string& url) {
    Result result;
    manager.GET(
        url, Value(), [&](const auto&, const Value&) { result.done = true; },
        [&](const auto&, const NSError& e) {
            result.done = true;
            result.error = e;
        });
    EXPECT_TRUE(wait(result.done)) << url;
    return result;
}

NSURLSessionConfiguration limitedConfiguration(NSURLResponseKind kind, NSURLTransferLimits limits) {
    auto configuration = NSURLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setLimits(kind, limits);
    return configuration;
}

class TransferLimitTest : public ::testing::Test {
protected:
    FixtureServer server;
};

TEST_F(TransferLimitTest, AnswerUpToTheLimitArrivesAndOneByteMoreFails) {
    auto manager =
        std::make_shared<AFHTTPSessionManager>("", limitedConfiguration(NSURLResponseKind::API, {1000, 0}));
    manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    struct Case {
        std::string query;
        bool accepted;
    };
    const Case cases[] = {
        {"n=999", true},
        {"n=1000", true},
        {"n=1001", false},  // announced by Content-Length
        {"n=1000&chunked=1", true},
        {"n=5000&chunked=1", false},  // counted as it arrives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Result result = get(*manager, server.url("/sized?" + c.query));
        if (c.accepted) {
            EXPECT_FALSE(result.error) << result.error->localizedDescription();
        } else {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, NSURLErrorDataLengthExceedsMaximum);
        }
    }
}

TEST_F(TransferLimitTest, EachKindOfAnswerHasItsOwnLimit) {
    auto configuration = limitedConfiguration(NSURLResponseKind::Image, {100, 0});
    configuration.setLimits(NSURLResponseKind::Download, {200, 0});
    auto api = std::make_shared<AFHTTPSessionManager>("", configuration);
    api->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    auto images = std::make_shared<AFHTTPSessionManager>("", configuration);
    images->setResponseSerializer(AFImageResponseSerializer::serializer());

    EXPECT_FALSE(get(*api, server.url("/sized?n=150")).error);
    auto image = get(*images, server.url("/sized?n=150")).error;
    ASSERT_TRUE(image);
    EXPECT_EQ(image->code, NSURLErrorDataLengthExceedsMaximum);

    TemporaryFolder folder;
    for (auto [size, accepted] : {std::pair{"200", true}, std::pair{"201", false}}) {
        bool done = false;
        std::optional<NSError> error;
        auto task = api->downloadTaskWithRequest(
            NSURLRequest(server.url(std::string("/sized?n=") + size)), nullptr,
            [&](const std::string&, const NSHTTPURLResponse&) { return folder.path + "/file" + size; },
            [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
                done = true;
                if (e) error = *e;
            });
        task->resume();
        ASSERT_TRUE(wait(done));
        EXPECT_EQ(!error, accepted) << size;
        if (error) {
            EXPECT_EQ(error->code, NSURLErrorDataLengthExceedsMaximum);
        }
    }
}

TEST_F(TransferLimitTest, DripFedAnswerEndsAtTheOverallTimeThoughNeverIdle) {
    auto manager =
        std::make_shared<AFHTTPSessionManager>("", limitedConfiguration(NSURLResponseKind::API, {0, 0.5}));
    manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    auto slow = AFHTTPRequestSerializer::serializer();
    slow->setTimeoutInterval(0.3);  // longer than the gaps between its bytes
    manager->setRequestSerializer(slow);

    Result drip = get(*manager, server.url("/drip"));
    ASSERT_TRUE(drip.error);
    EXPECT_EQ(drip.error->code, NSURLErrorTimedOut);
    // A quick answer is unaffected.
    Result quick = get(*manager, server.url("/sized?n=10"));
    EXPECT_FALSE(quick.error) << quick.error->localizedDescription() << " (" << quick.error->code << ")";
}

TEST(TransferThreadsTest, RequestsStartedOnSeveralThreadsAllComplete) {
    // A server that keeps its connections open between requests, as a real one does (the fixture server
    // closes each at once, which races with reuse when many requests run together), with a thread per
    // connection and a listen queue that takes the whole burst: a server that holds a worker per idle
    // connection and drops connections past a short queue leaves a request to the client's connect
    // retries for longer than this test waits.
    KeepAliveServer server;
    auto manager = AFHTTPSessionManager::manager();
    manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    constexpr int threads = 4, each = 10;
    std::vector<std::string> answers;  // main thread only, as the blocks are called there
    int failed = 0;
    std::vector<std::thread> starters;
    for (int i = 0; i < threads; ++i) {
        starters.emplace_back([&, i] {
            for (int j = 0; j < each; ++j) {
                manager->GET(
                    server.url("/n?i=" + std::to_string(i * 100 + j)), Value(),
                    [&](const auto&, const Value& body) {
                        const Bytes& bytes = body.bytes();
                        answers.emplace_back(bytes.begin(), bytes.end());
                    },
                    [&](const auto&, const NSError& e) {
                        ++failed;
                        ADD_FAILURE() << e.code << " " << e.localizedDescription();
                    });
            }
        });
    }
    // Every request ends, in its answer or its failure: counted apart from what the answers hold, so that
    // a request lost and one answered with another's body are told apart.
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return answers.size() + static_cast<std::size_t>(failed) == threads * each; }, 20))
        << answers.size() << " answered, " << failed << " failed, the server answered "
        << server.requestsAnswered() << " over " << server.connectionsAccepted() << " connections";
    for (auto& starter : starters) starter.join();
    std::set<std::string> expected;
    for (int i = 0; i < threads; ++i)
        for (int j = 0; j < each; ++j) expected.insert(std::to_string(i * 100 + j));
    std::multiset<std::string> got(answers.begin(), answers.end());
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);  // none lost or mixed up
    EXPECT_EQ(got.size(), expected.size());                              // none answered twice
    EXPECT_EQ(failed, 0);
}

TEST(TransferThreadsTest, KeepAliveServerAnswersTheQuerysValue) {
    // The answer the test above checks each request by.
    struct Case {
        const char* target;
        const char* answer;
    };
    for (const Case& c : {Case{"/n?i=7", "7"}, Case{"/n?x=1&i=203&y=2", "203"}, Case{"/n", ""},
                          Case{"/n?ii=3", ""}, Case{"/n?i=", ""}})
        EXPECT_EQ(KeepAliveServer::answerFor(c.target), c.answer) << c.target;
}

}  // namespace

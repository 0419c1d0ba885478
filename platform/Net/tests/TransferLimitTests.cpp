// What bounds a transfer: the body size limit by kind of answer (API, image, download), the overall time
// beside the idle timeout, and requests started from several threads at once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "FixtureServer.h"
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
    EXPECT_FALSE(get(*manager, server.url("/sized?n=10")).error);
}

TEST(TransferThreadsTest, RequestsStartedOnSeveralThreadsAllComplete) {
    // A server that keeps its connections open between requests, as a real one does (the fixture server
    // closes each at once, which races with reuse when many requests run together).
    httplib::Server server;
    server.Get("/n", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("i"), "text/plain");
    });
    server.set_keep_alive_timeout(1);  // long enough for reuse, short enough for a quick stop
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    auto manager = AFHTTPSessionManager::manager();
    manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    constexpr int threads = 4, each = 10;
    std::set<std::string> answers;  // main thread only
    int failed = 0;
    std::vector<std::thread> starters;
    for (int i = 0; i < threads; ++i) {
        starters.emplace_back([&, i] {
            for (int j = 0; j < each; ++j) {
                std::string url =
                    "http://127.0.0.1:" + std::to_string(port) + "/n?i=" + std::to_string(i * 100 + j);
                manager->GET(
                    url, Value(),
                    [&](const auto&, const Value& body) {
                        const Bytes& bytes = body.bytes();
                        answers.insert(std::string(bytes.begin(), bytes.end()));
                    },
                    [&](const auto&, const NSError& e) {
                        ++failed;
                        ADD_FAILURE() << e.code << " " << e.localizedDescription();
                    });
            }
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return answers.size() + failed == threads * each; }, 20));
    for (auto& starter : starters) starter.join();
    EXPECT_EQ(answers.size(), std::size_t(threads * each));  // each its own answer, none lost or mixed up
    EXPECT_EQ(failed, 0);
    server.stop();
    serving.join();
}

}  // namespace

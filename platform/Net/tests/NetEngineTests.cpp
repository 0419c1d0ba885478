// The engine itself, below the sessions: transfers started from its own reports.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Dispatch.h"
#include "FixtureServer.h"
#include "NSURLRequest.h"
#include "NetEngine.h"

namespace {

// What a transfer handed over: its status, its body and how it ended.
struct Heard {
    long status = 0;
    std::string body;
    bool ended = false;
    std::optional<long> errorCode;
};

std::shared_ptr<NetTransfer> transferTo(const std::string& url, Heard& heard) {
    auto transfer = std::make_shared<NetTransfer>();
    transfer->request = std::make_shared<const NSURLRequest>(url);
    transfer->onResponse = [&heard](NSHTTPURLResponse response) { heard.status = response.statusCode(); };
    transfer->onData = [&heard](const char* data, std::size_t size) {
        heard.body.append(data, size);
        return true;
    };
    transfer->onComplete = [&heard](const NSError* error) {
        heard.ended = true;
        if (error) heard.errorCode = error->code;
    };
    return transfer;
}

// A report that starts the next transfer (a retry, the next page) runs inside one of the engine's steps on
// the main thread, its head and body inside a call into curl: the transfer it starts runs to its own answer
// all the same, the first keeps its own, and with both ended none is left counted in flight.
TEST(NetEngineTest, ATransferStartedFromAReportEndsWithItsAnswer) {
    enum class Report { Response, Data, Completion };
    const struct {
        const char* name;
        Report report;
    } cases[] = {{"from the head", Report::Response},
                 {"from the body", Report::Data},
                 {"from the end", Report::Completion}};
    FixtureServer server;
    NetEngine& engine = NetEngine::shared();
    // Once libcurl is open, a start on the main thread outside a step begins in the call.
    Heard opening;
    engine.start(engine.newIdentifier(), transferTo(server.url("/text"), opening));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return opening.ended; }, 10));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Heard first, second;
        auto next = transferTo(server.url("/sized?n=3"), second);
        bool started = false;
        auto startNext = [&engine, &started, next] {
            if (std::exchange(started, true)) return;
            engine.start(engine.newIdentifier(), next);
        };
        auto transfer = transferTo(server.url("/text"), first);
        switch (c.report) {
            case Report::Response:
                transfer->onResponse = [&first, startNext](NSHTTPURLResponse response) {
                    first.status = response.statusCode();
                    startNext();
                };
                break;
            case Report::Data:
                transfer->onData = [&first, startNext](const char* data, std::size_t size) {
                    first.body.append(data, size);
                    startNext();
                    return true;
                };
                break;
            case Report::Completion:
                transfer->onComplete = [&first, startNext](const NSError* error) {
                    first.ended = true;
                    if (error) first.errorCode = error->code;
                    startNext();
                };
                break;
        }
        engine.start(engine.newIdentifier(), transfer);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return first.ended && second.ended; }, 10))
            << "first ended: " << first.ended << ", second ended: " << second.ended;
        EXPECT_FALSE(first.errorCode) << *first.errorCode;
        EXPECT_EQ(first.body, "plain");
        EXPECT_FALSE(second.errorCode) << *second.errorCode;
        EXPECT_EQ(second.status, 200);
        EXPECT_EQ(second.body, "xxx");
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return engine.transfersInFlight() == 0; }, 5))
            << engine.transfersInFlight() << " in flight";
    }
}

}  // namespace

// The failures that every call needing the link reports while the link is down, each at its own call
// site, with the code and text its caller hears; nothing reaches the socket or the network.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "LinkTestSupport.h"

namespace {

// Runs a table of calls against a client that was never connected, so each call has to notice the
// missing link by itself. The fixture gives create() a factory for the fake socket and keeps that
// socket for inspection. The test compares what each failure block heard with the expected pair,
// then drains the socket queue before checking that the socket was left alone.
class LinkOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The delegate and queue come from the client, so the fake answers where a real socket
        // would. The factory stores the socket in the fixture, which therefore has to outlive any
        // use of the factory.
        client_ = IMServerCommunicator::create([this](const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                                                      const std::shared_ptr<DispatchQueue>& queue) {
            socket_ = std::make_shared<FakeLinkSocket>(delegate, queue);
            return socket_;
        });
        client_->setUser("小明", "10001", "device-1");
    }
    // The fake holds its delegate weakly, so socket_ may outlive the client without keeping it
    // alive.
    void TearDown() override { client_.reset(); }

    // Static, so that the captureless lambdas in the table can call it without a fixture object.
    static ChatMsgData content() {
        ChatMsgData message;
        message.msgId = "m1";
        message.msgType = 2;
        message.msgContent = "你好";
        return message;
    }

    std::shared_ptr<IMServerCommunicator> client_;
    std::shared_ptr<FakeLinkSocket> socket_;
};

TEST_F(LinkOutcomeTest, EveryCallThatNeedsTheLinkHearsTheNetworkIsLost) {
    using Failure = IMServerCommunicator::FailureBlock;
    struct Case {
        const char* site;
        // Every entry passes a null success block, since only the failure is expected.
        std::function<void(IMServerCommunicator&, Failure)> call;
    } cases[] = {
        {"send",
         [](IMServerCommunicator& link, Failure failure) { link.send(content(), 1, nullptr, failure); }},
        {"batch send",
         [](IMServerCommunicator& link, Failure failure) {
             // The batch ends with the lambda, and the result is compared right after it, so the
             // failure has to be heard by then.
             IMServerCommunicator::SendBatch batch(link);
             batch.send(content(), 2, nullptr, failure);
         }},
        {"download",
         [](IMServerCommunicator& link, Failure failure) {
             link.attachments().downloadAttachment("a1", Value(), nullptr, failure);
         }},
        {"address book POST",
         [](IMServerCommunicator& link, Failure failure) {
             link.addressBook().buildGroup(Value::dictionary({{"groupName", "g"}}), nullptr, failure);
         }},
        {"address book GET",
         [](IMServerCommunicator& link, Failure failure) {
             link.addressBook().queryGroupsByUid(Value::dictionary({{"uid", "10001"}}), nullptr, failure);
         }},
        {"box query",
         [](IMServerCommunicator& link, Failure failure) {
             link.messageBox().pullMessage(MsgRequest{}, nullptr,
                                           [failure](const std::string& text) { failure(0, text); });
         }},
        {"box delete",
         [](IMServerCommunicator& link, Failure failure) {
             link.messageBox().deleteMessages({"m1"}, nullptr,
                                              [failure](const std::string& text) { failure(0, text); });
         }},
    };
    // The box's failures carry a text only (code 0 here).
    const std::pair<long, std::string> lost{-5, "network is lost"}, boxLost{0, "network is lost"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        std::vector<std::pair<long, std::string>> heard;
        // Heard at once, on the calling thread.
        c.call(*client_, [&heard](long code, const std::string& text) { heard.emplace_back(code, text); });
        // A prefix test: "box query" matches at position 0, while "address book GET" does not.
        const bool box = std::string(c.site).rfind("box", 0) == 0;
        // Comparing the whole list also catches a call that reports twice or not at all.
        EXPECT_EQ(heard, (std::vector<std::pair<long, std::string>>{box ? boxLost : lost}));
    }
    // Waits behind work the calls may have queued, so that a late write would still show in the
    // checks below.
    client_->socketQueue()->sync([] {});
    EXPECT_TRUE(socket_->written().empty());
    EXPECT_EQ(socket_->connectCalls(), 0);
}

}  // namespace

// The message box over HTTP against the demo service: the sync after the link comes up, the query and the
// delete, and their failures.
#include <gtest/gtest.h>

#include <thread>

#include "DemoLinkFixture.h"
#include "DemoMessageBox.h"
#include "IMMessageBox.h"
#include "LinkTestSupport.h"
#include "MsgboxPbmsg.pb.h"

namespace {

using MessageBoxTest = DemoLinkFixture;

}  // namespace

TEST_F(MessageBoxTest, CallsAndTheirFailures) {
    auto boxBodies = [&](const std::string& path) {
        std::vector<std::string> bodies;
        for (const auto& r : demo().requests())
            if (r.path == path) bodies.push_back(r.body);
        return bodies;
    };
    std::string failure;
    auto onFailure = [&](const std::string& text) { failure = text; };

    // Link down: nothing is sent.
    demo().clearRequests();
    std::thread([&] { client_->messageBox().pullMessage(MsgRequest{}, nullptr, onFailure); }).join();
    EXPECT_EQ(failure, "network is lost");
    EXPECT_TRUE(boxBodies("/msg_box/queryBoxPb").empty());

    BlockLog log;
    ASSERT_TRUE(connect(log));
    // The sync after the connect (it follows the success block) asked for the whole box with an empty
    // version.
    SyncMsgRequest sync;
    ASSERT_TRUE(waitFor([&] { return !boxBodies("/msg_box/syncMsgPb").empty(); }));
    ASSERT_TRUE(sync.ParseFromString(boxBodies("/msg_box/syncMsgPb")[0]));
    EXPECT_TRUE(sync.has_fromversion());
    EXPECT_EQ(sync.fromversion(), "");
    EXPECT_EQ(sync.receiver(), student);
    // That answer brought messages: the link asks again from the version they brought, and stops at the
    // empty answer.
    ASSERT_TRUE(waitFor([&] { return boxBodies("/msg_box/syncMsgPb").size() == 2; }));
    SyncMsgRequest again;
    ASSERT_TRUE(again.ParseFromString(boxBodies("/msg_box/syncMsgPb")[1]));
    EXPECT_NE(again.fromversion(), "");
    EXPECT_EQ(again.fromversion(), client_->messageBox().version().value_or(""));

    std::vector<QueryMsgData> page;
    auto query = [&](const MsgRequest& request) {
        failure.clear();
        page.clear();
        std::thread([&] {
            client_->messageBox().pullMessage(
                request, [&](const std::vector<QueryMsgData>& list) { page = list; }, onFailure);
        }).join();
    };
    demo().clearRequests();
    query(MsgRequest::createInstance(std::nullopt, std::nullopt, true, 0, 0, "NOTICE", 0, {}));
    ASSERT_EQ(page.size(), static_cast<std::size_t>(DemoMessageBox::seededMessages));
    EXPECT_EQ(page[0].msgId, "seed-notice-1");
    std::vector<std::string> seededIds;
    for (const auto& message : page) seededIds.push_back(message.msgId);
    QueryBoxRequest sent;
    ASSERT_TRUE(sent.ParseFromString(boxBodies("/msg_box/queryBoxPb").at(0)));
    EXPECT_EQ(sent.querytype(), "inbox");
    EXPECT_EQ(sent.sorttype(), "asc");
    EXPECT_EQ(demo().requests().at(0).headers.at("Content-Type"), "multipart/form-data");

    // Failures: an HTTP error, an answer that is not protobuf, a code other than 1.
    DemoServer::Fault status500;
    status500.httpStatus = 500;
    demo().setFault("/msg_box/queryBoxPb", status500);
    query(MsgRequest{});
    EXPECT_EQ(failure, "invalid response");
    demo().clearFaults();
    client_->setUser("王小明", "10002", "device-1");  // someone else's box
    query(MsgRequest{});
    EXPECT_EQ(failure, "fail to pull box msg");
    client_->setUser("王小明", student, "device-1");

    bool deleted = false;
    std::thread([&] {
        client_->messageBox().deleteMessages(
            seededIds, [&] { deleted = true; }, onFailure);
    }).join();
    EXPECT_TRUE(deleted);
    query(MsgRequest{});
    EXPECT_TRUE(page.empty());
    EXPECT_TRUE(failure.empty());
}

// The notice centre's history pull against the in-process demo service, over the live message link: a page
// the store refuses ends the pull there, so no later page moves the start past notices never stored.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "DemoMessageBox.h"
#include "DemoMessageServer.h"
#include "IMServerCommunicator.h"
#include "UnwritableStore.h"
#include "ZBAccount.h"
#include "ZBDataBaseUtility.h"
#include "ZBEnvManager.h"
#include "ZBIMService.h"
#include "ZBNotice.h"

namespace {

constexpr const char* credential = "notice-pull-credential";
constexpr const char* queryPath = "/msg_box/queryBoxPb";

class NoticeHistoryPullTest : public AppTest {
protected:
    NoticeHistoryPullTest() : AppTest({.demoService = true}) {}
    DemoServer::Options demoOptions() override {
        DemoServer::Options options;
        options.messageCredential = credential;
        return options;
    }
    void SetUp() override {
        AppTest::SetUp();
        ZBEnvManager::sharedInstance().applySettings(
            Value::dictionary({{"clients", Value::dictionary({{"messageLinkCredential", credential}})},
                               {"production", Value::dictionary({{"messageLinkTLS", false}})}}));
        pointAppAtDemo();  // the values in use follow the settings
        ASSERT_TRUE(signInToDemo());
        auto account = AuthorizationCenter::defaultCenter().account();
        ASSERT_TRUE(account);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(account->userId(), false));
        link().setUser(account->bindingStudentName(), account->userId(), "device-1");
    }
    void TearDown() override {
        link().disconnectSocket();
        waitFor([] { return link().connectState() == IMConnectStateIdle; });
        AppTest::TearDown();
    }
    static IMServerCommunicator& link() { return IMServerCommunicator::sharedInstance(); }
    bool connect() {
        ZBIMService::imConnect();
        return waitFor([] { return ZBIMService::isConnectedWithCurrentToken(); }, 30);
    }
    // The pull runs off the main thread, as the notice centre runs it.
    static void pull() {
        std::thread([] { ZBIMService::pullHistoryMessageWithSuccessBlock(nullptr, nullptr); }).join();
    }
};

}  // namespace

TEST_F(NoticeHistoryPullTest, APageTheStoreRefusesEndsThePullAndComesInLater) {
    // More notices than one page holds: the first page is the seeded ones and the oldest pushed ones.
    const int pushed = static_cast<int>(ZBIMService::historyPageSize);
    for (int i = 0; i < pushed; ++i)
        demo().messageServer().pushNotice(
            DemoMessageBox::seededOwner,
            R"({"body":"通知)" + std::to_string(i) + R"(","time_stamp":"1768400000","mode":"0","data":"x"})");
    ASSERT_TRUE(connect());
    ASSERT_EQ(ZBNotice::count(), 0);
    const std::string start = ZBNotice::pullVersion();

    // Every page is held until the test lets it go, so the store can take writes again before a second
    // page, were one asked for, is answered.
    DemoServer::Fault hold;
    hold.heldUntilReleased = true;
    demo().setFault(queryPath, hold);
    demo().clearRequests();
    std::optional<UnwritableStore> store(std::in_place, ZBNotice::cls());
    std::atomic<bool> ended{false};
    std::thread puller([&] {
        ZBIMService::pullHistoryMessageWithSuccessBlock(nullptr, nullptr);
        ended = true;
    });
    ASSERT_TRUE(releaseHeldRequests(queryPath, 1));
    const bool settled = waitFor([&] { return ended || requestsTo(queryPath) > 1; });
    EXPECT_EQ(store->reasonsLogged(), 1);
    store.reset();
    demo().clearFaults();
    demo().releaseHeld();
    puller.join();
    ASSERT_TRUE(settled);
    EXPECT_EQ(requestsTo(queryPath), 1u);  // stopped at the refused page
    EXPECT_EQ(ZBNotice::count(), 0);
    EXPECT_EQ(ZBNotice::pullVersion(), start);

    // The next pull starts where the refused page did and brings everything in.
    pull();
    EXPECT_EQ(ZBNotice::count(),
              DemoMessageBox::seededGeneralNotices + DemoMessageBox::seededTutoringNotices + pushed);
}
